// The settings record: each variable's values read as a table of (setting, value, record), bad
// values refused with their sentence or left at the default, and the manual page describing
// every setting of the reader with the default the code really has.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using platform::Settings;

Settings Read(const std::map<std::string, std::string>& variables) {
  // A missing name gives nullopt, and a name set to an empty text gives that empty text. The two
  // must stay apart: an empty DISPLAY counts as set, an empty NO_COLOR does not.
  return platform::ReadSettings([&](const std::string& name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
}

TEST(Settings, NothingSetGivesTheDefaults) {
  const Settings settings = Read({});
  EXPECT_EQ(settings, Settings{});
  // Comparing with a fresh record alone would pass for any default, so these lines pin the values
  // themselves.
  EXPECT_EQ(settings.heap_bytes, 512u * 1024);
  EXPECT_EQ(settings.esc_delay_ms, 200u);
  EXPECT_EQ(settings.temporary_directory, "/tmp/");
  EXPECT_TRUE(settings.problems.empty());
}

TEST(Settings, EachValueAsTheRecordHoldsIt) {
  const std::string kHeapProblem =
      "EBOOK_HEAP_KB must be a whole number of KB from 64 to 1048576, not \"";
  const struct Case {
    const char* name;
    const char* value;
    // Called on a fresh default record. A function that does nothing means the value must leave
    // the record at its defaults. The lambdas capture nothing, which lets them convert to this
    // pointer type.
    void (*expect)(Settings&);  // what the value changes in the default record
  } kCases[] = {
      {"EBOOK_HEAP_KB", "64", [](Settings& s) { s.heap_bytes = 64 * 1024; }},
      {"EBOOK_HEAP_KB", "1048576", [](Settings& s) { s.heap_bytes = std::size_t{1} << 30; }},
      {"EBOOK_HEAP_KB", "0512", [](Settings& s) { s.heap_bytes = 512 * 1024; }},
      {"EBOOK_HEAP_KB", "63",
       [](Settings& s) {
         // 63 is one below the least allowed value. The heap stays at its default and the refusal
         // shows as a sentence that names the value.
         s.problems = {
             "EBOOK_HEAP_KB must be a whole number of KB from 64 to 1048576, not "
             "\"63\"; using 512."};
       }},
      {"EBOOK_ESCDELAY_MS", "0", [](Settings& s) { s.esc_delay_ms = 0; }},
      {"EBOOK_ESCDELAY_MS", "80", [](Settings& s) { s.esc_delay_ms = 80; }},
      {"EBOOK_ESCDELAY_MS", "10000", [](Settings& s) { s.esc_delay_ms = 10000; }},
      // A wrong Esc wait is no harm worth a stop at start: the default, unsaid.
      {"EBOOK_ESCDELAY_MS", "", [](Settings&) {}},
      {"EBOOK_ESCDELAY_MS", "10001", [](Settings&) {}},
      {"EBOOK_ESCDELAY_MS", "99999999999999999999999", [](Settings&) {}},
      {"EBOOK_ESCDELAY_MS", "-5", [](Settings&) {}},
      {"EBOOK_ESCDELAY_MS", "100ms", [](Settings&) {}},
      {"EBOOK_ESCDELAY_MS", " 100", [](Settings&) {}},
      {"TMPDIR", "", [](Settings&) {}},
      {"TMPDIR", "relative/dir", [](Settings&) {}},
      {"TMPDIR", "/var/tmp", [](Settings& s) { s.temporary_directory = "/var/tmp/"; }},
      {"TMPDIR", "/run/user/1000/", [](Settings& s) { s.temporary_directory = "/run/user/1000/"; }},
      {"XDG_RUNTIME_DIR", "", [](Settings&) {}},
      {"XDG_RUNTIME_DIR", "run/user/0", [](Settings&) {}},
      {"XDG_RUNTIME_DIR", "/run/user/0", [](Settings& s) { s.runtime_directory = "/run/user/0"; }},
      {"EBOOK_SCREENSHOT", "", [](Settings&) {}},
      {"EBOOK_SCREENSHOT", "page.png", [](Settings& s) { s.screenshot_path = "page.png"; }},
      // The display and the printer settings are judged where they are used, with their words.
      {"EBOOK_DISPLAY", "neither", [](Settings& s) { s.display = "neither"; }},
      {"EBOOK_PRINTER", "|lp -d PDF", [](Settings& s) { s.printer = "|lp -d PDF"; }},
      {"EBOOK_PRINTER_CHARSET", "utf-8", [](Settings& s) { s.printer_charset = "utf-8"; }},
      {"EBOOK_BOOKMARKS", ".", [](Settings& s) { s.bookmarks = "."; }},
      {"XDG_STATE_HOME", "/home/r/.state", [](Settings& s) { s.state_home = "/home/r/.state"; }},
      {"HOME", "/home/r", [](Settings& s) { s.home = "/home/r"; }},
      {"COMSPEC", "/bin/bash", [](Settings& s) { s.comspec = "/bin/bash"; }},
      {"TERM", "vt100", [](Settings& s) { s.term = "vt100"; }},
      {"NO_COLOR", "1", [](Settings& s) { s.no_colour = true; }},
      {"NO_COLOR", "", [](Settings&) {}},
      // Set at all, even empty, as the display libraries take them.
      {"DISPLAY", "", [](Settings& s) { s.graphical_display = true; }},
      {"WAYLAND_DISPLAY", "wayland-0",
       [](Settings& s) { s.graphical_display = s.wayland_display = true; }},
      {"SDL_VIDEODRIVER", "offscreen", [](Settings& s) { s.video_driver_named = true; }},
  };
  for (const Case& c : kCases) {
    Settings expected;
    c.expect(expected);
    // The whole record is compared, so a value that also changed another setting would fail here.
    EXPECT_EQ(Read({{c.name, c.value}}), expected) << c.name << "=\"" << c.value << '"';
  }
  // 1048577 is one above the limit, the long row of nines lies far beyond it, and the empty text
  // counts as a bad number, not as unset. Each leaves the default and exactly one sentence.
  for (const char* bad : {"", "abc", "1048577", "99999999999999999999", "-1", "512K"}) {
    const Settings settings = Read({{"EBOOK_HEAP_KB", bad}});
    EXPECT_EQ(settings.heap_bytes, platform::kDefaultHeapBytes) << bad;
    // ASSERT, because the check below reads element 0, which must exist.
    ASSERT_EQ(settings.problems.size(), 1u) << bad;
    EXPECT_EQ(settings.problems[0], kHeapProblem + bad + "\"; using 512.");
  }
}

TEST(Settings, EachNameHasOneRow) {
  std::map<std::string, int> rows;
  for (const platform::SettingRow& row : platform::SettingRows()) ++rows[row.name];
  for (const auto& [name, count] : rows) EXPECT_EQ(count, 1) << name;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty names the character set.
TEST(Settings, TheLocaleIsUtf8WhenItsNameSaysSo) {
  const struct {
    std::map<std::string, std::string> variables;
    bool utf8;
  } cases[] = {
      {{}, false},
      {{{"LANG", "C.UTF-8"}}, true},
      {{{"LANG", "en_US.utf8"}}, true},
      {{{"LANG", "de_DE.UTF-8@euro"}}, true},
      {{{"LANG", "C"}}, false},
      {{{"LANG", "POSIX"}}, false},
      {{{"LANG", "de_DE.ISO-8859-1"}}, false},
      {{{"LANG", "ru_RU.KOI8-R"}}, false},
      {{{"LANG", "en_US"}}, false},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false},
      {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, true},
      {{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}, {"LC_ALL", ""}}, false},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", ""}}, true},
  };
  // An empty LC_ALL is passed over: with LC_CTYPE=C behind it the answer is no, though LANG names
  // UTF-8, and without LC_CTYPE the answer comes from LANG. A set LC_ALL=C wins over LANG=C.UTF-8.
  for (const auto& [variables, utf8] : cases) {
    std::string named;
    for (const auto& [name, value] : variables) named += name + "=" + value + " ";
    EXPECT_EQ(platform::LocaleIsUtf8(Read(variables)), utf8) << named;
  }
}

TEST(Settings, ApplyReadsOneSettingByTheSameRow) {
  Settings settings;
  EXPECT_TRUE(platform::ApplySetting(settings, "TMPDIR", "/srv"));
  EXPECT_EQ(settings.temporary_directory, "/srv/");
  // Names match by exact case. An unknown name returns false and leaves the record as it was,
  // which the last check shows.
  EXPECT_FALSE(platform::ApplySetting(settings, "tmpdir", "/x"));
  EXPECT_FALSE(platform::ApplySetting(settings, "HOSTNAME", "x"));
  EXPECT_EQ(settings.temporary_directory, "/srv/");
}

// The ENVIRONMENT section of the manual page, one paragraph per setting, as plain words: the
// font macros taken off their lines and roff's hyphens as hyphens.
std::map<std::string, std::string> ManualSettings() {
  std::ifstream page(EBOOK_MANUAL_PAGE);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. An unreadable
  // page gives an empty map, and the caller then fails on the first setting it expects to find.
  EXPECT_TRUE(page) << "cannot read " << EBOOK_MANUAL_PAGE;
  std::map<std::string, std::string> paragraphs;
  std::string line;
  bool in_section = false;
  // Points at the map entry being filled, or is null outside a paragraph. Adding entries to a
  // std::map does not move the others, so it stays valid.
  std::string* paragraph = nullptr;
  bool expect_name = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) {
      // Each heading closes the open paragraph, and a heading other than ENVIRONMENT switches
      // collecting off.
      in_section = line == ".SH ENVIRONMENT";
      paragraph = nullptr;
      continue;
    }
    if (!in_section) continue;
    if (line == ".TP") {
      expect_name = true;
      continue;
    }
    std::string words = line;
    if (words.starts_with(".")) {
      const std::size_t blank = words.find(' ');
      // A macro line keeps what follows its first blank: .B TMPDIR becomes TMPDIR. A macro alone
      // on its line becomes empty text.
      words = blank == std::string::npos ? "" : words.substr(blank + 1);
    }
    // Each pass removes one backslash, so searching from the start again comes to an end.
    for (std::size_t at; (at = words.find("\\-")) != std::string::npos;) words.replace(at, 2, "-");
    if (expect_name) {
      expect_name = false;
      std::istringstream first(words);
      std::string name;
      first >> name;
      // The line after .TP opens the paragraph, and its first word is the key. The text of that
      // line is added below as well.
      paragraph = &paragraphs[name];
    }
    // The blank joins the lines, so a phrase broken after the word default is still found as one
    // piece.
    if (paragraph != nullptr) *paragraph += words + " ";
  }
  return paragraphs;
}

TEST(Settings, TheManualPageDescribesEachSettingWithItsDefault) {
  const std::map<std::string, std::string> manual = ManualSettings();
  for (const platform::SettingRow& row : platform::SettingRows()) {
    const auto described = manual.find(row.name);
    if (!row.described) {
      EXPECT_EQ(described, manual.end()) << row.name << " is described but its row says not";
      continue;
    }
    ASSERT_NE(described, manual.end()) << "ebook.1 does not describe " << row.name;
    // Rows without a default to state need a description and nothing more.
    if (row.manual_default == nullptr) continue;
    EXPECT_NE(described->second.find(std::string("default ") + row.manual_default),
              std::string::npos)
        << "ebook.1 should say " << row.name << " has the default " << row.manual_default << ": "
        << described->second;
    // The stated default, read as a value, is the default the record starts with.
    Settings from_manual;
    // The row's own reader parses the text the page must quote. If the manual default and the
    // record's default drift apart, the two records differ.
    row.read(from_manual, row.manual_default);
    EXPECT_EQ(from_manual, Settings{}) << row.name << " read as " << row.manual_default;
  }
}

}  // namespace
