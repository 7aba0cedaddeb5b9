// The HTML export opened in a real browser (Debian's headless Chromium): mkbook builds a book
// and exports it, the browser builds the index's DOM from the files on the disk, and a picture
// of a chapter page shows the book's colours where the reader shows them, its box lines joined
// from row to row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "terminal/png_image.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Standard output of a shell command, and its exit status.
std::string Capture(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *status = -1;
    return out;
  }
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  *status = pclose(pipe);
  return out;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class HtmlInBrowser : public testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    chromium_ = Capture("command -v chromium", &status);
    while (!chromium_.empty() && chromium_.back() == '\n') chromium_.pop_back();
    ASSERT_FALSE(chromium_.empty())
        << "headless Chromium is needed and was not found: install the Debian package chromium "
           "(make deps installs every package of the Makefile's DOC_PACKAGES)";
    root_ = fs::temp_directory_path() /
            ("html-browser-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
             "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "src");
    WriteFile(root_ / "src" / "book.toml",
              "dictionary = \"words.txt\"\n"
              "[title]\nlines = [\"Colours <&> \\\"Boxes\\\"\"]\n"
              "[[chapter]]\ntitle = \"Boxes and words\"\nfile = \"one.txt\"\n"
              "text_fg = \"white\"\ntext_bg = \"blue\"\nemphasis_fg = \"yellow\"\n"
              "hyper_fg = \"black\"\nhyper_bg = \"cyan\"\n"
              "status_fg = \"black\"\nstatus_bg = \"lightgrey\"\n"
              "[[chapter]]\ntitle = \"Second\"\nfile = \"two.txt\"\n");
    WriteFile(root_ / "src" / "one.txt",
              "┌──────────┐ ░░▒▒▓▓██\n"
              "│ `shining` │ a < b && \"c\"\n"
              "└──────────┘ look up |Apple| |here|\n"
              "`█████████████████████████████████████████`\n");
    WriteFile(root_ / "src" / "two.txt", "second page\n");
    WriteFile(root_ / "src" / "words.txt", "@ Apple\nA fruit.\n");
    Run(Quote(MKBOOK_BINARY) + " build " + Quote((root_ / "src").string()) + " -o " +
        Quote((root_ / "book").string()) + " --viewer " + Quote(EBOOK_BINARY));
    Run(Quote(MKBOOK_BINARY) + " export " + Quote((root_ / "book").string()) + " --html " +
        Quote((root_ / "site").string()));
  }
  void TearDown() override { fs::remove_all(root_); }

  void Run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }

  // Chromium with a profile of its own, so tests running side by side do not share one.
  std::string Browser(const std::string& options, const std::string& page) {
    return Quote(chromium_) + " --headless --no-sandbox --disable-gpu --hide-scrollbars " +
           "--user-data-dir=" + Quote((root_ / "profile").string()) + " " + options + " " +
           Quote("file://" + (root_ / "site" / page).string()) + " 2>/dev/null";
  }

  std::string chromium_;
  fs::path root_;
};

TEST_F(HtmlInBrowser, TheIndexDomHoldsTheTitleBoxAndTheMenu) {
  int status = 0;
  const std::string dom = Capture(Browser("--dump-dom", "index.html"), &status);
  ASSERT_EQ(status, 0) << "chromium --dump-dom failed";
  // The title reached the DOM as text, not as markup.
  EXPECT_NE(dom.find("<header class=\"title-box\"><pre>Colours &lt;&amp;&gt; \"Boxes\"</pre>"),
            std::string::npos)
      << dom;
  EXPECT_EQ(Count(dom, "<li><a href=\"chapter0"), 2u) << dom;
  EXPECT_NE(
      dom.find("<a href=\"chapter01.html\"><span class=\"letter\">B</span>oxes and words</a>"),
      std::string::npos)
      << dom;
  EXPECT_NE(dom.find("<a href=\"dictionary.html\">The dictionary</a>"), std::string::npos) << dom;

  const std::string page = Capture(Browser("--dump-dom", "chapter01.html"), &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(page.find("│ <em>shining</em> │ a &lt; b &amp;&amp; \"c\""), std::string::npos) << page;
  EXPECT_NE(page.find("<a class=\"hyper\" href=\"dictionary.html#word-1\"> Apple </a>"),
            std::string::npos)
      << page;
}

TEST_F(HtmlInBrowser, AChapterPageShowsTheBooksColours) {
  const fs::path picture = root_ / "chapter.png";
  int status = 0;
  Capture(
      Browser("--window-size=1000,400 --screenshot=" + Quote(picture.string()), "chapter01.html"),
      &status);
  ASSERT_EQ(status, 0) << "chromium --screenshot failed";
  std::string why;
  const auto image = terminal_test::ReadPng(picture, &why);
  ASSERT_TRUE(image) << why;
  ASSERT_EQ(image->width, 1000);
  ASSERT_EQ(image->height, 400);
  std::map<terminal_test::Rgb, int> colours;
  for (const terminal_test::Rgb& pixel : image->pixels) ++colours[pixel];
  const terminal_test::Rgb blue{0x00, 0x00, 0xAA}, cyan{0x00, 0xAA, 0xAA}, yellow{0xFF, 0xFF, 0x55},
      white{0xFF, 0xFF, 0xFF}, grey{0xAA, 0xAA, 0xAA};
  const int all = image->width * image->height;
  // The page and the screen around it are blue; the status line grey; a line of solid blocks in
  // the emphasis colour, the hyperwords' cyan and the white text take their share of the rest.
  EXPECT_GT(colours[blue], all / 2);
  EXPECT_GT(colours[grey], 1000);
  EXPECT_GT(colours[yellow], 2000);
  EXPECT_GT(colours[cyan], 500);
  EXPECT_GT(colours[white], 200);
}

// The box of the chapter's first three rows: its left side, drawn by a corner, a vertical line
// and a corner on three rows, runs unbroken from the top line to the bottom one, with no gap of
// the page's colour between two rows.
TEST_F(HtmlInBrowser, BoxLinesJoinFromRowToRow) {
  const fs::path picture = root_ / "box.png";
  int status = 0;
  Capture(
      Browser("--window-size=1000,400 --screenshot=" + Quote(picture.string()), "chapter01.html"),
      &status);
  ASSERT_EQ(status, 0) << "chromium --screenshot failed";
  std::string why;
  const auto image = terminal_test::ReadPng(picture, &why);
  ASSERT_TRUE(image) << why;
  // The box is white on the page's blue; the status line's grey, yellow and cyan are darker in
  // one channel at least.
  const auto line = [&](int x, int y) {
    const terminal_test::Rgb pixel = image->At(x, y);
    return pixel.r > 0xd0 && pixel.g > 0xd0 && pixel.b > 0xd0;
  };
  // The box's top and bottom lines: the first and the last pixel row with a long white run.
  int top = -1, bottom = -1, left = image->width;
  for (int y = 0; y < image->height; ++y) {
    int run = 0;
    for (int x = 0; x < image->width; ++x) {
      run = line(x, y) ? run + 1 : 0;
      if (run == 60) {
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x - 59);
      }
    }
  }
  ASSERT_GE(top, 0) << "no box line in the picture";
  ASSERT_GT(bottom - top, 20) << "only one box line in the picture";
  // Some pixel column at the box's left edge is white from the top line to the bottom one.
  int longest = 0;
  for (int x = std::max(0, left - 4); x <= left + 4; ++x) {
    int run = 0;
    for (int y = top; y <= bottom; ++y) {
      run = line(x, y) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_EQ(longest, bottom - top + 1) << "the box's side breaks between its rows";
}

}  // namespace
