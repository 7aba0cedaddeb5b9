// Where the attached book data begins in a book file: the end of the executable image in front
// of it, read from that executable's own header (ELF or MZ), so nothing inside the viewer is
// ever patched.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace book {

// True when the file's first bytes start an ELF or MZ executable: when DataOffsetFromHeader
// then finds no image, the header itself is damaged (the file is cut short, or changed).
bool IsExecutableHeader(std::span<const std::uint8_t> first_bytes);

// The leading bytes of the file DataOffsetFromHeader looks at: for ELF up to the end of the
// program and section header tables, for MZ its 6-byte size fields. first_bytes holds at least
// the file's first 64 bytes (or the whole file when it is shorter).
std::uint64_t HeaderBytesNeeded(std::span<const std::uint8_t> first_bytes);

// The size of the executable image that starts the file: for ELF (32 or 64 bit, either byte
// order) the furthest end of its header, its header tables, every segment and every section
// that occupies file space; for MZ pages * 512 less the unused part of the last page. Nothing
// when the bytes are neither, or describe an image that does not fit in file_size. head holds
// the file's leading bytes (at least HeaderBytesNeeded of them; others may be zero).
std::optional<std::uint32_t> DataOffsetFromHeader(std::span<const std::uint8_t> head,
                                                  std::uint64_t file_size);

// The same for a file read through read_at (count bytes at an offset; false when it cannot):
// the first bytes, then only the ELF header tables at their own offsets, so a large executable
// is not read whole.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)>;
std::optional<std::uint32_t> DataOffsetOfFile(const ReadAt& read_at, std::uint64_t file_size);

}  // namespace book
