// A whole book read in the window: the reader runs on the window machine with scripted SDL
// input (open a chapter, scroll it with the wheel, go back to the top, look up a hyperword,
// leave), and the picture the window shows at every wait is checked against what it must show,
// drawn in the book's own font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/code_page_text.h"
#include "maker/dos_stub.h"
#include "maker/manifest.h"
#include "mkbook/title_picture.h"
#include "platform/builtin_font.h"
#include "support/code_page_books.h"
#include "platform/window/builtin_font.h"
#include "support/forwarding_console.h"
#include "support/temp_dir.h"
#include "window_png.h"
#include "window_test_support.h"

namespace {

using platform::window::Image;
using platform::window::WindowConsole;
using namespace window_test;

// The window machine with its console wrapped: at every wait for input with none queued, the
// picture of the window is kept and the next step of the script puts its SDL events in the
// queue. A script used up closes the window, so a reader that wants more keys ends.
class ScriptedWindowMachine final : public platform::Machine {
 public:
  explicit ScriptedWindowMachine(std::vector<std::function<void()>> steps)
      : inner_(OpenWindowMachine()), recorder_(*this), steps_(std::move(steps)) {}
  platform::Console& console() override { return recorder_; }
  platform::FileSystem& files() override { return inner_->files(); }
  const platform::Settings& settings() override { return inner_->settings(); }
  platform::VideoAdapter& video() override { return inner_->video(); }
  platform::Process& process() override { return inner_->process(); }
  platform::Printer& printer() override { return inner_->printer(); }

  WindowConsole& window() { return WindowOf(*inner_); }
  // The picture at each wait, and the text memory it was drawn from (for failure messages).
  std::vector<Image> pictures;
  std::vector<platform::TextMemory> screens;
  bool ranOut = false;

 private:
  class Recorder final : public sim_test::ForwardingConsole {
   public:
    explicit Recorder(ScriptedWindowMachine& machine)
        : ForwardingConsole(machine.window()), machine_(machine) {}
    std::optional<platform::InputEvent> ReadInput(int timeout_ms) override {
      if (!machine_.window().InputWaiting()) machine_.NextStep();
      return ForwardingConsole::ReadInput(timeout_ms);
    }

   private:
    ScriptedWindowMachine& machine_;
  };

  void NextStep() {
    pictures.push_back(ShownFrame(window()));
    screens.push_back(window().Text());
    if (next_ < steps_.size()) {
      steps_[next_++]();
    } else {
      ranOut = true;
      PushQuit();
    }
  }

  std::unique_ptr<platform::Machine> inner_;
  Recorder recorder_;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

// The 1-based column where `text` stands in the row, or 0.
int ColumnOf(const platform::TextMemory& screen, int row, const std::string& text) {
  const auto at = screen.RowText(row).find(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::vector<std::string> ChapterLines() {
  std::vector<std::string> lines = {"Apples grow on |trees| in the orchard."};
  for (int n = 2; n <= 40; ++n) lines.push_back("Line " + std::to_string(n) + " of apples");
  return lines;
}

void PushTyped(SDL_Keycode key, const std::string& text) {
  PushKey(key);
  PushText(text);
}

// The book's own font: the built-in glyphs moved one pixel to the right, so no glyph that has
// any pixels looks as it does in the built-in font.
platform::FontPatterns BookFont() {
  platform::FontPatterns font = platform::window::BuiltInFont();
  for (std::uint8_t& line : font) line = static_cast<std::uint8_t>(line >> 1);
  return font;
}

TEST(WindowBook, AChapterIsOpenedScrolledLookedUpInAndLeftInTheWindowInTheBooksFont) {
  const platform::FontPatterns book_font = BookFont();
  maker::BookSource source;
  source.font.assign(book_font.begin(), book_font.end());
  source.AddChapter("Apples", ChapterLines());
  source.AddChapter("Pears", {"Pears are sweet."});
  source.dictionary = maker::CompileDictionary(
      "window yellow on blue\n@ Trees\nTall plants with wood.\n", "dictionary.txt");
  test_support::TempDir dir;
  const std::filesystem::path book = dir.path() / "orchard";
  {
    const std::vector<std::uint8_t> bytes = maker::BuildBook(source, maker::MinimalDosStub());
    std::ofstream(book, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::filesystem::path start_directory = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // the bookmark file goes beside the book
  ::setenv("EBOOK_BOOKMARKS", ".", 1);

  ScriptedWindowMachine machine({
      [] { PushKey(SDLK_RETURN); },    // the menu: open the first chapter
      [] { PushWheel(-1); },           // scroll one line down
      [] { PushKey(SDLK_HOME); },      // back to the top
      [] { PushTyped(SDLK_h, "h"); },  // look up the one hyperword
      [] { PushKey(SDLK_ESCAPE); },    // close the definition
      [] { PushKey(SDLK_ESCAPE); },    // leave the chapter
      [] { PushKey(SDLK_ESCAPE); },    // leave the book
  });
  const int exit_code = app::RunProgram(machine, {book.string()});
  std::filesystem::current_path(start_directory);
  ::unsetenv("EBOOK_BOOKMARKS");

  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(machine.ranOut) << "the reader wanted more input than the script gave";
  ASSERT_EQ(machine.pictures.size(), 7u);
  const platform::FontPatterns& font = book_font;
  const platform::FontPatterns& built_in = platform::window::BuiltInFont();
  EXPECT_EQ(machine.window().font(), built_in) << "the built-in font is back at the end";
  // What each picture must show, and where: a text found in the text memory at that moment
  // (or on a given row), checked in the pixels.
  struct Expect {
    std::size_t picture;
    std::string text;
    int row;  // 0: any row
  };
  const std::vector<Expect> expects = {
      {0, "Apples", 0},
      {0, "Pears", 0},
      {1, "Apples grow on", 1},
      {1, "Line 2 of apples", 2},
      {2, "Line 2 of apples", 1},
      {3, "Apples grow on", 1},
      {4, "Tall plants with wood.", 0},
      {5, "Line 24 of apples", 24},
      {6, "Pears", 0},
  };
  for (const Expect& e : expects) {
    const platform::TextMemory& screen = machine.screens[e.picture];
    int row = e.row;
    if (row == 0) {
      for (int r = 1; r <= platform::kRows && row == 0; ++r) {
        if (ColumnOf(screen, r, e.text) != 0) row = r;
      }
    }
    const int column = row == 0 ? 0 : ColumnOf(screen, row, e.text);
    ASSERT_NE(column, 0) << "picture " << e.picture << " has no \"" << e.text << "\"\n"
                         << screen.Dump();
    EXPECT_TRUE(PictureShows(machine.pictures[e.picture], font, column, row, e.text))
        << "picture " << e.picture << " does not show \"" << e.text << "\" on row " << row;
    EXPECT_FALSE(PictureShows(machine.pictures[e.picture], built_in, column, row, e.text))
        << "picture " << e.picture << " shows \"" << e.text << "\" in the built-in font";
  }
  // The definition is drawn in its window's colours, yellow on blue.
  const platform::TextMemory& definition = machine.screens[4];
  int defined_row = 0;
  for (int r = 1; r <= platform::kRows && defined_row == 0; ++r) {
    if (ColumnOf(definition, r, "Tall") != 0) defined_row = r;
  }
  ASSERT_NE(defined_row, 0);
  const int x0 = (ColumnOf(definition, defined_row, "Tall") - 1) * 9;
  const int y0 = (defined_row - 1) * 16;
  for (int line = 0; line < 16; ++line) {
    for (int x = 0; x < 9; ++x) {
      const bool bit = x < 8 && (font['T' * 16 + line] >> (7 - x) & 1) != 0;
      ASSERT_EQ(machine.pictures[4].At(x0 + x, y0 + line), bit ? 0xFFFF55u : 0x0000AAu)
          << "line " << line << ", pixel " << x;
    }
  }
}

// A book of each code page, built from its UTF-8 sources with no font of its own, read in the
// window with no setting: the reader guesses its code page, says so, and draws the page with
// that code page's built-in font.
TEST(WindowBook, ABookOfAnotherCodePageIsDrawnInThatCodePagesFont) {
  for (const test_support::CodePageBook& book : test_support::kCodePageBooks) {
    SCOPED_TRACE(book.code_page);
    test_support::TempDir dir;
    dir.Write("src/book.toml", "font = false\n" + test_support::CodePageBookManifest(book));
    dir.Write("src/chapter01.txt", book.chapter);
    dir.Write("src/dictionary.txt", test_support::CodePageBookDictionary(book));
    const std::filesystem::path path = dir.path() / "book";
    {
      const std::vector<std::uint8_t> bytes =
          maker::BuildBook(maker::ReadBookDirectory(dir.path() / "src"), maker::MinimalDosStub());
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    const std::filesystem::path start_directory = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ScriptedWindowMachine machine({
        [] { PushKey(SDLK_RETURN); },  // the message of the code page shown
        [] { PushKey(SDLK_ESCAPE); },  // leave the chapter, and the book
    });
    const int exit_code = app::RunProgram(machine, {path.string()});
    std::filesystem::current_path(start_directory);
    EXPECT_EQ(exit_code, 0);
    ASSERT_EQ(machine.pictures.size(), 2u);
    EXPECT_NE(machine.screens[0].Dump().find("Shown in code page " +
                                             std::to_string(book.code_page)),
              std::string::npos)
        << machine.screens[0].Dump();

    const platform::CodePage& page = *platform::FindCodePage(book.code_page);
    const std::string first_row =
        maker::Utf8ToCodePage(book.first_row, "first row", page);
    const int column = ColumnOf(machine.screens[1], 1, first_row);
    ASSERT_NE(column, 0) << machine.screens[1].Dump();
    const platform::FontPatterns& font = platform::BuiltInFont(page);
    EXPECT_TRUE(PictureShows(machine.pictures[1], font, column, 1, first_row));
    // Where the two fonts draw a character of the row apart, 437's is not what shows.
    const platform::FontPatterns& font437 = platform::BuiltInFont();
    bool differs = false;
    for (const char c : first_row) {
      const auto at = static_cast<std::size_t>(static_cast<std::uint8_t>(c)) * 16;
      differs = differs || !std::equal(font.begin() + at, font.begin() + at + 16, font437.begin() + at);
    }
    if (differs) {
      EXPECT_FALSE(PictureShows(machine.pictures[1], font437, column, 1, first_row))
          << "drawn in code page 437's font";
    }
  }
}

// mkbook's EPUB cover is the title screen as the window shows it: the guide in its own font,
// and a book of code page 866 with no font of its own in that code page's built-in font, each
// the reader's picture pixel for pixel, and the PNG file mkbook packs holds it.
TEST(WindowBook, TheEpubCoverIsTheTitleScreenTheWindowShows) {
  const platform::CodePage& cyrillic = *platform::FindCodePage(866);
  maker::BookSource russian;
  russian.titleLines = {maker::Utf8ToCodePage("Война и мир", "title", cyrillic), "", ""};
  for (const char* title : {"Глава первая", "Глава вторая"}) {
    russian.AddChapter(maker::Utf8ToCodePage(title, "title", cyrillic), {"."});
  }
  struct Case {
    const char* name;
    maker::BookSource source;
    const platform::CodePage& page;
  };
  const std::vector<Case> cases = {
      {"guide", maker::ReadBookDirectory(SAMPLES_DIR "/guide"), platform::CodePage437()},
      {"russian", russian, cyrillic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const std::vector<std::uint8_t> bytes = maker::BuildBook(c.source, maker::MinimalDosStub());
    const std::filesystem::path path = dir.path() / "book";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path start_directory = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ScriptedWindowMachine machine({[] { PushKey(SDLK_ESCAPE); }});  // leave the menu
    machine.SetCodePage(c.page);
    const int exit_code =
        app::RunProgram(machine, {path.string()}, platform::kDefaultHeapBytes,
                        exec::CommandConsent::Refused, app::CodePageChoice::Named);
    std::filesystem::current_path(start_directory);
    EXPECT_EQ(exit_code, 0);
    ASSERT_EQ(machine.pictures.size(), 1u);
    ASSERT_NE(machine.screens[0].RowText(25).find("Enter to Choose"), std::string::npos)
        << machine.screens[0].Dump();

    const std::filesystem::path cover = dir.path() / "cover.png";
    const std::vector<std::uint8_t> png = mkbook::TitleScreenPng(bytes, c.page);
    std::ofstream(cover, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const Image picture = ReadPng(cover.string());
    EXPECT_EQ(picture, machine.pictures[0]);
    EXPECT_EQ(mkbook::TitleScreenPicture(bytes, c.page), picture);
    // The font is what tells the cases apart: the built-in font of 437 draws neither.
    EXPECT_NE(platform::window::RenderTextMode(machine.screens[0], platform::BuiltInFont(), 9),
              picture);
  }
}

}  // namespace
