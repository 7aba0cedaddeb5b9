// The site's pages are built from the rows the reader would show (book/line_layout.h), so
// emphasis, hyperwords and box drawings land in the same columns as on the text screen. Every
// text of the book goes through Html(), which turns the book's code page into Unicode and escapes
// what HTML would read as markup.
#include "maker/html_export.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "book/line_layout.h"
#include "book/text_rules.h"
#include "maker/dictionary_source.h"
#include "platform/cp437.h"
#include "screen/toolkit.h"

namespace maker {

namespace {

// Used both as the file's name in the list and in each page's link, so the two cannot drift apart.
constexpr std::string_view kStyleSheet = "book.css";

// The 16 colours of the PC text screen.
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// Out-of-range values as the attribute byte takes them: the low four bits of a foreground, the
// low three of a background.
std::string Fg(std::uint8_t value) { return kPalette[value & 15]; }
// A background has no bright half: 9 becomes 1, the dark blue #0000aa, while Fg keeps 9 as the
// bright blue.
std::string Bg(std::uint8_t value) { return kPalette[value & 7]; }

// Works byte by byte, each byte being one character of the code page, so it must not be given
// UTF-8. Nor may text pass through twice: the ampersand of an escape would be escaped again. Both
// kinds of quote are replaced, so the result also fits inside an attribute.
std::string HtmlOf(std::string_view text, const platform::CodePage& page) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // The numeric form is known to HTML and XML alike, so one function serves both page forms.
      case '\'':
        out += "&#39;";
        break;
      default:
        // The cast turns a byte from 0x80 up into 128 to 255 before the lookup; a signed char
        // would be negative.
        platform::AppendUtf8(out, page.ToUnicode(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

// Entries count from 1 here, as in Lookup. The links to a definition and the id of its section
// both come from this function, so they match.
std::string WordAnchor(std::size_t entry) { return "word-" + std::to_string(entry); }

// A border style of the toolkit as a CSS border (a frame drawn with one character is dotted).
std::string Border(std::uint8_t style, const std::string& colour) {
  switch (style) {
    case 0:
      // A transparent border takes up room like a drawn one but shows nothing.
      return "border: 3px solid transparent;";
    case 1:
      return "border: 2px solid " + colour + ";";
    case 2:
      return "border: 4px double " + colour + ";";
    case 3:
      // The shorthand must come first, because it sets all four sides; the declarations after it
      // then replace the top and bottom. The left and right sides stay double.
      return "border: 4px double " + colour +
             "; border-top-style: solid; "
             "border-bottom-style: solid; border-top-width: 2px; border-bottom-width: 2px;";
    case 4:
      // The reverse of the case above: double at the top and bottom, single at the sides.
      return "border: 4px double " + colour +
             "; border-left-style: solid; "
             "border-right-style: solid; border-left-width: 2px; border-right-width: 2px;";
    default:
      return "border: 3px dotted " + colour + ";";
  }
}

// The pages as web pages, or as an EPUB's XHTML documents.
enum class PageForm { kHtml, kXhtml };

// Builds every page of one book. The constructor reads the dictionary and indexes its words, then
// Files makes the style sheet and the pages from that fixed state. Pages carry no colours of their
// own: they name classes such as chapter-1 and hyper, and StyleSheet ties those to the book's
// colours, so a class changed in one place must be changed in the other.
class Site {
 public:
  // A text of the book in its code page, escaped.
  std::string Html(std::string_view text) const { return HtmlOf(text, *view_.codePage); }

  Site(const BookView& view, PageForm form) : view_(view), form_(form) {
    // Offset 0 means that the book has no dictionary. A damaged one makes the reader of the block
    // throw here, before any page is made.
    if (view.dictionary.offset != 0) dictionary_ = ReadDictionaryBlock(view.dictionary.bytes);
    if (dictionary_) {
      // Later entries of a word replace earlier ones, as the reader shows the last.
      for (std::size_t i = 0; i < dictionary_->entries.size(); ++i) {
        // Numbers start at 1 so that 0 can mean "not found" in Lookup. With the entries CAT, DOG
        // and cat, the key CAT first gets 1 and ends up as 3.
        entry_of_word_[screen::UpperCase(dictionary_->entries[i].word)] = i + 1;
      }
    }
  }

  // The order of the list is kept by the callers, and the EPUB export uses it as the reading
  // order.
  NewFiles Files() {
    NewFiles files;
    files.emplace_back(kStyleSheet, StyleSheet());
    if (OneChapter()) {
      files.emplace_back(IndexPage(), ChapterHtml(0));
    } else {
      files.emplace_back(IndexPage(), IndexHtml());
      for (std::size_t i = 0; i < view_.chapters.size(); ++i) {
        // ChapterPage takes a number from 1, ChapterHtml an index from 0.
        files.emplace_back(ChapterPage(i + 1), ChapterHtml(i));
      }
    }
    if (dictionary_) files.emplace_back(DictionaryPage(), DictionaryHtml());
    return files;
  }

 private:
  // The missing header decides this, not the number of chapters: a book with a header and one
  // chapter still gets an index page.
  bool OneChapter() const { return !view_.header; }
  bool Xhtml() const { return form_ == PageForm::kXhtml; }

  std::string Extension() const { return Xhtml() ? ".xhtml" : ".html"; }
  std::string IndexPage() const { return "index" + Extension(); }
  std::string DictionaryPage() const { return "dictionary" + Extension(); }
  // The added zero keeps file names in chapter order when sorted, up to 99. The EPUB export builds
  // the same names on its own in ChapterDocument, so a change here must be made there too.
  std::string ChapterPage(std::size_t number) const {
    return (number < 10 ? "chapter0" : "chapter") + std::to_string(number) + Extension();
  }

  // An XHTML document is XML: its void elements are closed, and it names the EPUB vocabulary
  // its note references use.
  std::string Page(const std::string& title, const std::string& body_class,
                   const std::string& body) const {
    // The parts are put together as they are: title and body must already be escaped, and
    // body_class must be the name that the style sheet uses.
    const std::string close = Xhtml() ? "/>" : ">";
    const std::string start =
        Xhtml() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                  "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                  "xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
                : "<!DOCTYPE html>\n<html>\n";
    return start + "<head>\n<meta charset=\"utf-8\"" + close +
           "\n<meta name=\"viewport\" content=\"width=device-width\"" + close + "\n<title>" +
           title + "</title>\n<link rel=\"stylesheet\" href=\"" + std::string(kStyleSheet) +
           "\"" + close + "\n</head>\n<body class=\"" + body_class + "\">\n" + body +
           "</body>\n</html>\n";
  }

  std::string BookTitle() const { return BookTitleText(view_); }

  // Entry number (1..) the reader shows for a hyperword: the last whose word matches with a to z
  // in capitals; 0 when none does.
  std::size_t Lookup(const std::string& word) const {
    const auto found = entry_of_word_.find(screen::UpperCase(word));
    return found == entry_of_word_.end() ? 0 : found->second;
  }

  // The two texts are in different forms: word holds the book's own bytes, for the lookup, and
  // shown is escaped HTML, for display. Swapping them would break the lookup for any word with an
  // escaped character.
  std::string HyperwordHtml(const std::string& word, const std::string& shown) const {
    // Without a dictionary there is no page to link to, and the hint about an undefined word would
    // appear on every hyperword.
    if (!dictionary_) return "<span class=\"hyper\">" + shown + "</span>";
    const std::size_t entry = Lookup(word);
    if (entry == 0) {
      return "<span class=\"hyper\" title=\"That word is not defined.\">" + shown + "</span>";
    }
    // In an EPUB the standard form of a link to a note, which e-readers show over the page.
    return "<a class=\"hyper\"" + std::string(Xhtml() ? " epub:type=\"noteref\"" : "") +
           " href=\"" + DictionaryPage() + "#" + WordAnchor(entry) + "\">" + shown + "</a>";
  }

  // The row as the page viewer lays it out, its cells told apart by colours chosen for that:
  // text 0, emphasis 1, hyperword 2, so a book whose emphasis has the text's colour still
  // marks it as emphasis.
  std::string RowHtml(const book::LaidOutLine& row) const {
    // These numbers must agree with the colours that LayOut gives its probe.
    constexpr std::uint8_t kEmphasis = 1, kHyperword = 2;
    // Blanks at the end of the row are dropped, emphasised ones too, but those of a hyperword stay
    // because they belong to the link. A row of "Hello" and blanks up to column 80 gives 5; a row
    // of plain blanks gives 0 and an empty string.
    int used = static_cast<int>(row.text.size());  // up to the last cell that shows something
    while (used > 0 && row.text[static_cast<std::size_t>(used - 1)] == ' ' &&
           row.attributes[static_cast<std::size_t>(used - 1)] != kHyperword) {
      --used;
    }
    std::string out;
    // Neighbouring cells of the same look form one run: the attributes 0 0 1 1 1 0 give the runs 0
    // to 1, 2 to 4 and 5. The cell at i always matches its own look, so end moves on by at least
    // one and the loop finishes.
    for (int i = 0; i < used;) {
      const std::uint8_t look = row.attributes[static_cast<std::size_t>(i)];
      int end = i;
      while (end < used && row.attributes[static_cast<std::size_t>(end)] == look) ++end;
      // The run is cut out first and escaped afterwards, since escaping makes the text longer and
      // the cell positions would no longer fit.
      const std::string text = Html(std::string_view(row.text).substr(
          static_cast<std::size_t>(i), static_cast<std::size_t>(end - i)));
      if (look == kEmphasis) {
        out += "<em>" + text + "</em>";
      } else if (look == kHyperword) {
        out += HyperwordHtml(row.hyperword, text);
      } else {
        out += text;
      }
      i = end;
    }
    return out;
  }

  // The probe's colours are markers and not the chapter's own, which come back through the style
  // sheet. Real colours could coincide, and RowHtml could then not tell the looks apart.
  static book::LaidOutLine LayOut(const std::string& line) {
    book::ChapterLook probe;
    probe.emphasisFg = 1;
    probe.hyperFg = 2;
    return book::LayOutLine(line, probe);
  }

  std::string Navigation(std::size_t index) const {
    std::string nav = "<nav>";
    auto add = [&](const std::string& link) {
      // Five is the length of the opening nav tag, so the dot is put between links and not before
      // the first. A longer tag, with a class for example, would need another number here.
      if (nav.size() > 5) nav += " · ";
      nav += link;
    };
    if (!OneChapter()) {
      add("<a href=\"" + IndexPage() + "\">Contents</a>");
      // index counts from 0 and ChapterPage from 1, so index itself is the number of the chapter
      // before and index + 2 that of the one after. On the second chapter, index 1, the links go
      // to chapters 1 and 3.
      if (index > 0) add("<a href=\"" + ChapterPage(index) + "\" rel=\"prev\">Previous</a>");
      if (index + 1 < view_.chapters.size()) {
        add("<a href=\"" + ChapterPage(index + 2) + "\" rel=\"next\">Next</a>");
      }
    }
    if (dictionary_) add("<a href=\"" + DictionaryPage() + "\">Dictionary</a>");
    return nav + "</nav>\n";
  }

  std::string ChapterHtml(std::size_t index) const {
    const ChapterView& chapter = view_.chapters[index];
    const std::string title = Html(chapter.entry.title);
    std::string body =
        "<header class=\"status\"><h1>" + title + "</h1>" + Navigation(index) + "</header>\n";
    // The first line alone decides whether the chapter is a command; a chapter without lines has
    // none, and its first line must not be read.
    const std::optional<std::string> command =
        chapter.lines.empty() ? std::nullopt : book::ChapterCommand(chapter.lines[0]);
    if (command) {
      body +=
          "<p class=\"note\">Choosing this chapter in the reader runs a command instead of "
          "showing a page. These pages never run it:</p>\n<pre class=\"command\">\n" +
          Html(*command) + "</pre>\n";
    } else {
      std::vector<std::string> words;  // each once, in the order of the text, as H lists them
      // The parser drops a line end right after <pre>, so an empty first line needs one more.
      body += "<pre class=\"page\">\n";
      for (const std::string& line : chapter.lines) {
        const book::LaidOutLine row = LayOut(line);
        body += RowHtml(row) + "\n";
        // Column 0 means that the row has no hyperword. The words are compared byte for byte, so
        // "Cat" and "CAT" are both listed although they lead to the same entry.
        if (row.hyperColumn != 0 &&
            std::find(words.begin(), words.end(), row.hyperword) == words.end()) {
          words.push_back(row.hyperword);
        }
      }
      body += "</pre>\n";
      // With a single word, or none, there is no list: the word's own place in the page is link
      // enough.
      if (words.size() >= 2) {
        body += "<nav class=\"words\"><h2>Words to look up</h2>\n<ul>\n";
        for (const std::string& word : words) {
          body += "<li>" + HyperwordHtml(word, Html(word)) + "</li>\n";
        }
        body += "</ul></nav>\n";
      }
    }
    body += "<footer class=\"status\">" + Navigation(index) + "</footer>\n";
    // The class counts chapters from 1 without a leading zero, chapter-1 where the file is
    // chapter01, and the style sheet's selectors count the same way.
    return Page(title + " – " + BookTitle(), "chapter-" + std::to_string(index + 1), body);
  }

  // Needs the header, which Files ensures by coming here only when the book has one.
  std::string IndexHtml() const {
    const book::BookHeader& h = *view_.header;
    std::string body;
    // Empty lines inside the title are kept and those after it dropped: "A", "", "B", "" gives 3.
    // A line made of blanks is not empty and counts as text.
    std::size_t last = 0;  // the title lines up to the last that holds text
    for (std::size_t i = 0; i < h.titleLines.size(); ++i) {
      if (!h.titleLines[i].empty()) last = i + 1;
    }
    if (last > 0) {
      body += "<header class=\"title-box\"><pre>\n";
      // The line break goes before each line but the first, so the box does not end in an empty
      // row.
      for (std::size_t i = 0; i < last; ++i) body += (i ? "\n" : "") + Html(h.titleLines[i]);
      body += "</pre></header>\n";
    }
    body += "<nav class=\"menu\"><ol>\n";
    for (std::size_t i = 0; i < view_.chapters.size(); ++i) {
      const std::string& title = view_.chapters[i].entry.title;
      // The position counts from 1, and the item stays plain when it is not above 0. For "the
      // Index" position 5 gives at = 4 and the parts "the ", "I" and "ndex". Each part is escaped
      // after the cut, so no escape can be split.
      const int capital = screen::FirstCapital(title);
      std::string item = Html(title);
      if (capital > 0) {
        const auto at = static_cast<std::size_t>(capital - 1);
        item = Html(title.substr(0, at)) + "<span class=\"letter\">" + Html(title.substr(at, 1)) +
               "</span>" + Html(title.substr(at + 1));
      }
      body += "<li><a href=\"" + ChapterPage(i + 1) + "\">" + item + "</a></li>\n";
    }
    body += "</ol></nav>\n";
    // The notes are gathered first, so that a book with nothing to mention gets no empty footer.
    std::string notes;
    auto note = [&](const std::string& text) { notes += "<p>" + text + "</p>\n"; };
    if (dictionary_) {
      note("<a href=\"" + DictionaryPage() +
           "\">The dictionary</a>: " + std::to_string(dictionary_->entries.size()) + " words.");
    }
    if (!h.startCommand.empty()) {
      note("When the book opens, the reader runs the command <code>" + Html(h.startCommand) +
           "</code>; these pages never run it.");
    }
    if (!h.exitCommand.empty()) {
      note("When the book closes, the reader runs the command <code>" + Html(h.exitCommand) +
           "</code>; these pages never run it.");
    }
    // As with the dictionary, offset 0 means that the book has no font.
    if (view_.font.offset != 0) {
      note(
          "This book carries its own screen font, which the reader shows on a VGA screen or in "
          "its window; these pages do not need it.");
    }
    if (!notes.empty()) body += "<footer class=\"note\">\n" + notes + "</footer>\n";
    return Page(BookTitle(), "index", body);
  }

  // Every stored entry gets a section, also one that a later entry of the same word replaces, so
  // the anchors keep the numbering of the block. The dictionary must be present, which Files
  // checks.
  std::string DictionaryHtml() const {
    std::string body = "<header class=\"status\"><h1>Dictionary</h1><nav><a href=\"" +
                       IndexPage() + "\">" + (OneChapter() ? "The book" : "Contents") +
                       "</a></nav></header>\n";
    const auto& entries = dictionary_->entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const StoredDefinition& entry = entries[i];
      body += "<section class=\"definition\" id=\"" + WordAnchor(i + 1) + "\"" +
              (Xhtml() ? " epub:type=\"endnote\"" : "") + ">\n<h2>" + Html(entry.word) +
              "</h2>\n";
      // The constructor indexed every word of this list, so Lookup finds one and shown - 1 is a
      // valid index. When CAT is entry 1 and entry 3, both lookups give 3, and the first section
      // gets the note with a link to the third.
      if (const std::size_t shown = Lookup(entry.word); shown != i + 1) {
        body += "<p class=\"note\">The reader shows the later entry of this word: <a href=\"#" +
                WordAnchor(shown) + "\">" + Html(entries[shown - 1].word) + "</a>.</p>\n";
      }
      // One command line makes the whole entry a command entry: its other lines are then left out.
      const bool commands =
          std::any_of(entry.lines.begin(), entry.lines.end(),
                      [](const std::string& line) { return book::IsDefinitionCommandLine(line); });
      if (commands) {
        body +=
            "<p class=\"note\">Looking this word up in the reader runs these commands; these "
            "pages never run them:</p>\n<pre class=\"command\">\n";
        for (const std::string& line : entry.lines) {
          bool reset_colours = false;
          if (book::IsDefinitionCommandLine(line)) {
            // The first character is cut off, so the call gets the line from its "#" on. The flag
            // is filled in by the call, but nothing on these pages depends on it.
            body += Html(book::DefinitionCommand(line.substr(1), reset_colours)) + "\n";
          }
        }
        body += "</pre>\n";
      } else {
        // Lines of one blank at the end are not shown; marks in a definition show as they stand.
        const int rows = std::max(book::ShownDefinitionRows(entry.lines), 1);
        body += "<pre class=\"window\">\n";
        // At least one row is written, so an empty definition still shows a window. That row may
        // lie past the end of the lines, hence the test before each one is read.
        for (int row = 0; row < rows; ++row) {
          if (row > 0) body += "\n";
          if (static_cast<std::size_t>(row) < entry.lines.size()) {
            body += Html(entry.lines[static_cast<std::size_t>(row)]);
          }
        }
        body += "</pre>\n";
      }
      body += "</section>\n";
    }
    return Page("Dictionary – " + BookTitle(), "dictionary", body);
  }

  // The fixed layout comes first and the book's colours follow, so that where two rules weigh the
  // same the book's wins. The book adds only numbers, which select colours and fixed phrases,
  // never text, so nothing here needs escaping.
  std::string StyleSheet() const {
    std::string css = "/* The colours of this book, as its reader shows them. */\n";
    css +=
        "body { margin: 0; padding: 1.5rem 1rem; font-family: \"DejaVu Sans Mono\", "
        "\"Liberation Mono\", \"Noto Sans Mono\", monospace; line-height: 1.25; }\n"
        // A text row as tall as its glyphs, so box lines join from row to row as on the screen.
        "pre { font: inherit; line-height: 1; margin: 0; }\n"
        "a { color: inherit; }\n"
        "h1, h2 { font-size: 1em; margin: 0; }\n"
        "header.status, footer.status, pre.page, pre.command, p.note, nav.words {\n"
        "  box-sizing: content-box; width: 80ch; max-width: 100%; margin: 0 auto; "
        "padding: 0 1ch; }\n"
        "header.status, footer.status { display: flex; justify-content: space-between; }\n"
        "pre.page { padding-top: .5em; padding-bottom: .5em; overflow-x: auto; }\n"
        "pre.page em { font-style: normal; }\n"
        "a.hyper, span.hyper { text-decoration: none; }\n"
        "a.hyper:hover, a.hyper:focus { text-decoration: underline; }\n"
        "p.note, pre.command { margin-top: 1em; margin-bottom: 1em; }\n"
        "nav.words ul { padding-left: 2ch; }\n"
        "section.definition { width: 80ch; max-width: 100%; margin: 1.5em auto; }\n"
        "pre.window { width: fit-content; padding: .25em 2ch; margin-top: .25em; }\n"
        "nav.menu ol { list-style: none; margin: 0; padding: .25em 0; }\n"
        "nav.menu a { display: block; padding: 0 1ch; text-decoration: none; }\n"
        "header.title-box, nav.menu { width: fit-content; margin: 0 auto 1.5em; }\n"
        "header.title-box { padding: .5em 2ch; }\n"
        "footer.note { width: fit-content; max-width: 80ch; margin: 1.5em auto 0; "
        "padding: 0 1ch; }\n";
    if (view_.header) {
      const book::BookHeader& h = *view_.header;
      // From 5 on the styles repeat with a shadow: 7 is drawn with the border of 2, a double line,
      // and a shadow behind it.
      const bool shadow = h.titleBoxStyle >= 5;
      static constexpr std::array<const char*, 3> kAlign = {"center", "left", "right"};
      static constexpr std::array<const char*, 4> kPlace = {
          "margin-left: auto; margin-right: auto;", "margin-left: 0;",
          "margin-left: auto; margin-right: 0;", "width: auto;"};
      css += "body { color: " + Fg(h.backdropFg) + "; background: " + Bg(h.screenBg) + "; }\n";
      // An alignment above 2 or a position above 3 falls back to entry 0, centred, which also
      // keeps the index inside the arrays.
      css += "header.title-box { background: " + Bg(h.titleBoxBg) + "; " +
             Border(shadow ? h.titleBoxStyle - 5 : h.titleBoxStyle, Fg(h.titleBoxFg)) +
             " text-align: " + kAlign[h.titleAlign <= 2 ? h.titleAlign : 0] + "; " +
             kPlace[h.titleBoxPosition <= 3 ? h.titleBoxPosition : 0] +
             (shadow ? " box-shadow: 2ch 1em 0 " + Fg(h.shadowFg) + ";" : "") + " }\n";
      css += "header.title-box pre { color: " + Fg(h.titleFg) + "; background: " + Bg(h.titleBg) +
             "; }\n";
      // The menu's style goes to Border unchanged: unlike the title box it has no shadow range,
      // and a style above 4 is dotted.
      css += "nav.menu { color: " + Fg(h.menuItemFg) + "; background: " + Bg(h.menuItemBg) + "; " +
             Border(h.menuBoxStyle, Fg(h.menuBoxFg)) + " }\n";
      css += "nav.menu .letter { color: " + Fg(h.menuLetterFg) + "; }\n";
      css += "nav.menu a:hover, nav.menu a:focus { color: " + Fg(h.menuSelectFg) +
             "; background: " + Bg(h.menuSelectBg) + "; outline: none; }\n";
      css += "footer.note, body.dictionary header.status { color: " + Fg(h.promptFg) +
             "; background: " + Bg(h.promptBg) + "; }\n";
      css += "body.dictionary header.status { margin-bottom: 1.5em; }\n";
    } else {
      // A book of one chapter has no title screen: its page stands on black, as in a terminal.
      css += "body { color: #aaaaaa; background: #000000; }\n";
      // Without a header there are no prompt colours for the dictionary's heading, so it takes
      // those of the first chapter's status line.
      if (!view_.chapters.empty()) {
        const book::ChapterEntry& e = view_.chapters[0].entry;
        css += "body.dictionary header.status { color: " + Fg(e.statusFg) +
               "; background: " + Bg(e.statusBg) + "; margin-bottom: 1.5em; }\n";
      }
    }
    for (std::size_t i = 0; i < view_.chapters.size(); ++i) {
      const book::ChapterEntry& e = view_.chapters[i].entry;
      // The blank at the end makes each rule apply to elements inside that chapter's body alone,
      // so one style sheet can hold the colours of all chapters.
      const std::string c = "body.chapter-" + std::to_string(i + 1) + " ";
      // The prefix is repeated after the comma because each selector of a list stands alone;
      // without it the second would colour the commands of every chapter.
      css += c + "pre.page, " + c + "pre.command { color: " + Fg(e.textFg) +
             "; background: " + Bg(e.textBg) + "; }\n";
      css += c + "pre.page em { color: " + Fg(e.emphasisFg) + "; }\n";
      css += c + ".hyper { color: " + Fg(e.hyperFg) + "; background: " + Bg(e.hyperBg) + "; }\n";
      css += c + ".status { color: " + Fg(e.statusFg) + "; background: " + Bg(e.statusBg) + "; }\n";
    }
    if (dictionary_) {
      // The definition window has no border style of its own in the block; it always gets the
      // double line in its text colour.
      css += "pre.window { color: " + Fg(dictionary_->windowFg) +
             "; background: " + Bg(dictionary_->windowBg) + "; " +
             Border(2, Fg(dictionary_->windowFg)) + " }\n";
    }
    return css;
  }

  // A reference, so the view must outlive the Site. The two functions below create a Site and use
  // it up within one expression.
  const BookView& view_;
  PageForm form_;
  std::optional<StoredDictionary> dictionary_;
  std::unordered_map<std::string, std::size_t> entry_of_word_;  // by the word in capitals
};

}  // namespace

NewFiles HtmlSite(const BookView& view) { return Site(view, PageForm::kHtml).Files(); }

NewFiles XhtmlDocuments(const BookView& view) { return Site(view, PageForm::kXhtml).Files(); }

// Gives the EPUB export the same conversion as the pages, so that a title reads alike in the
// package, the navigation and the chapters.
std::string EscapedText(std::string_view text, const platform::CodePage& page) {
  return HtmlOf(text, page);
}

// Takes the first title line that is not empty, then the first chapter's title, then "A book". The
// result is already escaped and must not be escaped again. It is not trimmed, and a line of blanks
// counts as a title, so a caller that needs visible text has to check for that.
std::string BookTitleText(const BookView& view) {
  if (view.header) {
    for (const std::string& line : view.header->titleLines) {
      if (!line.empty()) return HtmlOf(line, *view.codePage);
    }
  }
  return view.chapters.empty() ? "A book" : HtmlOf(view.chapters[0].entry.title, *view.codePage);
}

}  // namespace maker
