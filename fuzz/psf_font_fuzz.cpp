// Both readers of PSF fonts on any file: the console font reader (the window's built-in font) and
// the maker's font file reader. A bad file may only be refused, with a reason; an accepted one
// names only glyphs it holds, and the maker's fonts come back the same through the PSF font
// that unpack writes.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz_script.h"
#include "maker/book_source.h"
#include "maker/font_file.h"
#include "platform/psf_font.h"

namespace {

void ConsoleReader(std::span<const std::uint8_t> bytes) {
  platform::PsfFont font;
  try {
    font = platform::ParsePsf(bytes);
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(std::string_view(e.what()).size() > 0);
    return;
  }
  FUZZ_CHECK(font.width > 0 && font.height > 0 && font.bytes_per_glyph > 0);
  FUZZ_CHECK(font.glyphs.size() % font.bytes_per_glyph == 0);
  const std::size_t count = font.glyphs.size() / font.bytes_per_glyph;
  FUZZ_CHECK(font.code_points_of.size() == count);
  for (const auto& [code_point, glyph] : font.glyph_of) {
    FUZZ_CHECK(glyph < count);
    FUZZ_CHECK(font.Glyph(glyph).size() == font.bytes_per_glyph);
  }
}

void MakersReader(std::string_view text) {
  const maker::FontFile font = maker::ReadFontFile(text);
  if (font.patterns.empty()) {
    FUZZ_CHECK(!font.refusal.empty());
    return;
  }
  FUZZ_CHECK(font.refusal.empty());
  FUZZ_CHECK(font.patterns.size() == maker::kFontBytes);
  maker::UnmappedNote(font.unmapped);
  const maker::FontFile again = maker::ReadFontFile(maker::PsfFromPatterns(font.patterns));
  FUZZ_CHECK(again.patterns == font.patterns);
  FUZZ_CHECK(again.unmapped.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleReader({data, size});
  MakersReader({reinterpret_cast<const char*>(data), size});
  return 0;
}
