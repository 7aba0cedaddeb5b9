// The table of settings and the one place that reads the process environment.
#include "platform/settings.h"

#include <cstdlib>

#include "platform/visible_text.h"

namespace platform {
namespace {

constexpr std::size_t kFewestHeapKb = 64;
constexpr std::size_t kMostHeapKb = 1024 * 1024;
constexpr std::uint64_t kLongestEscDelayMs = 10'000;

// A whole decimal number up to `most`, digits only; none for anything else.
std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t most) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > most) return std::nullopt;
  }
  return value;
}

void ReadHeapKb(Settings& settings, std::string_view value) {
  const auto kb = WholeNumber(value, kMostHeapKb);
  if (kb && *kb >= kFewestHeapKb) {
    settings.heap_bytes = static_cast<std::size_t>(*kb) * 1024;
    return;
  }
  settings.heap_bytes = kDefaultHeapBytes;
  settings.problems.push_back("EBOOK_HEAP_KB must be a whole number of KB from " +
                              std::to_string(kFewestHeapKb) + " to " + std::to_string(kMostHeapKb) +
                              ", not \"" + VisibleText(value) + "\"; using " +
                              std::to_string(kDefaultHeapBytes / 1024) + ".");
}

// Anything but a number of milliseconds up to the longest wait leaves the default, unsaid: a
// wrong wait only makes Esc slower or Alt keys rarer.
void ReadEscDelay(Settings& settings, std::string_view value) {
  settings.esc_delay_ms = WholeNumber(value, kLongestEscDelayMs).value_or(kDefaultEscDelayMs);
}

// Only an absolute directory is taken: a relative one would move with the current directory.
void ReadTemporaryDirectory(Settings& settings, std::string_view value) {
  std::string directory = value.starts_with('/') ? std::string(value) : "/tmp";
  if (directory.back() != '/') directory += '/';
  settings.temporary_directory = directory;
}

// The user's runtime directory as the desktop session names it; only an absolute one is taken,
// and an empty one is none, as the desktop's base directory rules say.
void ReadRuntimeDirectory(Settings& settings, std::string_view value) {
  if (value.starts_with('/')) settings.runtime_directory = std::string(value);
}

// name, described in the manual, the manual's default, how a value is read
constexpr SettingRow kSettingRows[] = {
    {"EBOOK_HEAP_KB", true, "512", ReadHeapKb},
    {"EBOOK_DISPLAY", true, nullptr, [](Settings& s, std::string_view v) { s.display = v; }},
    {"EBOOK_SCREENSHOT", true, nullptr,
     [](Settings& s, std::string_view v) {
       s.screenshot_path = v.empty() ? std::nullopt : std::optional<std::string>(v);
     }},
    {"EBOOK_ESCDELAY_MS", true, "200", ReadEscDelay},
    {"EBOOK_CODEPAGE", true, nullptr, [](Settings& s, std::string_view v) { s.code_page = v; }},
    {"EBOOK_PRINTER", true, nullptr, [](Settings& s, std::string_view v) { s.printer = v; }},
    {"EBOOK_PRINTER_CHARSET", true, nullptr,
     [](Settings& s, std::string_view v) { s.printer_charset = v; }},
    {"COMSPEC", true, nullptr, [](Settings& s, std::string_view v) { s.comspec = v; }},
    {"EBOOK_BOOKMARKS", true, nullptr, [](Settings& s, std::string_view v) { s.bookmarks = v; }},
    {"XDG_STATE_HOME", true, nullptr, [](Settings& s, std::string_view v) { s.state_home = v; }},
    {"HOME", false, nullptr, [](Settings& s, std::string_view v) { s.home = v; }},
    {"TMPDIR", true, "/tmp", ReadTemporaryDirectory},
    {"XDG_RUNTIME_DIR", true, nullptr, ReadRuntimeDirectory},
    {"NO_COLOR", true, nullptr, [](Settings& s, std::string_view v) { s.no_colour = !v.empty(); }},
    {"TERM", false, nullptr, [](Settings& s, std::string_view v) { s.term = v; }},
    {"LC_ALL", false, nullptr, [](Settings& s, std::string_view v) { s.lc_all = v; }},
    {"LC_CTYPE", false, nullptr, [](Settings& s, std::string_view v) { s.lc_ctype = v; }},
    {"LANG", false, nullptr, [](Settings& s, std::string_view v) { s.lang = v; }},
    {"DISPLAY", false, nullptr, [](Settings& s, std::string_view) { s.graphical_display = true; }},
    {"WAYLAND_DISPLAY", false, nullptr,
     [](Settings& s, std::string_view) { s.graphical_display = s.wayland_display = true; }},
    {"SDL_VIDEODRIVER", false, nullptr,
     [](Settings& s, std::string_view) { s.video_driver_named = true; }},
};

}  // namespace

std::span<const SettingRow> SettingRows() { return kSettingRows; }

Settings ReadSettings(const VariableLookup& lookup) {
  Settings settings;
  for (const SettingRow& row : kSettingRows) {
    if (const std::optional<std::string> value = lookup(row.name)) row.read(settings, *value);
  }
  return settings;
}

Settings ReadSettingsFromEnvironment() {
  return ReadSettings([](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  });
}

bool LocaleIsUtf8(const Settings& settings) {
  std::string_view name;
  for (const auto* variable : {&settings.lc_all, &settings.lc_ctype, &settings.lang}) {
    if (*variable && !(*variable)->empty()) {
      name = **variable;
      break;
    }
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string codeset;  // "UTF-8", "utf8" and "UTF8" are one
  for (const char c : name.substr(dot + 1, name.find('@', dot) - dot - 1)) {
    if (c != '-' && c != '_')
      codeset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return codeset == "utf8";
}

bool ApplySetting(Settings& settings, const std::string& name, std::string_view value) {
  for (const SettingRow& row : kSettingRows) {
    if (name == row.name) {
      row.read(settings, value);
      return true;
    }
  }
  return false;
}

}  // namespace platform
