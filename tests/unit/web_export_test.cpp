// mkbook export --web's page: the book it carries comes back whole from the page (the viewer in
// front as a DOS header and zeros, the self-check sealed anew, or the whole file when its sum
// was already wrong), under a plain drive name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_data_offset.h"
#include "book/little_endian.h"
#include "book/self_check_sum.h"
#include "maker/book_file.h"
#include "maker/book_source.h"
#include "maker/dos_stub.h"
#include "maker/maker_error.h"
#include "maker/web_export.h"

namespace {

constexpr char kTemplate[] =
    "<html><head><title>ebook</title></head><body><script id=\"book\" "
    "type=\"application/x-ebook-book\" data-name=\"\"></script><script>reader</script></body>"
    "</html>";

// A viewer of 4,000 bytes behind its DOS header, filled with a pattern the page must not carry.
std::vector<std::uint8_t> LargeViewer() {
  std::vector<std::uint8_t> viewer = maker::MinimalDosStub();
  viewer.resize(4000, 0xA5);
  book::Set16(viewer, 0x02, 4000 % 512);
  book::Set16(viewer, 0x04, (4000 + 511) / 512);
  return viewer;
}

std::vector<std::uint8_t> SmallBook(std::span<const std::uint8_t> viewer) {
  maker::BookSource source;
  source.AddChapter("One", {"The first line", "The second line"});
  return maker::BuildBook(source, viewer);
}

std::string Attribute(const std::string& page, const std::string& name) {
  const std::string start = name + "=\"";
  const std::size_t at = page.find(start);
  if (at == std::string::npos) return {};
  return page.substr(at + start.size(), page.find('"', at + start.size()) - at - start.size());
}

// The file as the page script puts it together: the carried bytes with the gap of zeros put in.
std::vector<std::uint8_t> CarriedFile(const std::string& page) {
  const std::size_t open = page.find("data-name=");
  const std::size_t from = page.find('>', open) + 1;
  const std::string text = page.substr(from, page.find("</script>", from) - from);
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<std::uint32_t>(kDigits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  const std::string gap = Attribute(page, "data-gap-bytes");
  if (!gap.empty()) {
    const auto at = bytes.begin() + std::stol(Attribute(page, "data-gap-at"));
    bytes.insert(at, static_cast<std::size_t>(std::stol(gap)), 0);
  }
  return bytes;
}

TEST(WebExport, ThePageCarriesTheBookDataBehindAHeaderOfTheViewersSizeSealedAnew) {
  const std::vector<std::uint8_t> book = SmallBook(LargeViewer());
  const maker::BookView view = maker::ReadBookFile(book);
  ASSERT_EQ(view.dataOffset, 4000u);
  const std::string page = maker::WebPage(kTemplate, "guide", book, view);

  const std::vector<std::uint8_t> file = CarriedFile(page);
  ASSERT_EQ(file.size(), book.size());
  EXPECT_EQ(book::DataOffsetFromHeader(file, file.size()), 4000u);
  EXPECT_TRUE(std::equal(book.begin() + 4000, book.end() - 4, file.begin() + 4000));
  EXPECT_EQ(book::Get32(file, file.size() - 4), book::SelfCheckSum(file));
  // The viewer's bytes are not carried: the page is smaller than the viewer alone in base 64.
  EXPECT_LT(page.size(), 4000u);
  EXPECT_NE(page.find("<title>guide</title>"), std::string::npos);
  EXPECT_NE(page.find("<script>reader</script>"), std::string::npos);
}

TEST(WebExport, ABookWhoseSumIsWrongIsCarriedWholeForTheReaderToWarnOf) {
  std::vector<std::uint8_t> book = SmallBook(LargeViewer());
  book[100] ^= 0xFF;  // inside the first block the sum covers
  const maker::BookView view = maker::ReadBookFile(book);
  ASSERT_FALSE(view.ChecksumGood());
  const std::string page = maker::WebPage(kTemplate, "guide", book, view);
  EXPECT_EQ(CarriedFile(page), book);
  EXPECT_EQ(Attribute(page, "data-gap-bytes"), "");
}

TEST(WebExport, TheDriveNameKeepsOnlyPlainCharacters) {
  const std::vector<std::uint8_t> book = SmallBook(maker::MinimalDosStub());
  const maker::BookView view = maker::ReadBookFile(book);
  struct Case {
    const char* file_name;
    const char* drive_name;
  };
  for (const Case& c : {Case{"GUIDE.EXE", "GUIDE.EXE"}, Case{"my book<1>.exe", "my_book_1_.exe"},
                        Case{"..hidden", "hidden"}, Case{"\"", "_"}, Case{"..", "BOOK"}}) {
    const std::string page = maker::WebPage(kTemplate, c.file_name, book, view);
    EXPECT_EQ(Attribute(page, "data-name"), c.drive_name) << c.file_name;
    EXPECT_NE(page.find(std::string("<title>") + c.drive_name + "</title>"), std::string::npos);
  }
}

// The code page named for the page goes to the reader with the book, or with every book dropped
// onto the reader page; none named, the page says none and the reader guesses.
TEST(WebExport, TheCodePageNamedGoesIntoThePage) {
  const std::vector<std::uint8_t> book = SmallBook(maker::MinimalDosStub());
  const maker::BookView view = maker::ReadBookFile(book);
  const platform::CodePage* russian = platform::FindCodePage(866);
  EXPECT_EQ(Attribute(maker::WebPage(kTemplate, "guide", book, view, russian), "data-codepage"),
            "866");
  EXPECT_EQ(CarriedFile(maker::WebPage(kTemplate, "guide", book, view, russian)), book);
  EXPECT_EQ(maker::WebPage(kTemplate, "guide", book, view).find("data-codepage"),
            std::string::npos);

  const std::string reader = maker::ReaderPage(kTemplate, russian);
  EXPECT_EQ(Attribute(reader, "data-codepage"), "866");
  EXPECT_TRUE(CarriedFile(reader).empty());
  EXPECT_EQ(maker::ReaderPage(kTemplate, nullptr), kTemplate);
}

TEST(WebExport, APageWithoutAPlaceForTheBookIsRefused) {
  const std::vector<std::uint8_t> book = SmallBook(maker::MinimalDosStub());
  EXPECT_THROW(maker::WebPage("<html></html>", "guide", book, maker::ReadBookFile(book)),
               maker::MakerError);
  EXPECT_THROW(maker::ReaderPage("<html></html>", platform::FindCodePage(866)), maker::MakerError);
}

}  // namespace
