// The go-to-line reply conversion: blanks, sign, decimal or $hex in 32 bits, low 16 bits kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "viewer/find.h"

namespace {

struct ReplyCase {
  std::string reply;
  std::optional<std::int16_t> line;
};

TEST(LineNumberFromReply, ConvertsOrRefusesEachReply) {
  const ReplyCase cases[] = {
      {"40", 40},
      {"0", 0},
      {"-5", -5},
      {"1", 1},
      {"500", 500},
      {"+7", 7},
      {"   12", 12},
      {"\t3", 3},
      {"$10", 16},
      {"$ff", 255},
      {"$FF", 255},
      {"-$10", -16},
      {"65537", 1},                  // low 16 bits
      {"40000", -25536},             // taken as a signed 16-bit value
      {"2147483647", -1},            // the largest 32-bit number
      {"-2147483648", 0},            // the smallest
      {"$FFFFFFFF", -1},             // hex may use all 32 bits
      {"2147483648", std::nullopt},  // too large for 32 bits
      {"99999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12 ", std::nullopt},  // trailing blanks are not part of a number
      {"1a", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"- 5", std::nullopt},
      {"$1G", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewer::LineNumberFromReply(c.reply), c.line) << "reply \"" << c.reply << "\"";
  }
}

}  // namespace
