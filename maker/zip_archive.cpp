// The ZIP format's local headers, the data, and the central directory behind them. Dates are
// 1980-01-01 00:00, the earliest the format holds, so an archive depends on its entries only.
#include "maker/zip_archive.h"

#include <zlib.h>

#include <stdexcept>

#include "book/little_endian.h"
#include "maker/maker_error.h"

namespace maker {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndOfDirectory = 0x06054B50;
constexpr std::uint16_t kVersion = 20;       // 2.0: deflate
constexpr std::uint16_t kUtf8Names = 1 << 11;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

std::string Deflated(const std::string& bytes) {
  z_stream stream{};
  // Raw deflate (no zlib header), as ZIP stores it.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw MakerError("not enough memory to compress the archive");
  }
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::logic_error("deflate did not finish in its bound");
  return out;
}

struct Placed {
  const ZipEntry* entry;
  std::uint32_t crc;
  std::uint32_t stored_size;
  std::uint16_t method;
  std::uint32_t offset;
};

// The fields a local header and a central directory record share, from "version needed" on.
void PutCommon(std::vector<std::uint8_t>& out, const Placed& p) {
  book::Put16(out, kVersion);
  book::Put16(out, kUtf8Names);
  book::Put16(out, p.method);
  book::Put16(out, 0);  // time 00:00
  book::Put16(out, kDosDate);
  book::Put32(out, p.crc);
  book::Put32(out, p.stored_size);
  book::Put32(out, static_cast<std::uint32_t>(p.entry->bytes.size()));
  book::Put16(out, static_cast<std::uint16_t>(p.entry->name.size()));
  book::Put16(out, 0);  // no extra field
}

}  // namespace

std::vector<std::uint8_t> MakeZipArchive(const std::vector<ZipEntry>& entries) {
  std::vector<std::uint8_t> out;
  std::vector<Placed> placed;
  for (const ZipEntry& entry : entries) {
    const std::string data = entry.deflate ? Deflated(entry.bytes) : entry.bytes;
    Placed p{&entry,
             static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                       static_cast<uInt>(entry.bytes.size()))),
             static_cast<std::uint32_t>(data.size()), entry.deflate ? kDeflated : kStored,
             static_cast<std::uint32_t>(out.size())};
    book::Put32(out, kLocalHeader);
    PutCommon(out, p);
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    out.insert(out.end(), data.begin(), data.end());
    placed.push_back(p);
  }
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  for (const Placed& p : placed) {
    book::Put32(out, kCentralHeader);
    book::Put16(out, kVersion);  // made by: MS-DOS, version 2.0
    PutCommon(out, p);
    book::Put16(out, 0);  // no comment
    book::Put16(out, 0);  // disk 0
    book::Put16(out, 0);  // internal attributes
    book::Put32(out, 0);  // external attributes
    book::Put32(out, p.offset);
    out.insert(out.end(), p.entry->name.begin(), p.entry->name.end());
  }
  const auto directory_size = static_cast<std::uint32_t>(out.size() - directory_offset);
  book::Put32(out, kEndOfDirectory);
  book::Put16(out, 0);
  book::Put16(out, 0);
  book::Put16(out, static_cast<std::uint16_t>(placed.size()));
  book::Put16(out, static_cast<std::uint16_t>(placed.size()));
  book::Put32(out, directory_size);
  book::Put32(out, directory_offset);
  book::Put16(out, 0);  // no comment
  return out;
}

}  // namespace maker
