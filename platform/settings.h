// Every setting the programs take from their environment, read once at start into one plain
// record that is passed to whoever uses it. Nothing else reads the environment.
//
// A new setting is a field of Settings (its default as the field's initializer), one row of
// kSettingRows in settings.cpp (its name, the default as the manual states it, and how a value
// is read), and its paragraph in docs/ebook.1: the settings test checks the page against the
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::size_t kDefaultHeapBytes = 512 * 1024;
inline constexpr std::uint64_t kDefaultEscDelayMs = 200;

struct Settings {
  std::size_t heap_bytes = kDefaultHeapBytes;        // EBOOK_HEAP_KB
  std::optional<std::string> display;                // EBOOK_DISPLAY, judged by the display choice
  std::optional<std::string> screenshot_path;        // EBOOK_SCREENSHOT; an empty one is none
  std::uint64_t esc_delay_ms = kDefaultEscDelayMs;   // EBOOK_ESCDELAY_MS
  std::optional<std::string> code_page;              // EBOOK_CODEPAGE; a bad one ends the program
  std::optional<std::string> printer;                // EBOOK_PRINTER, judged by the printer
  std::optional<std::string> printer_charset;        // EBOOK_PRINTER_CHARSET
  std::optional<std::string> comspec;                // COMSPEC
  std::optional<std::string> bookmarks;              // EBOOK_BOOKMARKS: every place's directory
  std::optional<std::string> state_home;             // XDG_STATE_HOME: the places' store
  std::optional<std::string> home;                   // HOME: the store without XDG_STATE_HOME
  std::string temporary_directory = "/tmp/";         // TMPDIR; always ends with "/"
  std::optional<std::string> runtime_directory;      // XDG_RUNTIME_DIR: the user's own files
  std::optional<std::string> term;                   // TERM, named when the terminal is unusable
  std::optional<std::string> lc_all;                 // LC_ALL, LC_CTYPE and LANG: the locale,
  std::optional<std::string> lc_ctype;               // whose character set the terminal and
  std::optional<std::string> lang;                   // the messages are sent in
  bool no_colour = false;                            // NO_COLOR is set and not empty
  bool graphical_display = false;                    // DISPLAY or WAYLAND_DISPLAY is set
  bool wayland_display = false;                      // WAYLAND_DISPLAY is set
  bool video_driver_named = false;                   // SDL_VIDEODRIVER is set
  // What was wrong with a setting, one sentence each, for the reader to see before the screen
  // is taken; the setting's default is used instead.
  std::vector<std::string> problems;

  bool operator==(const Settings&) const = default;
};

struct SettingRow {
  const char* name;
  // The reader's own settings are described in the manual page; the system's common variables
  // it only consults (TERM, HOME, DISPLAY...) are not.
  bool described;
  // The default as the manual states it ("default TEXT"), read as a value gives the field's
  // initial value; nullptr where the manual states none.
  const char* manual_default;
  void (*read)(Settings& settings, std::string_view value);
};

// The settings the programs read, one row each.
std::span<const SettingRow> SettingRows();

// A variable's value, or none when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The settings from the given variables; ReadSettingsFromEnvironment reads the process's own.
Settings ReadSettings(const VariableLookup& lookup);
Settings ReadSettingsFromEnvironment();
// The locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is set and
// not empty names one (C.UTF-8, en_US.utf8). Without any, the locale is C, whose character set
// is ASCII. The name decides, not the system's locale files: a UTF-8 locale that is not
// installed still tells how the terminal shows characters.
bool LocaleIsUtf8(const Settings& settings);

// One setting read into settings as ReadSettings reads it (names are case-sensitive); false
// for a name that is not a setting.
bool ApplySetting(Settings& settings, const std::string& name, std::string_view value);

}  // namespace platform
