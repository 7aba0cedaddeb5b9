// The toolkit demo's fixed screen, which terminal tests read, and its keys.
#include "app/toolkit_demo.h"

#include <gtest/gtest.h>

#include "support/sim_session.h"

namespace {

using sim_test::AttrAt;
using sim_test::CharAt;
using sim_test::TrimmedRow;

TEST(ToolkitDemo, ScreenLayout) {
  sim_test::SimSession session;
  session.machine.PushKey('A');
  session.RunBody(app::RunToolkitDemo);  // the script ends while the demo waits
  ASSERT_EQ(session.exitCode, std::nullopt);
  platform::sim::SimMachine& m = session.machine;

  // The colour chart: " fb  " at column 1 + 5f, row 1 + b, in f on b.
  EXPECT_EQ(m.RowText(1).substr(0, 10), " 00   10  ");
  EXPECT_EQ(m.RowText(8).substr(75, 5), " F7  ");
  EXPECT_EQ(m.RowText(5).substr(50, 5), " A4  ");
  for (int b = 0; b < 8; ++b) {
    for (int f = 0; f < 16; ++f) {
      ASSERT_EQ(AttrAt(m, 1 + 5 * f, 1 + b), f + 16 * b) << f << "," << b;
      ASSERT_EQ(AttrAt(m, 5 + 5 * f, 1 + b), f + 16 * b) << f << "," << b;
    }
  }

  // The four box styles, by their top-left and bottom-right corners.
  const int corners[][4] = {
      {2, 20, 218, 217}, {22, 40, 201, 188}, {42, 60, 214, 189}, {62, 79, 213, 190}};
  for (const auto& box : corners) {
    EXPECT_EQ(CharAt(m, box[0], 10), box[2]) << box[0];
    EXPECT_EQ(CharAt(m, box[1], 16), box[3]) << box[0];
  }
  const std::string glyphs = m.RowText(12).substr(2, 17);
  for (const std::uint8_t glyph : {1, 24, 25, 16, 17, 251, 176, 177, 178, 219}) {
    EXPECT_NE(glyphs.find(static_cast<char>(glyph)), std::string::npos) << int(glyph);
  }

  EXPECT_EQ(TrimmedRow(m, 24), "Last key: 65");
  EXPECT_EQ(TrimmedRow(m, 25), "Keys show their code. M: message bar  E: run-time error  Q: quit");
}

TEST(ToolkitDemo, Keys) {
  {
    sim_test::SimSession session;
    session.machine.PushExtended(72);
    session.machine.PushKey('M');
    session.machine.PushKey(' ');  // ends the message bar
    session.machine.PushKey('q');
    EXPECT_EQ(session.RunBody(app::RunToolkitDemo), 0) << session.exhaustedReason;
    EXPECT_EQ(TrimmedRow(session.machine, 24), "Last key: 113");
  }
  {
    sim_test::SimSession session;
    session.machine.PushKey('M');  // the bar, as the script ends
    session.RunBody(app::RunToolkitDemo);
    EXPECT_NE(TrimmedRow(session.machine, 19).find("This is the message bar."), std::string::npos);
  }
  {
    sim_test::SimSession session;
    session.machine.PushKey('E');  // the report, as the script ends
    session.RunBody(app::RunToolkitDemo);
    EXPECT_NE(TrimmedRow(session.machine, 19).find("Abnormal exit: - Error: 2 - File not found"),
              std::string::npos);
  }
  {
    sim_test::SimSession session;
    session.machine.PushKey('E');  // the error report waits for a key, then the end
    session.machine.PushKey(' ');
    EXPECT_EQ(session.RunBody(app::RunToolkitDemo), 1) << session.exhaustedReason;
  }
  {
    sim_test::SimSession session;
    session.machine.PushKey(27);
    EXPECT_EQ(session.RunBody(app::RunToolkitDemo), 0) << session.exhaustedReason;
  }
}

}  // namespace
