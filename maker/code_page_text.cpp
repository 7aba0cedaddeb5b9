// UTF-8 decoding with positions, and the mapping through the code page's table.
#include "maker/code_page_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "maker/error_list.h"
#include "maker/maker_error.h"
#include "maker/text_encoder.h"
#include "platform/cp437.h"

namespace maker {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kTabStop = 8;

std::string CodePointName(char32_t code_point) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code_point));
  std::string name = buffer;
  if ((code_point >= 0x20 && code_point < 0x7f) || code_point >= 0xa0) {  // not a control
    name += " (";
    platform::AppendUtf8(name, code_point);
    name += ")";
  }
  return name;
}

// Converts one line (without its line end). Messages begin with where and, for a text file, the
// character's column ("FILE:LINE:COLUMN: "); a single text ("PLACE: ") ends them with the
// character's number in the text. With errors, each bad character is added there and stands as
// "?", and the line goes on; without, the first is thrown.
std::string ConvertLine(std::string_view line, const std::string& where, bool file_line,
                        ErrorList* errors, const platform::CodePage& code_page) {
  std::string out;
  std::size_t at = 0;
  std::size_t column = 1;
  while (at < line.size()) {
    const std::string place = where + (file_line ? ":" + std::to_string(column) : "") + ": ";
    const std::string after =
        file_line ? "" : " (character " + std::to_string(column) + " of the text)";
    const auto fail = [&](const std::string& message) {
      if (!errors) throw MakerError(place + message + after);
      errors->Add(place + message + after);
      out.push_back('?');
      ++column;
    };
    const std::optional<char32_t> code_point = platform::NextCodePoint(line, at);
    if (!code_point) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned char>(line[at]));
      fail(std::string("invalid UTF-8 (byte ") + buffer + ")");
      ++at;
      continue;
    }
    if (*code_point == 0) {
      out.push_back('\0');  // the table shows 0 as a blank; NUL keeps it apart from 32
    } else if (*code_point == U'\t') {
      out.append(kTabStop - out.size() % kTabStop, ' ');
    } else {
      const std::optional<std::uint8_t> ch = code_page.FromUnicode(*code_point);
      const std::string number = std::to_string(code_page.number());
      if (!ch) {
        fail("character " + CodePointName(*code_point) + " has no form in code page " + number);
        continue;
      }
      if (*ch == kLineEnd) {
        fail("character " + CodePointName(*code_point) + " is the book's line end (234) in code page " +
             number + " and cannot stand in a text");
        continue;
      }
      out.push_back(static_cast<char>(*ch));
    }
    ++column;
  }
  return out;
}

}  // namespace

std::vector<std::string> Utf8ToCodePageLines(std::string_view utf8, const std::string& file_name,
                                             ErrorList* errors,
                                             const platform::CodePage& code_page) {
  ErrorList own;
  ErrorList& found = errors ? *errors : own;
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  std::vector<std::string> lines;
  std::size_t line_number = 0;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++line_number;
    lines.push_back(ConvertLine(line, file_name + ":" + std::to_string(line_number), true, &found,
                                code_page));
  }
  if (!errors) own.ThrowIfAny();
  return lines;
}

std::string Utf8ToCodePage(std::string_view utf8, const std::string& where,
                           const platform::CodePage& code_page) {
  if (utf8.find_first_of("\r\n") != std::string_view::npos) {
    throw MakerError(where + ": a line end cannot stand in this text");
  }
  return ConvertLine(utf8, where, false, nullptr, code_page);
}

std::string CodePageLinesToUtf8(const std::vector<std::string>& lines,
                                const platform::CodePage& code_page) {
  std::string out;
  for (const std::string& line : lines) {
    for (char ch : line) {
      if (ch == '\0') {
        out += '\0';
      } else {
        out += code_page.ToUtf8(std::string_view(&ch, 1));
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace maker
