// Screen font loading through the video adapter: the EGA and VGA tests, the read of the
// FontBlock, and the user font load.
#include "book/screen_font.h"

namespace book {

void LoadScreenFont(screen::Session& session, const BookState& book, ScreenFont& font,
                    bool& FontLoaded) {
  platform::VideoAdapter& video = session.machine.video();
  platform::RunTime& rt = session.run_time;
  FontLoaded = false;
  const platform::EgaInformation ega = video.GetEgaInformation();
  if (ega.monochrome > 1 || ega.memoryCode > 3) return;  // no EGA-class adapter
  if (video.EnableRefresh() == 0) return;                // an EGA: no VGA, no font
  font.buffer = rt.Allocate(kFontBytes);
  rt.Seek(book.file, book.fontOffset);
  rt.ReadExact(book.file, font.buffer, kFontBytes);
  FontLoaded = true;
  ApplyScreenFont(session, font);
}

void ApplyScreenFont(screen::Session& session, const ScreenFont& font) {
  if (font.buffer == nullptr) return;
  platform::VideoAdapter& video = session.machine.video();
  const std::uint16_t height = video.CharacterHeight();
  if (height == 0 || height > kFontLines) return;
  video.LoadUserFont(font.buffer, static_cast<std::uint8_t>(height), 256, 0, 0);
}

void ReleaseScreenFont(screen::Session& session, ScreenFont& font) {
  if (font.buffer == nullptr) return;
  session.run_time.Release(font.buffer, kFontBytes);
  font.buffer = nullptr;
}

}  // namespace book
