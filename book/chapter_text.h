// A chapter's (or a definition's) expanded lines: 82-byte slots, each a counted string of up to
// 81 characters, in a buffer the caller provides, and the number of lines stored.
// ExpandText fills one from a nibble-coded stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace book {

// The characters of codes 0 to 14 of a nibble-coded stream.
using CodeTable = std::array<std::uint8_t, 15>;

struct ChapterText {
  static constexpr std::size_t kSlotBytes = 82;
  static constexpr std::size_t kLineCapacity = 81;
  static constexpr int kChapterSlots = 790;
  static constexpr int kDefinitionSlots = 19;
  static constexpr std::size_t kChapterBufferBytes = kChapterSlots * kSlotBytes;  // 64,780

  std::byte* slots = nullptr;  // slotCount * 82 bytes; only the stored lines' slots are written
  int slotCount = 0;
  std::uint16_t lineCount = 0;

  ChapterText() = default;
  ChapterText(std::byte* buffer, int slot_count) : slots(buffer), slotCount(slot_count) {}

  // Line L (1-based) as stored; empty outside 1 to lineCount.
  std::string_view Line(int line) const;
};

// The lines of a nibble-coded stream one at a time, each cut to its first 81 characters, with
// nothing else kept: ExpandText stores them in slots, the book search compares them where they
// lie. A whole byte is decoded per step through a table made from the code table, so no branch
// depends on the text.
class LineDecoder {
 public:
  LineDecoder(std::span<const std::uint8_t> stream, const CodeTable& table);
  LineDecoder(const LineDecoder&) = delete;
  LineDecoder& operator=(const LineDecoder&) = delete;

  // The next line ended by a line end, valid until the next call; false when no further line
  // end follows (the characters after the last one are no line).
  bool Next(std::string_view& line);

 private:
  static constexpr std::size_t kPieceBytes = 4096;
  // Up to two characters per byte behind the start of a line carried over, and the bytes a
  // step may write past its characters (one, or seven sixteen bytes at a time).
  static constexpr std::size_t kCharBytes = ChapterText::kLineCapacity + 2 * kPieceBytes + 8;

  void DecodePiece();

  std::array<std::uint32_t, 3 * 256> steps_{};
  std::span<const std::uint8_t> rest_;
  [[maybe_unused]] CodeTable table_;  // for the vector decoder, where the build has one
  unsigned state_ = 0;
  unsigned held_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::array<std::uint8_t, kCharBytes> chars_;
};

// Expands the stream into text: codes 0-14 stand for the table's
// characters, 15 starts a two-code literal, 234 ends a line. Lines beyond the slots are ignored.
void ExpandText(ChapterText& text, std::span<const std::uint8_t> stream, const CodeTable& table);

}  // namespace book
