// mkbook: builds a book from its sources, writes a book's sources back, reports a book's
// structure, exports it. The commands live in the maker library; this finds the default viewer
// beside itself and gives the EPUB export the reader's own title screen for its cover.
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "maker/mkbook_command.h"
#include "mkbook/title_picture.h"
#include "platform/settings.h"
#include "platform/visible_text.h"

namespace {

// Messages where the locale is not UTF-8: the bytes of a UTF-8 character (in a file name, in a
// book's title) would be 8-bit characters there, 0x80-0x9F of them controls, so each is written
// as \xHH.
class AsciiMessages : public std::streambuf {
 public:
  explicit AsciiMessages(std::streambuf* to) : to_(to) {}

 protected:
  int overflow(int c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const std::string out = platform::AsciiEscaped(std::string(1, traits_type::to_char_type(c)));
    const auto size = static_cast<std::streamsize>(out.size());
    return to_->sputn(out.data(), size) == size ? c : traits_type::eof();
  }
  int sync() override { return to_->pubsync(); }

 private:
  std::streambuf* to_;
};

}  // namespace

int main(int argc, char** argv) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv[0], error);
  AsciiMessages ascii(std::cerr.rdbuf());
  std::ostream ascii_err(&ascii);
  const bool utf8 = platform::LocaleIsUtf8(platform::ReadSettingsFromEnvironment());
  return maker::RunMkbook(std::vector<std::string>(argv + 1, argv + argc),
                          self.parent_path() / "ebook", std::cout, utf8 ? std::cerr : ascii_err,
                          mkbook::TitleScreenPng);
}
