// The text export against Print to Disk on the sim machine: a chapter exported as text holds,
// line for line, what Print to Disk writes of it (there in code page 437 with CR LF, here in
// UTF-8 with LF), so the export takes the marks out exactly as printing does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "maker/book_file.h"
#include "maker/book_source.h"
#include "maker/code_page_text.h"
#include "maker/text_export.h"
#include "print/print_to_disk.h"
#include "session/print_session.h"
#include "support/sim_session.h"

namespace {

TEST(TextExport, HoldsWhatPrintToDiskWrites) {
  const std::vector<std::string> lines = {
      "see |Apple| now",
      "a~|b`c |d| ~|",
      "`x` |y| `z",
      "tilde~ |a|b|c|",
      "",
      "\xDA\xC4\xBF \xB0\xB1\xB2 caf\x82 \x01",
      std::string(81, 'w'),
      "|" + std::string(30, 'q') + "| far apart",
  };
  maker::BookSource source;
  source.AddChapter("Marks", lines);
  source.AddChapter("Other", {"x"});
  std::map<std::string, std::string> files;
  for (auto& [name, text] :
       maker::TextExport(maker::ReadBookFile(maker::BuildBook(source, maker::MinimalDosStub())))) {
    files[name] = text;
  }
  std::string exported;
  for (const std::string& line : maker::Utf8ToCodePageLines(files.at("chapter01.txt"), "export")) {
    exported += line + "\r\n";
  }

  sim_test::SimSession session;
  session.machine.Type("OUT.TXT");
  session.machine.PushKey(13);
  const print_test::Chapter chapter(lines);
  ASSERT_EQ(session.RunBody([&](app::Program& program) {
    print::PrintToDisk(program.session, chapter.text, print_test::Printable(), "");
  }),
            0);
  EXPECT_EQ(exported, print_test::Text(session.machine.FileBytes("C:\\OUT.TXT")));
}

}  // namespace
