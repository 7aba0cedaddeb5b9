// The self-check of the book file against the sum in its trailer, and the damage warning.
#include "integrity/self_check.h"

#include <array>

#include "book/little_endian.h"
#include "book/self_check_sum.h"
#include "screen/message_bar.h"

namespace integrity {

namespace {

constexpr std::uint32_t kSumBytes = 4;
// The second block ends just before the byte ahead of the stored sum.
constexpr std::uint32_t kSecondBlockFromEnd = book::kSelfCheckMinFile;  // 517
constexpr std::int32_t kWarningPause_ms = 10000;
// The name and the sentence after it end inside the box's right border at column 70.
constexpr std::size_t kWarningNameWidth = 16;

std::uint32_t AddBlock(platform::RunTime& rt, platform::FileHandle file, std::byte* buffer) {
  rt.ReadExact(file, buffer, book::kSelfCheckBlock);
  return book::ByteSum({reinterpret_cast<const std::uint8_t*>(buffer), book::kSelfCheckBlock});
}

}  // namespace

SelfCheckFigures VerifySelf(screen::Session& session, const std::string& path) {
  platform::RunTime& rt = session.run_time;
  screen::Toolkit& toolkit = session.toolkit;
  rt.ClearScreen();
  toolkit.CursorOff();
  std::byte* buffer = rt.Allocate(book::kSelfCheckBlock);
  const std::string name = toolkit.NamePart(path);

  // The path is opened as given: cutting it to DOS's 79 characters or its name to 8 would open
  // another file, or none, on a machine with longer names.
  const platform::FileHandle file = rt.OpenFile(path, platform::OpenMode::Read);
  const std::uint32_t file_size = rt.FileSize(file);
  if (file_size < kSecondBlockFromEnd) rt.RunError(platform::rte::kReadPastEnd);

  std::array<std::uint8_t, kSumBytes> stored_bytes{};
  rt.Seek(file, file_size - kSumBytes);
  rt.ReadExact(file, stored_bytes.data(), stored_bytes.size());
  const std::uint32_t stored = book::Get32(stored_bytes, 0);

  rt.Seek(file, 0);
  std::uint32_t total = AddBlock(rt, file, buffer);
  rt.Seek(file, file_size - kSecondBlockFromEnd);
  total += AddBlock(rt, file, buffer);
  rt.CloseFile(file);
  rt.Release(buffer, book::kSelfCheckBlock);

  if (total != stored) ShowDamageWarning(session, name);
  rt.RestoreStartAttribute();
  rt.ClearScreen();
  toolkit.CursorOn();
  return {file_size, stored};
}

void ShowDamageWarning(screen::Session& session, const std::string& name) {
  screen::Toolkit& toolkit = session.toolkit;
  platform::RunTime& rt = session.run_time;
  screen::SetColours(toolkit, 7, 0);
  rt.ClearScreen();
  toolkit.CursorOff();
  toolkit.OpenBox(10, 8, 70, 15, screen::TextAttr{15, 4}, 2);
  const screen::TextAttr text{14, 4};
  toolkit.WriteAt(34, 8, text, " WARNING!!! ");
  toolkit.WriteAt(14, 10, text,
                  screen::ShortenInMiddle(name, kWarningNameWidth) +
                      " has failed the self-verification test!!");
  toolkit.WriteAt(14, 11, text, "The program may have been accidentally corrupted, or");
  toolkit.WriteAt(14, 12, text, "it may have been infected by a computer virus.");
  toolkit.WriteAt(14, 13, text, "Please run your Anti-virus program to check your PC.");
  screen::Pause(toolkit, kWarningPause_ms);
  toolkit.CloseBox();
  toolkit.CursorOn();
  rt.RestoreStartAttribute();
  rt.Halt(0);
}

}  // namespace integrity
