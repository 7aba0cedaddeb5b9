// The book's place in the page is the empty data block the page script reads it from.
#include "maker/web_export.h"

#include <vector>

#include "book/little_endian.h"
#include "book/self_check_sum.h"
#include "maker/dos_stub.h"
#include "maker/maker_error.h"

namespace maker {
namespace {

// Puts a book into the web reader's page as Base64 text inside a script element. WebPage finds the
// slot, swaps the viewer for a stub where it can, encodes the bytes, and describes the name, the
// gap and the code page in attributes of that element. ReaderPage uses the same slot for a code
// page alone. The slot is found by exact text, so this string and the page template must change
// together.
constexpr std::string_view kBookSlot =
    R"(<script id="book" type="application/x-ebook-book" data-name=""></script>)";
constexpr std::string_view kTitle = "<title>ebook</title>";

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    // The last group may hold one or two bytes. A lone 0x4D gives the digits T and Q and then two
    // "=", since n input bytes fill n + 1 digits.
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[at + 1]) << 8;
    if (n > 2) group |= bytes[at + 2];
    for (std::size_t i = 0; i < 4; ++i) {
      out += i <= n ? kDigits[(group >> (18 - 6 * i)) & 63] : '=';
    }
  }
  return out;
}

std::string DriveName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    // Every other byte becomes one underscore, so a two-byte UTF-8 letter gives two. No quote or
    // angle bracket survives, which lets the name stand unescaped in the attribute and the title.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '~' || c == '-';
    out += plain ? c : '_';
  }
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  // A name of dots alone ends up empty here and becomes BOOK.
  return out.empty() ? "BOOK" : out;
}

// The file with the viewer's image replaced by a DOS header of the same size and zeros behind
// it, sealed again.
std::vector<std::uint8_t> WithoutViewer(std::span<const std::uint8_t> book, std::uint32_t image) {
  std::vector<std::uint8_t> file(book.begin(), book.end());
  std::fill(file.begin(), file.begin() + image, 0);
  const std::vector<std::uint8_t> stub = MinimalDosStub();
  std::copy(stub.begin(), stub.end(), file.begin());
  // The DOS header gives the size as bytes in the last 512-byte page and a count of pages, a part
  // page included: 1,300 bytes are 276 and 3. Both are set after the stub is copied, which would
  // overwrite them.
  book::Set16(file, 0x02, static_cast<std::uint16_t>(image % 512));
  book::Set16(file, 0x04, static_cast<std::uint16_t>((image + 511) / 512));
  // Sealed last, as the sum must be taken over the changed bytes at the file's full length.
  book::Set32(file, file.size() - 4, *book::SelfCheckSum(file));
  return file;
}

std::size_t BookSlot(std::string_view page_template) {
  const std::size_t slot = page_template.find(kBookSlot);
  if (slot == std::string_view::npos) {
    throw MakerError("the web reader's page has no place for a book (is it the page of this mkbook?)");
  }
  return slot;
}

// The page with its book slot holding `attributes` and `content`.
std::string FilledSlot(std::string_view page_template, std::size_t slot, const std::string& attributes,
                       const std::string& content) {
  std::string page(page_template.substr(0, slot));
  // Nothing is escaped here: content is Base64 or empty, and attributes must come ready quoted
  // with a leading space.
  page += R"(<script id="book" type="application/x-ebook-book")" + attributes + ">" + content +
          "</script>";
  page += page_template.substr(slot + kBookSlot.size());
  return page;
}

std::string CodePageAttribute(const platform::CodePage* code_page) {
  return code_page ? R"( data-codepage=")" + std::to_string(code_page->number()) + '"'
                   : std::string();
}

}  // namespace

std::string WebPage(std::string_view page_template, const std::string& file_name,
                    std::span<const std::uint8_t> book, const BookView& view,
                    const platform::CodePage* code_page) {
  // Sought first, so a page without a slot is refused before any encoding.
  const std::size_t slot = BookSlot(page_template);
  // A viewer shorter than the stub, or one past what a DOS header can say, is carried as it is.
  constexpr std::uint32_t kLargestImage = 0xFFFF * 512u;
  // Sealing a book anew would hide a sum that was already wrong, so only one with a good sum has
  // its viewer replaced.
  const bool replace_viewer = view.ChecksumGood() && view.dataOffset >= kDosStubSize &&
                              view.dataOffset <= kLargestImage;
  std::string carried;
  std::string gap;
  if (replace_viewer) {
    const std::vector<std::uint8_t> file = WithoutViewer(book, view.dataOffset);
    std::vector<std::uint8_t> kept(file.begin(), file.begin() + kDosStubSize);
    // Only the zeros between the stub and the data are left out. Putting data-gap-bytes zeros back
    // at data-gap-at restores the full length, so offsets into the book still hold.
    kept.insert(kept.end(), file.begin() + view.dataOffset, file.end());
    carried = Base64(kept);
    gap = R"( data-gap-at=")" + std::to_string(kDosStubSize) + R"(" data-gap-bytes=")" +
          std::to_string(view.dataOffset - kDosStubSize) + R"(")";
  } else {
    carried = Base64(book);
  }
  const std::string name = DriveName(file_name);
  std::string page = FilledSlot(page_template, slot,
                                R"( data-name=")" + name + '"' + gap + CodePageAttribute(code_page),
                                carried);
  // Filling the slot leaves the text before it in place, so slot is still a valid bound. A page
  // without this title there is left as it is.
  if (const std::size_t title = page.find(kTitle); title != std::string::npos && title < slot) {
    page.replace(title, kTitle.size(), "<title>" + name + "</title>");
  }
  return page;
}

std::string ReaderPage(std::string_view page_template, const platform::CodePage* code_page) {
  // Without a code page the template is returned unchanged, and its slot is not looked for.
  if (code_page == nullptr) return std::string(page_template);
  return FilledSlot(page_template, BookSlot(page_template),
                    R"( data-name="")" + CodePageAttribute(code_page), "");
}

}  // namespace maker
