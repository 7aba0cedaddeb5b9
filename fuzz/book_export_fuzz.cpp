// mkbook export on any book file it would export (one without faults): the HTML site and the
// text files. Every name stays a plain file name inside the export folder, every file is
// well-formed UTF-8, the book's texts never turn into markup that runs, and every link of the
// site leads to one of its pages and to an anchor there.
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_script.h"
#include "maker/book_file.h"
#include "maker/html_export.h"
#include "maker/maker_error.h"
#include "maker/text_export.h"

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

void CheckSite(const maker::NewFiles& files) {
  const auto by_name = CheckFiles(files);
  FUZZ_CHECK(by_name.contains("index.html"));
  for (const auto& [name, page] : by_name) {
    if (!name.ends_with(".html")) continue;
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
  return 0;
}
