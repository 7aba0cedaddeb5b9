// book.toml read into a BookSource: every key checked against its table's words, every value
// against its range, every mistake named with its line and column.
#include "maker/manifest.h"

#include <toml++/toml.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "book/record_layout.h"
#include "maker/chapter_warnings.h"
#include "maker/code_page_text.h"
#include "maker/dictionary_source.h"
#include "maker/error_list.h"
#include "maker/font_file.h"
#include "maker/manifest_names.h"
#include "maker/source_file.h"
#include "platform/builtin_font.h"
#include "platform/visible_text.h"

namespace maker {

namespace {

// Turns the parsed TOML tree of a manifest into a BookSource through one call of Read. The code
// page is settled first because titles, chapters, dictionary and font all go through it; the
// chapter defaults come before the chapters that copy them, and the dictionary before the chapter
// warnings that use its words. Helpers report a bad value by throwing from Fail, and the Try
// around each step keeps that from stopping the others. Read can therefore return a half-filled
// book, and the caller has to check the error list before using it. The notes and errors are the
// caller's and must outlive the reader.
class ManifestReader {
 public:
  ManifestReader(std::filesystem::path manifest_path, SourceNotes& notes, ErrorList& errors)
      : path_(std::move(manifest_path)),
        dir_(path_.parent_path()),
        notes_(notes),
        errors_(errors) {}

  // Each setting, chapter and file is read on its own: a mistake is added to the errors and the
  // reading goes on, so one build names every mistake of the sources.
  BookSource Read(const toml::table& root) {
    BookSource book;
    CheckKeys(root, "",
              {"codepage", "dictionary", "font", "title", "screen", "menu", "help", "commands",
               "chapter_defaults", "chapter"});
    // Has to come before any text is converted. If the value is refused, code_page_ keeps its
    // earlier page and the rest is still checked against that one.
    errors_.Try([&] { ReadCodePage(root); });
    for (const std::string_view section : {"title", "screen", "menu", "help"}) {
      errors_.Try([&] {
        if (const toml::table* t = SubTable(root, section)) ReadHeaderTable(*t, section, book);
      });
    }
    errors_.Try([&] {
      if (const toml::table* t = SubTable(root, "commands")) {
        CheckKeys(*t, "commands", {"start", "exit"});
        // A Try of its own inside the table's Try, so a bad start command does not hide a bad exit
        // command.
        errors_.Try([&] { Text(*t, "start", kMaxHeaderText, book.startCommand); });
        errors_.Try([&] { Text(*t, "exit", kMaxHeaderText, book.exitCommand); });
      }
    });
    ChapterSource defaults;
    errors_.Try([&] {
      if (const toml::table* t = SubTable(root, "chapter_defaults")) {
        ReadChapterSettings(*t, "chapter_defaults", defaults);
      }
    });
    errors_.Try([&] { ReadChapters(root, defaults, book); });
    // Stays empty when no dictionary is named or compiling it failed, which is different from a
    // dictionary with no words: the first passes a null pointer to ChapterWarnings, the second an
    // empty list.
    std::optional<std::vector<std::string>> words;
    errors_.Try([&] {
      if (const toml::node* name = root.get("dictionary")) {
        const std::filesystem::path file = dir_ / FileName(*name);
        book.dictionary =
            CompileDictionary(ReadNamedFile(*name, file, kDictionarySourceLimit),
                              platform::VisibleText(file.string()), &notes_.warnings, *code_page_);
        words = DictionaryWords(book.dictionary);
        if (words->empty()) {
          Warn(*name, platform::VisibleText(file.string()) +
                          " holds no words, so no hyperword can be looked up");
        }
      }
    });
    // Runs over chapters that had errors too, since ReadChapters stores those as well.
    for (const ChapterSource& chapter : book.chapters) {
      for (std::string& warning :
           ChapterWarnings(chapter.lines, chapter.file, words ? &*words : nullptr)) {
        notes_.warnings.push_back(std::move(warning));
      }
    }
    errors_.Try([&] {
      const toml::node* name = root.get("font");
      // Only false is special here. font = true goes on to FileName, which refuses it as not being
      // a file name.
      if (name != nullptr && name->is_boolean() && !name->as_boolean()->get()) {
        // font = false: no font at all, the PC's own shows the book.
      } else if (name != nullptr) {
        const std::filesystem::path file = dir_ / FileName(*name);
        FontFile font = ReadFontFile(ReadNamedFile(*name, file, kFontFileLimit), *code_page_);
        if (!font.refusal.empty())
          Fail(*name, platform::VisibleText(file.string()) + " is " + font.refusal);
        if (!font.unmapped.empty()) {
          Warn(*name,
               platform::VisibleText(file.string()) + UnmappedNote(font.unmapped, *code_page_));
        }
        // Reached only when the font was not refused, since Fail throws; unmapped characters cost
        // a warning but the font is still used.
        book.font = std::move(font.patterns);
      } else if (code_page_->number() != 437) {
        // A PC of another country drew with a font of its code page: the book carries one.
        const platform::FontPatterns& built_in = platform::BuiltInFont(*code_page_);
        book.font.assign(built_in.begin(), built_in.end());
      }
    });
    return book;
  }

 private:
  // codepage = N: the DOS code page the texts are stored in (437 when not given).
  void ReadCodePage(const toml::table& root) {
    const toml::node* node = root.get("codepage");
    if (node == nullptr) return;
    // The clamp comes before the narrowing to int. Without it 4294967733, which is 2^32 + 437,
    // would typically shrink to 437 and pass as a known page; clamped, it is looked up as 100000.
    const platform::CodePage* page =
        node->is_integer() ? platform::FindCodePage(static_cast<int>(std::clamp<std::int64_t>(
                                 node->as_integer()->get(), -1, 100000)))
                           : nullptr;
    if (page == nullptr) {
      Fail(*node, "codepage must be one of " + platform::KnownCodePageList());
    }
    code_page_ = page;
  }

  // Leaves by exception every time, so callers go on using a checked pointer after it without an
  // else. The nearest enclosing Try decides how much of the reading is skipped.
  [[noreturn]] void Fail(const toml::node& node, const std::string& message) const {
    throw MakerError(Place(node) + ": " + message);
  }

  // A file named at node, recorded as read; a failure names the manifest's line.
  std::string ReadNamedFile(const toml::node& node, const std::filesystem::path& file,
                            const SizeLimit& limit) const {
    // Recorded before the read is tried, so a file that fails to open is in the list as well.
    notes_.filesRead.push_back(file);
    try {
      return ReadWholeFile(file, limit);
    } catch (const MakerError& e) {
      // Puts the place of the naming value in front of the reader's own reason, since that reason
      // alone would not say which manifest entry asked for the file.
      Fail(node, e.what());
    }
  }

  void Warn(const toml::node& node, const std::string& message) const {
    notes_.warnings.push_back(Place(node) + ": " + message);
  }

  // The position is that of the value; CheckKeys builds its own from the key, because there the
  // key is the mistake.
  std::string Place(const toml::node& node) const {
    const toml::source_position begin = node.source().begin;
    return platform::VisibleText(path_.string()) + ":" + std::to_string(begin.line) + ":" +
           std::to_string(begin.column);
  }

  // Adds to the list instead of throwing, so several unknown keys in one table are all reported
  // and the known ones are still read.
  void CheckKeys(const toml::table& table, std::string_view table_name,
                 const std::vector<std::string_view>& allowed) const {
    for (auto&& [key, value] : table) {
      bool known = false;
      for (std::string_view word : allowed) known = known || key.str() == word;
      if (!known) {
        const toml::source_position begin = key.source().begin;
        errors_.Add(platform::VisibleText(path_.string()) + ":" + std::to_string(begin.line) + ":" +
                    std::to_string(begin.column) + ": unknown key \"" + Quoted(key.str()) + "\"" +
                    (table_name.empty() ? std::string() : " in [" + std::string(table_name) + "]"));
      }
    }
  }

  // A key is echoed as far as a reader can take it in: a runaway one (a file pasted in) is cut.
  static std::string Quoted(std::string_view key) {
    constexpr std::size_t kLongestShown = 40;
    if (key.size() <= kLongestShown) return platform::VisibleText(key);
    return platform::VisibleText(key.substr(0, kLongestShown)) + "... (" +
           std::to_string(key.size()) + " characters)";
  }

  // Null means the key is absent, which callers take as nothing to do; a key of another type
  // throws.
  const toml::table* SubTable(const toml::table& parent, std::string_view key) const {
    const toml::node* node = parent.get(key);
    if (!node) return nullptr;
    if (!node->is_table()) Fail(*node, "\"" + std::string(key) + "\" must be a table");
    return node->as_table();
  }

  // An empty name is refused because joining it to dir_ would give the directory itself. An
  // absolute name replaces dir_ when joined.
  std::string FileName(const toml::node& node) const {
    if (!node.is_string() || node.as_string()->get().empty()) Fail(node, "expected a file name");
    return node.as_string()->get();
  }

  // A number from 0 to max, or one of names.
  void Number(const toml::table& table, std::string_view key, NameList names, std::uint8_t max,
              std::uint8_t& out) const {
    const toml::node* node = table.get(key);
    // A missing key leaves out as it was. This is how built-in values and chapter defaults come
    // through.
    if (!node) return;
    if (node->is_integer()) {
      const std::int64_t value = node->as_integer()->get();
      // Checked at 64 bits before the cast: 256 cast straight to a byte would be stored as 0.
      if (value < 0 || value > max) {
        Fail(*node, std::string(key) + " must be from 0 to " + std::to_string(max));
      }
      out = static_cast<std::uint8_t>(value);
      return;
    }
    if (node->is_string() && !names.empty()) {
      if (const auto value = NumberOfName(names, node->as_string()->get());
          value && *value <= max) {
        out = *value;
        return;
      }
    }
    std::string words;
    // A name's index is taken as its number, so stopping at max lists only names that would be
    // accepted: with max 2 at most the first three are shown.
    for (std::size_t i = 0; i < names.size() && i <= max; ++i) {
      words += (i ? ", " : "") + std::string(names[i]);
    }
    Fail(*node, std::string(key) + " must be " + (words.empty() ? "" : "one of " + words + " or ") +
                    "a number from 0 to " + std::to_string(max));
  }

  void Flag(const toml::table& table, std::string_view key, bool& out) const {
    const toml::node* node = table.get(key);
    if (!node) return;
    if (!node->is_boolean()) Fail(*node, std::string(key) + " must be true or false");
    out = node->as_boolean()->get();
  }

  std::string TextOf(const toml::node& node, std::string_view key, std::size_t capacity) const {
    if (!node.is_string()) Fail(node, std::string(key) + " must be a text in quotes");
    // Converted before it is measured, so the capacity counts stored bytes: an é takes two bytes
    // in UTF-8 but one in code page 437.
    std::string text = Utf8ToCodePage(node.as_string()->get(), Place(node), *code_page_);
    if (text.size() > capacity) {
      Fail(node, std::string(key) + " is " + std::to_string(text.size()) +
                     " characters long; at most " + std::to_string(capacity) + " fit");
    }
    return text;
  }

  void Text(const toml::table& table, std::string_view key, std::size_t capacity,
            std::string& out) const {
    // TextOf throws before the assignment, so a refused text leaves out unchanged.
    if (const toml::node* node = table.get(key)) out = TextOf(*node, key, capacity);
  }

  // One of the header's tables: its keys and settings as the layout table lists them.
  void ReadHeaderTable(const toml::table& t, std::string_view section, BookSource& book) const {
    std::vector<std::string_view> keys;
    // These two are read by name in ReadTitleLines and ReadStyleAndShadow, so they are allowed
    // here by hand; the other keys come from the layout table.
    if (section == "title") keys = {"lines", "shadow"};
    for (const book::HeaderField& f : book::kHeaderFields) {
      if (f.section == section) keys.push_back(f.key);
    }
    CheckKeys(t, section, keys);
    if (section == "title") errors_.Try([&] { ReadTitleLines(t, book); });
    for (const book::HeaderField& f : book::kHeaderFields) {
      if (f.section != section) continue;
      errors_.Try([&] {
        if (f.words == book::Words::StyleAndShadow) {
          ReadStyleAndShadow(t, f, book);
        } else if (f.words == book::Words::Character) {
          ReadCharacter(t, f, book);
        } else {
          // The layout entry carries a pointer to the BookSource member it fills, so a plain new
          // setting needs an entry there and no code here.
          Number(t, f.key, NamesOf(f.words), f.limit, book.*f.member);
        }
      });
    }
  }

  void ReadTitleLines(const toml::table& t, BookSource& book) const {
    const toml::node* node = t.get("lines");
    if (!node) return;
    const toml::array* lines = node->as_array();
    // The limit also keeps the index into titleLines within 0 to 2. With fewer texts the remaining
    // lines keep what they held.
    if (!lines || lines->size() > 3) Fail(*node, "lines must be a list of up to 3 texts");
    for (std::size_t i = 0; i < lines->size(); ++i) {
      errors_.Try(
          [&] { book.titleLines[i] = TextOf(*lines->get(i), "a title line", kMaxHeaderText); });
    }
  }

  // Stored as one number: the border style, plus 5 when the box has a shadow.
  void ReadStyleAndShadow(const toml::table& t, const book::HeaderField& f,
                          BookSource& book) const {
    std::uint8_t& stored = book.*f.member;
    const bool stored_shadow = stored >= 5;
    // The stored byte is split first so that a manifest giving only one of the two keys keeps the
    // other: 7 is style 2 with a shadow, and shadow = false alone turns it into 2.
    std::uint8_t style = stored_shadow ? stored - 5 : stored;
    bool shadow = stored_shadow;
    // Read before the style, because the style's upper limit depends on it.
    Flag(t, "shadow", shadow);
    // With a shadow the limit is 250, since 250 + 5 = 255 is the largest value a byte holds; 251
    // would wrap to 0.
    Number(t, f.key, BorderStyleNames(), shadow ? 250 : f.limit, style);
    stored = static_cast<std::uint8_t>(shadow ? style + 5 : style);
  }

  // One character in quotes, or its code.
  void ReadCharacter(const toml::table& t, const book::HeaderField& f, BookSource& book) const {
    const toml::node* node = t.get(f.key);
    if (!node) return;
    if (node->is_string()) {
      const std::string ch = TextOf(*node, f.key, 1);
      // TextOf has already refused anything longer than one, so this catches the empty text.
      if (ch.size() != 1) Fail(*node, std::string(f.key) + " must be one character");
      // The cast keeps codes above 127 as 128 to 255 even where char is signed.
      book.*f.member = static_cast<std::uint8_t>(ch[0]);
    } else {
      Number(t, f.key, {}, f.limit, book.*f.member);
    }
  }

  void ReadChapterSettings(const toml::table& t, std::string_view table_name,
                           ChapterSource& chapter) const {
    std::vector<std::string_view> keys;
    // Allowed only in [[chapter]], where ReadChapters reads them; in chapter_defaults they are
    // reported as unknown keys.
    if (table_name == "chapter") keys = {"title", "file"};
    for (const book::SwitchField& f : book::kSwitchFields) keys.push_back(f.key);
    for (const book::LookField& f : book::kLookFields) keys.push_back(f.key);
    CheckKeys(t, table_name, keys);
    for (const book::SwitchField& f : book::kSwitchFields) {
      errors_.Try([&] { Flag(t, f.key, chapter.*f.member); });
    }
    for (const book::LookField& f : book::kLookFields) {
      errors_.Try([&] { Number(t, f.key, NamesOf(f.words), f.limit, chapter.*f.member); });
    }
  }

  void ReadChapters(const toml::table& root, const ChapterSource& defaults,
                    BookSource& book) const {
    const toml::node* node = root.get("chapter");
    // There is no node to point at, so the message names the manifest without a line.
    if (!node)
      throw MakerError(platform::VisibleText(path_.string()) + ": the book has no [[chapter]]");
    const toml::array* chapters = node->as_array();
    // An empty list is refused here too, as toml++ does not count it as an array of tables. Past
    // this check as_table below cannot be null.
    if (!chapters || !chapters->is_array_of_tables()) {
      Fail(*node, "chapters are written as [[chapter]] tables");
    }
    if (chapters->size() > kMaxChapters) {
      // Points at the first chapter over the limit, which exists because the size is greater.
      // Added, not thrown, so the chapters are still read and checked.
      errors_.Add(Place(*chapters->get(kMaxChapters)) + ": the book has " +
                  std::to_string(chapters->size()) + " chapters; at most " +
                  std::to_string(kMaxChapters) + " fit");
    }
    for (const toml::node& element : *chapters) {
      const toml::table& t = *element.as_table();
      // Starts as a copy of the defaults, so only the keys the chapter itself gives replace them.
      ChapterSource chapter = defaults;
      ReadChapterSettings(t, "chapter", chapter);
      errors_.Try([&] {
        const toml::node* title = t.get("title");
        if (!title) Fail(t, "the chapter has no title");
        chapter.title = TextOf(*title, "title", kMaxChapterTitle);
      });
      errors_.Try([&] {
        const toml::node* file = t.get("file");
        if (!file) Fail(t, "the chapter has no file");
        const std::filesystem::path text_path = dir_ / FileName(*file);
        chapter.file = platform::VisibleText(text_path.string());
        chapter.lines = Utf8ToCodePageLines(ReadNamedFile(*file, text_path, kChapterTextLimit),
                                            chapter.file, &errors_, *code_page_);
        if (chapter.lines.empty()) {
          Warn(*file, chapter.file + " is empty: the chapter shows no text");
        }
        // The chapter is not stored yet, so size + 1 is its number counted from 1. A file that
        // could not be read has already left this step, and its text is not checked.
        CheckChapter(chapter, book.chapters.size() + 1, errors_);
      });
      // Stored even after a mistake, which keeps the numbers of the chapters after it right.
      book.chapters.push_back(std::move(chapter));
    }
  }

  std::filesystem::path path_;
  std::filesystem::path dir_;
  SourceNotes& notes_;
  ErrorList& errors_;
  const platform::CodePage* code_page_ = &platform::CodePage437();
};

}  // namespace

BookSource ParseManifest(std::string_view toml_text, const std::filesystem::path& manifest_path,
                         SourceNotes* notes) {
  toml::table root;
  try {
    // A syntax error ends the reading at once and is the only one reported, since there is no tree
    // to go through.
    root = toml::parse(toml_text, manifest_path.string());
  } catch (const toml::parse_error& error) {
    const toml::source_position begin = error.source().begin;
    throw MakerError(platform::VisibleText(manifest_path.string()) + ":" +
                     std::to_string(begin.line) + ":" + std::to_string(begin.column) + ": " +
                     platform::VisibleText(error.description()));
  }
  // Stands in when the caller wants no notes, so the reader can hold a reference without testing
  // for null.
  SourceNotes ignored;
  ErrorList errors;
  BookSource book = ManifestReader(manifest_path, notes ? *notes : ignored, errors).Read(root);
  // Has to stand before the return: after any collected mistake the book may be incomplete. Notes
  // gathered so far stay with the caller even when this throws.
  errors.ThrowIfAny();
  return book;
}

BookSource ReadBookDirectory(const std::filesystem::path& dir, SourceNotes* notes) {
  const std::filesystem::path manifest = dir / kManifestName;
  // ParseManifest records only the files the manifest names, so the manifest itself is added here,
  // before the read that may throw.
  if (notes) notes->filesRead.push_back(manifest);
  return ParseManifest(ReadWholeFile(manifest, kManifestLimit), manifest, notes);
}

}  // namespace maker
