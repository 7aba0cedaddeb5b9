// The HTML export of a small book: every link lands on a page and an anchor that exist, every
// text of the book is escaped, code page 437 comes out as Unicode, and commands show as text.
#include "maker/html_export.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "maker/book_file.h"
#include "maker/book_source.h"
#include "support/export_fixture_book.h"

namespace {

using test_support::AllMatches;
using test_support::FixtureBook;

using Pages = std::map<std::string, std::string>;

Pages Export(const maker::BookSource& source) {
  const std::vector<std::uint8_t> book = maker::BuildBook(source, maker::MinimalDosStub());
  Pages pages;
  for (auto& [name, bytes] : maker::HtmlSite(maker::ReadBookFile(book))) pages[name] = bytes;
  return pages;
}

// The page's text with its tags taken out (entities stay as written).
std::string TextOf(const std::string& page) {
  return std::regex_replace(page, std::regex("<[^>]*>"), "");
}

TEST(HtmlExport, WritesAnIndexAPagePerChapterTheDictionaryAndOneStyleSheet) {
  const Pages pages = Export(FixtureBook());
  std::set<std::string> names;
  for (const auto& [name, page] : pages) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"book.css", "chapter01.html", "chapter02.html",
                                          "dictionary.html", "index.html"}));
  for (const auto& [name, page] : pages) {
    if (name.ends_with(".html")) {
      EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << name;
      EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"book.css\">"), std::string::npos)
          << name;
    }
  }
}

TEST(HtmlExport, EveryLinkLandsOnAPageAndAnAnchorThatExist) {
  const Pages pages = Export(FixtureBook());
  int checked = 0;
  for (const auto& [name, page] : pages) {
    for (const std::string& href : AllMatches(page, "href=\"([^\"]*)\"")) {
      SCOPED_TRACE(name + " links to " + href);
      const std::size_t hash = href.find('#');
      const std::string target = hash == 0 ? name : href.substr(0, hash);
      ASSERT_TRUE(pages.contains(target));
      if (hash != std::string::npos) {
        const std::vector<std::string> ids = AllMatches(pages.at(target), "id=\"([^\"]*)\"");
        EXPECT_NE(std::find(ids.begin(), ids.end(), href.substr(hash + 1)), ids.end());
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
}

TEST(HtmlExport, HyperwordsLinkToTheEntryTheReaderShows) {
  const Pages pages = Export(FixtureBook());
  const std::string& page = pages.at("chapter01.html");
  // Apple and apple both find the later entry (the second), as the look-up does.
  const std::vector<std::string> links =
      AllMatches(page, "<a class=\"hyper\" href=\"dictionary.html#(word-[0-9]+)\"> [A-Za-z]+ </a>");
  EXPECT_EQ(links, (std::vector<std::string>{"word-2", "word-2", "word-3"}));
  // A word the dictionary lacks keeps its colours but links nowhere.
  EXPECT_NE(page.find("<span class=\"hyper\" title=\"That word is not defined.\"> unknown </span>"),
            std::string::npos);
  // The look-up's list of several words: each word once, in the order of the text.
  const std::size_t list = page.find("<nav class=\"words\">");
  ASSERT_NE(list, std::string::npos);
  EXPECT_EQ(AllMatches(page.substr(list), "<li>(?:<a[^>]*>|<span[^>]*>)([^<]*)<"),
            (std::vector<std::string>{"Apple", "apple", "unknown", "Pear"}));
  // The earlier entry says which one the reader shows instead.
  EXPECT_NE(pages.at("dictionary.html")
                .find("The reader shows the later entry of this word: "
                      "<a href=\"#word-2\">apple</a>"),
            std::string::npos);
}

TEST(HtmlExport, EscapesEveryTextOfTheBook) {
  const Pages pages = Export(FixtureBook());
  const std::string& index = pages.at("index.html");
  EXPECT_NE(index.find("<title>Tags &lt;b&gt;&amp;amp; &quot;quotes&quot;</title>"),
            std::string::npos);
  EXPECT_NE(index.find("<span class=\"letter\">F</span>irst &lt;one&gt; &amp; &quot;two&quot;"),
            std::string::npos);
  EXPECT_NE(index.find("<code>SHOW.EXE &lt;INTRO&gt; &amp; &quot;more&quot;</code>"),
            std::string::npos);
  const std::string& chapter = pages.at("chapter01.html");
  EXPECT_NE(chapter.find("\na &lt; b &amp;&amp; c &gt; &quot;d&quot; &#39;e&#39;\n"),
            std::string::npos);
  EXPECT_NE(pages.at("chapter02.html").find("SHOW.EXE &lt;PIC&gt; &amp; &quot;x&quot;"),
            std::string::npos);
  // Definitions show their marks as they stand, escaped like any other text.
  EXPECT_NE(pages.at("dictionary.html")
                .find("A fruit: `marks` and |bars| &lt;stay&gt; &amp; &quot;as they stand&quot;."),
            std::string::npos);
  // No text of the book opens a tag: outside the tags no "<", ">" or bare "&" is left.
  for (const auto& [name, page] : pages) {
    if (!name.ends_with(".html")) continue;
    const std::string text = TextOf(page);
    EXPECT_EQ(text.find_first_of("<>"), std::string::npos) << name;
    EXPECT_TRUE(std::regex_search(text, std::regex("&(?!amp;|lt;|gt;|quot;|#39;)")) == false)
        << name;
  }
}

TEST(HtmlExport, ShowsCodePage437AsUnicodeInTheReadersColumns) {
  const Pages pages = Export(FixtureBook());
  const std::string& page = pages.at("chapter01.html");
  EXPECT_NE(page.find("\n┌──┐ ░▒▓█\n"), std::string::npos);
  EXPECT_NE(page.find("\n└──┘ <a class=\"hyper\""), std::string::npos);
  // Emphasis as emphasis, the backquotes gone; the bars are the hyperword's blanks.
  EXPECT_NE(page.find("Marks: <em>emphasis</em> and <a class=\"hyper\" "
                      "href=\"dictionary.html#word-2\"> Apple </a> here."),
            std::string::npos);
  // A line with "~|" shows its bar and no other mark.
  EXPECT_NE(page.find("\nbox │ and bar | stay\n"), std::string::npos);
}

TEST(HtmlExport, ShowsCommandsAsTextAndSaysTheBookHasAFont) {
  const Pages pages = Export(FixtureBook());
  const std::string& picture = pages.at("chapter02.html");
  EXPECT_NE(picture.find("runs a command instead of showing a page"), std::string::npos);
  EXPECT_EQ(picture.find("ignored"), std::string::npos);
  const std::string& dictionary = pages.at("dictionary.html");
  // The first comma becomes a blank, as when the reader runs it.
  EXPECT_NE(dictionary.find("<pre class=\"command\">\nVIEW.EXE a b &lt;c&gt;\n</pre>"),
            std::string::npos);
  EXPECT_NE(pages.at("index.html").find("carries its own screen font"), std::string::npos);

  maker::BookSource plain = FixtureBook();
  plain.font.clear();
  EXPECT_EQ(Export(plain).at("index.html").find("font"), std::string::npos);
}

TEST(HtmlExport, TakesTheBooksColoursIntoTheStyleSheet) {
  maker::BookSource source = FixtureBook();
  source.chapters[0].emphasisFg = 13;  // light magenta
  source.chapters[1].textBg = 4;       // red
  const std::string css = Export(source).at("book.css");
  EXPECT_NE(css.find("body.chapter-1 pre.page em { color: #ff55ff; }"), std::string::npos);
  EXPECT_NE(css.find("body.chapter-1 .hyper { color: #000000; background: #00aaaa; }"),
            std::string::npos);
  EXPECT_NE(css.find("body.chapter-2 pre.page, body.chapter-2 pre.command { color: #ffffff; "
                     "background: #aa0000; }"),
            std::string::npos);
  EXPECT_NE(css.find("pre.window { color: #ffffff; background: #aa0000;"), std::string::npos);
}

TEST(HtmlExport, ABookOfOneChapterOpensOnItsPage) {
  maker::BookSource source;
  source.AddChapter("Alone", {"", "only |word|"});
  const Pages pages = Export(source);
  ASSERT_EQ(pages.size(), 2u);
  const std::string& index = pages.at("index.html");
  // The empty first line survives the parser's dropped line end after <pre>.
  EXPECT_NE(index.find("<pre class=\"page\">\n\nonly <span class=\"hyper\"> word </span>\n</pre>"),
            std::string::npos);
  EXPECT_EQ(index.find("Contents"), std::string::npos);
}

}  // namespace
