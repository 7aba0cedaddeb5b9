// Screen font loading through the video adapter: the EGA and VGA tests, the read of the
// FontBlock, and the user font load.
#include "book/screen_font.h"

namespace book {

void LoadScreenFont(screen::Session& session, BookState& book) {
  platform::VideoAdapter& video = session.machine.video();
  platform::RunTime& rt = session.run_time;
  book.fontLoaded = false;
  const platform::EgaInformation ega = video.GetEgaInformation();
  if (ega.monochrome > 1 || ega.memoryCode > 3) return;  // no EGA-class adapter
  if (video.EnableRefresh() == 0) return;                // an EGA: no VGA, no font
  book.fontBuffer = rt.Allocate(kFontBytes);
  rt.Seek(book.file, book.fontOffset);
  rt.ReadExact(book.file, book.fontBuffer, kFontBytes);
  book.fontLoaded = true;
  ApplyScreenFont(session, book);
}

void ApplyScreenFont(screen::Session& session, const BookState& book) {
  if (book.fontBuffer == nullptr) return;
  platform::VideoAdapter& video = session.machine.video();
  const std::uint16_t height = video.CharacterHeight();
  if (height == 0 || height > kFontLines) return;
  video.LoadUserFont(book.fontBuffer, static_cast<std::uint8_t>(height), 256, 0, 0);
}

void ReleaseScreenFont(screen::Session& session, BookState& book) {
  if (book.fontBuffer == nullptr) return;
  session.run_time.Release(book.fontBuffer, kFontBytes);
  book.fontBuffer = nullptr;
}

}  // namespace book
