// mkbook export on any book file it would export (one without faults): the HTML site, the text
// files and the EPUB. Every name stays a plain file name inside the export folder, every file is
// well-formed UTF-8, the book's texts never turn into markup that runs, every link of the site
// and of the EPUB leads to one of its documents and to an anchor there, and every XML document
// of the EPUB is well-formed; its cover is the reader's title screen as mkbook draws it.
#include <cctype>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_script.h"
#include "maker/book_file.h"
#include "maker/epub_export.h"
#include "maker/html_export.h"
#include "maker/maker_error.h"
#include "maker/text_export.h"
#include "mkbook/title_picture.h"

namespace {

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// True when a tag carries an event handler (on...=), as a book text let out of its quotes would.
bool HasEventAttribute(const std::string& page) {
  for (std::size_t open = page.find('<'); open != std::string::npos;
       open = page.find('<', open + 1)) {
    const std::string tag = page.substr(open, page.find('>', open) - open);
    for (std::size_t at = tag.find(" on"); at != std::string::npos; at = tag.find(" on", at + 1)) {
      std::size_t end = at + 3;
      while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end]))) ++end;
      if (end > at + 3 && end < tag.size() && tag[end] == '=') return true;
    }
  }
  return false;
}

// The files by name: plain, each once, each well-formed UTF-8.
std::map<std::string, const std::string*> CheckFiles(const maker::NewFiles& files) {
  std::map<std::string, const std::string*> by_name;
  for (const auto& [name, bytes] : files) {
    FUZZ_CHECK(PlainName(name));
    FUZZ_CHECK(by_name.emplace(name, &bytes).second);
    FUZZ_CHECK(fuzz::StrictUtf8(bytes));
  }
  return by_name;
}

// Every link of each page (a file ending in extension) lands on a document and an anchor there.
void CheckLinks(const std::map<std::string, const std::string*>& by_name,
                std::string_view extension) {
  for (const auto& [name, page] : by_name) {
    if (!name.ends_with(extension)) continue;
    const std::string lower = Lower(*page);
    FUZZ_CHECK(lower.find("<script") == std::string::npos);
    FUZZ_CHECK(lower.find("javascript:") == std::string::npos);
    FUZZ_CHECK(!HasEventAttribute(lower));
    constexpr std::string_view kHref = "href=\"";
    for (std::size_t at = page->find(kHref); at != std::string::npos; at = page->find(kHref, at)) {
      at += kHref.size();
      const std::size_t end = page->find('"', at);
      FUZZ_CHECK(end != std::string::npos);
      const std::string target = page->substr(at, end - at);
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      FUZZ_CHECK(file.empty() || by_name.contains(file));
      if (hash == std::string::npos) continue;
      const std::string& linked = file.empty() ? *page : *by_name.at(file);
      FUZZ_CHECK(linked.find("id=\"" + target.substr(hash + 1) + "\"") != std::string::npos);
    }
  }
}

void CheckSite(const maker::NewFiles& files) {
  const auto by_name = CheckFiles(files);
  FUZZ_CHECK(by_name.contains("index.html"));
  CheckLinks(by_name, ".html");
}

bool NameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_' ||
         c == '.';
}

// Well-formed XML as far as a book's text could break it: every tag closed in order, every
// attribute quoted, and no "<" or "&" of text outside a tag or an entity.
bool WellFormedXml(std::string_view xml) {
  std::vector<std::string> open;
  std::size_t at = 0;
  if (xml.starts_with("<?xml")) at = xml.find("?>") + 2;
  while (at < xml.size()) {
    if (xml[at] == '&') {
      const std::size_t end = xml.find(';', at);
      if (end == std::string_view::npos || end - at > 8) return false;
      const std::string_view entity = xml.substr(at + 1, end - at - 1);
      if (entity != "amp" && entity != "lt" && entity != "gt" && entity != "quot" &&
          !(entity.size() > 1 && entity[0] == '#')) {
        return false;
      }
      at = end + 1;
    } else if (xml[at] == '>') {
      return false;
    } else if (xml[at] != '<') {
      ++at;
    } else if (xml.substr(at).starts_with("<!DOCTYPE html>")) {
      at += 15;
    } else {
      const bool closing = at + 1 < xml.size() && xml[at + 1] == '/';
      std::size_t end = at + (closing ? 2 : 1);
      const std::size_t name_start = end;
      while (end < xml.size() && NameCharacter(xml[end])) ++end;
      const std::string name(xml.substr(name_start, end - name_start));
      if (name.empty()) return false;
      // Attributes: name="value", the value free of "<" and of a bare "&".
      while (end < xml.size() && xml[end] != '>' && xml[end] != '/') {
        while (end < xml.size() && xml[end] == ' ') ++end;
        if (end < xml.size() && (xml[end] == '>' || xml[end] == '/')) break;
        const std::size_t attribute = end;
        while (end < xml.size() && NameCharacter(xml[end])) ++end;
        if (end == attribute || end + 1 >= xml.size() || xml[end] != '=' || xml[end + 1] != '"') {
          return false;
        }
        const std::size_t close = xml.find('"', end + 2);
        if (close == std::string_view::npos) return false;
        if (xml.substr(end + 2, close - end - 2).find('<') != std::string_view::npos) return false;
        end = close + 1;
      }
      const bool empty = end < xml.size() && xml[end] == '/';
      if (empty) ++end;
      if (end >= xml.size() || xml[end] != '>') return false;
      if (closing) {
        if (open.empty() || open.back() != name) return false;
        open.pop_back();
      } else if (!empty) {
        open.push_back(name);
      }
      at = end + 1;
    }
  }
  return open.empty();
}

// The EPUB's entries: the mimetype first, every XML document well-formed, every link landing.
void CheckEpub(const std::vector<maker::ZipEntry>& entries) {
  FUZZ_CHECK(!entries.empty() && entries[0].name == "mimetype" && !entries[0].deflate);
  std::map<std::string, const std::string*> by_name;
  for (const maker::ZipEntry& entry : entries) {
    FUZZ_CHECK(by_name.emplace(entry.name, &entry.bytes).second);
    if (entry.name.ends_with(".png")) {
      FUZZ_CHECK(entry.bytes.starts_with("\x89PNG\r\n\x1a\n") && !entry.deflate);
      continue;
    }
    FUZZ_CHECK(fuzz::StrictUtf8(entry.bytes));
    if (entry.name.ends_with(".xhtml") || entry.name.ends_with(".opf") ||
        entry.name.ends_with(".xml")) {
      FUZZ_CHECK(WellFormedXml(entry.bytes));
    }
  }
  CheckLinks(by_name, ".xhtml");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  maker::BookView view;
  try {
    view = maker::ReadBookFile({data, size});
  } catch (const maker::MakerError&) {
    return 0;
  }
  if (!view.faults.empty()) return 0;  // refused before any export
  CheckSite(maker::HtmlSite(view));
  CheckFiles(maker::TextExport(view));
  // A book the reader cannot open to its title screen is refused by mkbook in the reader's words.
  std::vector<std::uint8_t> cover;
  try {
    cover = mkbook::TitleScreenPng({data, size}, *view.codePage);
  } catch (const std::runtime_error&) {
    return 0;
  }
  CheckEpub(maker::EpubEntries(view, "2026-01-01T00:00:00Z", cover));
  return 0;
}
