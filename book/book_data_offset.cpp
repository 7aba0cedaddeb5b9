// The end of the executable image in front of the book data, from the image's own header.
#include "book/book_data_offset.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "book/little_endian.h"

namespace book {

namespace {

constexpr std::size_t kFirstBytes = 64;  // the ELF64 header; enough to recognise any kind
constexpr std::size_t kMzSizeFields = 6;
constexpr std::uint32_t kSectionWithoutFileData = 8;  // SHT_NOBITS (.bss)

bool IsElf(std::span<const std::uint8_t> b) {
  return b.size() >= 52 && b[0] == 0x7f && b[1] == 'E' && b[2] == 'L' && b[3] == 'F' &&
         (b[4] == 1 || b[4] == 2) && (b[5] == 1 || b[5] == 2) && (b[4] == 1 || b.size() >= 64);
}

bool IsMz(std::span<const std::uint8_t> b) {
  return b.size() >= kMzSizeFields &&
         ((b[0] == 'M' && b[1] == 'Z') || (b[0] == 'Z' && b[1] == 'M'));
}

// Reads the ELF fields of either width and byte order; positions past the bytes read as 0.
class ElfReader {
 public:
  explicit ElfReader(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), wide_(bytes[4] == 2), big_endian_(bytes[5] == 2) {}

  bool wide() const { return wide_; }

  std::uint64_t Field(std::uint64_t at, int width) const {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      const std::uint64_t pos = at + static_cast<std::uint64_t>(big_endian_ ? i : width - 1 - i);
      value = value << 8 | (pos < bytes_.size() ? bytes_[pos] : 0);
    }
    return value;
  }
  // An address-sized field: 8 bytes in ELF64, 4 in ELF32.
  std::uint64_t Word(std::uint64_t at64, std::uint64_t at32) const {
    return wide_ ? Field(at64, 8) : Field(at32, 4);
  }
  std::uint64_t Half(std::uint64_t at64, std::uint64_t at32) const {
    return Field(wide_ ? at64 : at32, 2);
  }

  std::uint64_t headerSize() const { return Half(52, 40); }
  std::uint64_t programTable() const { return Word(32, 28); }
  std::uint64_t programEntrySize() const { return Half(54, 42); }
  std::uint64_t programCount() const { return Half(56, 44); }
  std::uint64_t sectionTable() const { return Word(40, 32); }
  std::uint64_t sectionEntrySize() const { return Half(58, 46); }
  std::uint64_t sectionCount() const { return Half(60, 48); }

  std::uint64_t programTableEnd() const {
    return TableEnd(programTable(), programCount(), programEntrySize());
  }
  std::uint64_t sectionTableEnd() const {
    return TableEnd(sectionTable(), sectionCount(), sectionEntrySize());
  }

 private:
  // An offset beyond any file this reader can hold stands for "outside the file" without
  // overflowing the sum.
  static std::uint64_t TableEnd(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
    if (count == 0) return 0;
    return offset > UINT32_MAX ? UINT64_MAX : offset + count * size;
  }

  std::span<const std::uint8_t> bytes_;
  bool wide_ = false;
  bool big_endian_ = false;
};

std::optional<std::uint32_t> ElfImageEnd(std::span<const std::uint8_t> head,
                                         std::uint64_t file_size) {
  const ElfReader elf(head);
  // Entries shorter than the standard records would have their fields read from beyond the
  // table, where the reader and mkbook see different bytes: no sound image has them.
  const std::uint64_t program_entry = elf.wide() ? 56 : 32;
  const std::uint64_t section_entry = elf.wide() ? 64 : 40;
  if ((elf.programCount() > 0 && elf.programEntrySize() < program_entry) ||
      (elf.sectionCount() > 0 && elf.sectionEntrySize() < section_entry)) {
    return std::nullopt;
  }
  const std::uint64_t program_end = elf.programTableEnd();
  const std::uint64_t section_end = elf.sectionTableEnd();
  // Tables outside the file (or the bytes handed in) describe no image this file can hold.
  if (std::max(program_end, section_end) > std::min<std::uint64_t>(file_size, head.size())) {
    return std::nullopt;
  }
  std::uint64_t end = std::max({elf.headerSize(), program_end, section_end});
  for (std::uint64_t i = 0; i < elf.programCount(); ++i) {
    const std::uint64_t at = elf.programTable() + i * elf.programEntrySize();
    const std::uint64_t offset = elf.Word(at + 8, at + 4);
    const std::uint64_t file_bytes = elf.Word(at + 32, at + 16);
    if (offset > file_size || file_bytes > file_size) return std::nullopt;
    end = std::max(end, offset + file_bytes);
  }
  for (std::uint64_t i = 0; i < elf.sectionCount(); ++i) {
    const std::uint64_t at = elf.sectionTable() + i * elf.sectionEntrySize();
    if (elf.Field(at + 4, 4) == kSectionWithoutFileData) continue;
    const std::uint64_t offset = elf.Word(at + 24, at + 16);
    const std::uint64_t file_bytes = elf.Word(at + 32, at + 20);
    if (offset > file_size || file_bytes > file_size) return std::nullopt;
    end = std::max(end, offset + file_bytes);
  }
  if (end > file_size) return std::nullopt;
  return static_cast<std::uint32_t>(end);
}

std::optional<std::uint32_t> MzImageEnd(std::span<const std::uint8_t> head,
                                        std::uint64_t file_size) {
  const std::uint64_t last_page_bytes = Get16(head, 2);
  const std::uint64_t pages = Get16(head, 4);
  // A count of 0 in the last page means that page is full.
  if (pages == 0 || last_page_bytes > 512) return std::nullopt;
  const std::uint64_t end = pages * 512 - (last_page_bytes == 0 ? 0 : 512 - last_page_bytes);
  if (end > file_size) return std::nullopt;
  return static_cast<std::uint32_t>(end);
}

}  // namespace

bool IsExecutableHeader(std::span<const std::uint8_t> first_bytes) {
  return IsElf(first_bytes) || IsMz(first_bytes);
}

std::uint64_t HeaderBytesNeeded(std::span<const std::uint8_t> first_bytes) {
  if (IsElf(first_bytes)) {
    const ElfReader elf(first_bytes);
    return std::max({std::uint64_t{kFirstBytes}, elf.programTableEnd(), elf.sectionTableEnd()});
  }
  if (IsMz(first_bytes)) return kMzSizeFields;
  return first_bytes.size();
}

std::optional<std::uint32_t> DataOffsetFromHeader(std::span<const std::uint8_t> head,
                                                  std::uint64_t file_size) {
  if (file_size > UINT32_MAX) return std::nullopt;
  if (IsElf(head)) return ElfImageEnd(head, file_size);
  if (IsMz(head)) return MzImageEnd(head, file_size);
  return std::nullopt;
}

std::optional<std::uint32_t> DataOffsetOfFile(const ReadAt& read_at, std::uint64_t file_size) {
  std::vector<std::uint8_t> head(std::min<std::uint64_t>(kFirstBytes, file_size));
  if (!read_at(0, head)) return std::nullopt;
  // Only the header tables are read; the bytes between them stay zero.
  const std::uint64_t needed = std::min<std::uint64_t>(HeaderBytesNeeded(head), file_size);
  if (needed <= head.size()) return DataOffsetFromHeader(head, file_size);
  // The section table lies at the end of the file: a calloc'd image is mapped on demand, so
  // only the pages of the header and its tables are ever touched, not the whole executable.
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> image(
      static_cast<std::uint8_t*>(std::calloc(needed, 1)), &std::free);
  if (!image) return std::nullopt;
  const std::span<std::uint8_t> whole(image.get(), needed);
  std::copy(head.begin(), head.end(), whole.begin());
  if (IsElf(whole)) {
    const ElfReader elf(whole);
    for (const auto& [start, end] : {std::pair{elf.programTable(), elf.programTableEnd()},
                                     std::pair{elf.sectionTable(), elf.sectionTableEnd()}}) {
      if (end <= start || end > needed) continue;
      if (!read_at(start, whole.subspan(start, end - start))) return std::nullopt;
    }
  }
  return DataOffsetFromHeader(whole, file_size);
}

}  // namespace book
