// book.toml written in the order an author reads it, and the files it names.
#include "maker/unpack.h"

#include <cstdio>

#include "book/record_layout.h"
#include "maker/code_page_text.h"
#include "maker/dictionary_source.h"
#include "maker/font_file.h"
#include "maker/maker_error.h"
#include "maker/manifest.h"
#include "maker/manifest_names.h"
#include "maker/new_files.h"
#include "platform/cp437.h"

namespace maker {

namespace {

// Turns a parsed book back into a manifest and the source files it names. ManifestText appends the
// top-level keys, then the header's tables, then one table per chapter, with every book text
// passing through Quoted. UnpackBook pairs that manifest with the chapter, dictionary and font
// contents and hands the whole set to WriteNewFiles in one call. The names in the manifest and on
// the files come from the same constants and the same ChapterFile, and must stay that way.
constexpr std::string_view kDictionaryFile = "dictionary.txt";
constexpr std::string_view kFontFile = "font.psf";

std::string ChapterFile(std::size_t number) {
  // 32 bytes hold the longest case: "chapter", 20 digits of a 64-bit number, ".txt" and the
  // closing zero.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "chapter%02zu.txt", number);
  return buffer;
}

// A text of the book as a TOML basic string.
std::string Quoted(std::string_view text, const platform::CodePage& page) {
  std::string out = "\"";
  for (char c : CodePageLinesToUtf8({std::string(text)}, page)) {
    if (c == '\n') break;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and fall into the
    // control character branch.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// "key = value" for each of the header's settings in one book.toml table.
void AppendHeaderSettings(std::string& out, const book::BookHeader& h, std::string_view section) {
  for (const book::HeaderField& f : book::kHeaderFields) {
    if (f.section != section) continue;
    const std::uint8_t value = h.*f.member;
    // One header byte yields two keys: values from 5 up are the same styles with a shadow. So 7 is
    // written as style 2 with shadow = true, and 2 as style 2 with shadow = false.
    if (f.words == book::Words::StyleAndShadow) {
      const bool shadow = value >= 5;
      out += std::string(f.key) + " = " +
             NameOrNumber(NamesOf(f.words), shadow ? value - 5 : value) + "\n";
      out += "shadow = " + Bool(shadow) + "\n";
    } else {
      out += std::string(f.key) + " = " + NameOrNumber(NamesOf(f.words), value) + "\n";
    }
  }
}

void AppendHeader(std::string& out, const book::BookHeader& h, const platform::CodePage& page) {
  out += "[title]\nlines = [" + Quoted(h.titleLines[0], page) + ", " + Quoted(h.titleLines[1], page) + ", " +
         Quoted(h.titleLines[2], page) + "]\n";
  // These keys belong to [title] only while no other table has been opened, so they must follow
  // the lines at once.
  AppendHeaderSettings(out, h, "title");
  for (const std::string_view section : {"screen", "menu", "help"}) {
    out += "\n[" + std::string(section) + "]\n";
    AppendHeaderSettings(out, h, section);
  }
  out += "\n[commands]\nstart = " + Quoted(h.startCommand, page) + "\nexit = " + Quoted(h.exitCommand, page) +
         "\n\n";
}

void AppendChapter(std::string& out, const book::ChapterEntry& e, std::size_t number,
                   const platform::CodePage& page) {
  // Each [[chapter]] adds one element to a TOML array, so the order of the calls is the order of
  // the chapters.
  out += "[[chapter]]\ntitle = " + Quoted(e.title, page) + "\nfile = \"" + ChapterFile(number) + "\"\n";
  for (const book::SwitchField& f : book::kSwitchFields) {
    out += std::string(f.key) + " = " + Bool(e.*f.member) + "\n";
  }
  for (const book::LookField& f : book::kLookFields) {
    out += std::string(f.key) + " = " + NameOrNumber(NamesOf(f.words), e.*f.member) + "\n";
  }
  out += "\n";
}

}  // namespace

std::string ManifestText(const BookView& view) {
  std::string out = "# The sources of a book, written back by mkbook unpack.\n";
  // The keys from here to the font stand before the first table heading; after one, TOML would
  // count them as part of that table.
  if (view.dictionary.offset != 0) out += "dictionary = \"" + std::string(kDictionaryFile) + "\"\n";
  if (view.codePage->number() != 437) {
    out += "codepage = " + std::to_string(view.codePage->number()) + "\n";
  }
  if (view.font.offset != 0) {
    out += "font = \"" + std::string(kFontFile) + "\"\n";
  } else if (view.codePage->number() != 437) {
    out += "font = false\n";  // built again, it must not gain the code page's font
  }
  out += "\n";
  // A view without a header gets no title, screen, menu, help or commands table, only its
  // chapters.
  if (view.header) AppendHeader(out, *view.header, *view.codePage);
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    AppendChapter(out, view.chapters[i].entry, i + 1, *view.codePage);
  }
  return out;
}

void UnpackBook(const BookView& view, const std::filesystem::path& dir) {
  // Everything is made first: a damaged dictionary stops the unpack before anything is written.
  NewFiles files;
  files.emplace_back(kManifestName, ManifestText(view));
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    // The number i + 1 must match the one ManifestText passes to AppendChapter, or the manifest
    // would name another chapter's text.
    files.emplace_back(ChapterFile(i + 1), CodePageLinesToUtf8(view.chapters[i].lines, *view.codePage));
  }
  if (view.dictionary.offset != 0) {
    files.emplace_back(kDictionaryFile, DecompileDictionary(view.dictionary.bytes, *view.codePage));
  }
  if (view.font.offset != 0) {
    files.emplace_back(kFontFile, PsfFromPatterns(view.font.bytes, *view.codePage));
  }
  WriteNewFiles(dir, files, "unpack");
}

}  // namespace maker
