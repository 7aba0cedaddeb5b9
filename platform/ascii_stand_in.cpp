// The stand-ins as tables over the blocks of Unicode the code pages draw from. Greek stands in
// as Greeks write it in ASCII (8 for theta, 3 for xi, w for omega), Cyrillic as Russians do (4
// for che, w for sha, q for ya), one character each: every cell stays one cell.
#include "platform/ascii_stand_in.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace platform {
namespace {

struct Block {
  char32_t first;
  std::string_view stand_ins;  // one per code point from `first` on
};

constexpr Block kBlocks[] = {
    // U+00A0 to U+017F: Latin-1 and Latin Extended-A
    {0x00A0,
     " !cL*Y|S\"Ca<--R-o+23'uP.,1o>%%%?AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/"
     "ouuuuytyAaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoO"
     "oRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"},
    {0x0192, "f"},
    {0x02C7, "^"},
    {0x02D8, "u.o,~\""},
    // U+0384 to U+03CF: Greek
    {0x0384, "''A.EHI?O?YWiABGDEZH8IKLMN3OPR?STYFX4WIYaehiyabgdezh8iklmn3oprsstyfx4wiyoyw?"},
    // U+0400 to U+045F: Cyrillic
    {0x0400,
     "EEDGESIIJLNCKIUDABVGDEZZIJKLMNOPRSTUFHC4WW'Y'EUQabvgdezzijklmnoprstufhc4ww'y'euqeedgesiijln"
     "ckiud"},
    // U+05D0 to U+05EA: Hebrew
    {0x05D0, "abgdhvzxtykklmmnnseppccqrwt"},
    {0x2017, "_"},
    {0x2018, "''''\"\"\"\""},
    {0x2022, "*"},
    {0x203C, "!"},
    {0x207F, "n"},
    {0x20A7, "P"},
    {0x2116, "N"},
    {0x2190, "<^>v-|"},
    {0x21A8, "|"},
    {0x2219, ".v"},
    {0x221E, "8L"},
    {0x2229, "n"},
    {0x2248, "~"},
    {0x2261, "="},
    {0x2264, "<>"},
    {0x2302, "^"},
    {0x2310, "-"},
    {0x2320, "()"},
    {0x2580, "#"},
    {0x2584, "#"},
    {0x2588, "#"},
    {0x258C, "#"},
    {0x2590, "####"},
    {0x25A0, "#"},
    {0x25AC, "-"},
    {0x25B2, "^"},
    {0x25BA, ">"},
    {0x25BC, "v"},
    {0x25C4, "<"},
    {0x25CB, "o"},
    {0x25D8, "#o"},
    {0x263A, "oo*"},
    {0x2640, "o"},
    {0x2642, "o"},
    {0x2660, "*"},
    {0x2663, "*"},
    {0x2665, "**"},
    {0x266A, "dd"},
};

// The arms of the box-drawing characters U+2500 to U+256C: 1 up, 2 down, 4 left, 8 right
// (heavy, dashed and double arms counted as one).
constexpr std::string_view kBoxArms =
    "CC33CC33CC33AAAA666699995555BBBBBBBB77777777EEEEEEEEDDDDDDDDFFFFFFFFFFFFFFFFCC33C3AAA666999"
    "555BBB777EEEDDDFFF";
constexpr char32_t kFirstBox = 0x2500;

int BoxArms(char32_t code_point) {
  if (code_point < kFirstBox || code_point >= kFirstBox + kBoxArms.size()) return 0;
  const char digit = kBoxArms[code_point - kFirstBox];
  return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

}  // namespace

char AsciiStandIn(char32_t code_point) {
  if (code_point < 0x20 || code_point == 0x7F) return ' ';
  if (code_point < 0x7F) return static_cast<char>(code_point);
  if (const int arms = BoxArms(code_point)) {
    if ((arms & 3) == 0) return '-';
    if ((arms & 12) == 0) return '|';
    return '+';
  }
  const Block* after =
      std::upper_bound(std::begin(kBlocks), std::end(kBlocks), code_point,
                       [](char32_t wanted, const Block& block) { return wanted < block.first; });
  if (after == std::begin(kBlocks)) return '?';
  const Block& block = *(after - 1);
  const char32_t at = code_point - block.first;
  return at < block.stand_ins.size() ? block.stand_ins[at] : '?';
}

char LineDrawingPiece(char32_t code_point) {
  // By the arms a piece joins: VT100's eleven line pieces.
  static constexpr std::array<char, 16> kByArms = {0, 0,   0,   'x', 0,   'j', 'k', 'u',
                                                   0, 'm', 'l', 't', 'q', 'v', 'w', 'n'};
  if (const int arms = BoxArms(code_point)) {
    if (arms == 4 || arms == 8) return 'q';
    if (arms == 1 || arms == 2) return 'x';
    return kByArms[static_cast<std::size_t>(arms)];
  }
  static constexpr std::pair<char32_t, char> kOthers[] = {
      {0x00A3, '}'}, {0x00B0, 'f'}, {0x00B1, 'g'}, {0x00B7, '~'}, {0x03C0, '{'}, {0x2022, '~'},
      {0x2190, ','}, {0x2191, '-'}, {0x2192, '+'}, {0x2193, '.'}, {0x2219, '~'}, {0x2264, 'y'},
      {0x2265, 'z'}, {0x2580, '0'}, {0x2584, '0'}, {0x2588, '0'}, {0x258C, '0'}, {0x2590, '0'},
      {0x2591, 'a'}, {0x2592, 'a'}, {0x2593, 'a'}, {0x2666, '`'},
  };
  for (const auto& [character, piece] : kOthers) {
    if (character == code_point) return piece;
  }
  return 0;
}

}  // namespace platform
