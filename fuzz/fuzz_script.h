// What the fuzz targets share: a bounded key script taken from the front of the input, a book
// file made of the DOS stub, the given data and a valid trailer, and the check that stops a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim_machine.h"

namespace fuzz {

// A property every input must keep; a failure stops the fuzzer with the input saved.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

constexpr std::size_t kMaxScriptKeys = 64;
constexpr int kClosingEscapes = 40;

// Scripts the keys the input begins with: one count byte (at most kMaxScriptKeys are taken),
// then two bytes per event. The script ends with kClosingEscapes Esc presses; past them the sim
// throws ScriptExhausted, which the targets take as a normal end. Returns the rest of the input.
std::span<const std::uint8_t> PushKeyScript(platform::sim::SimMachine& machine,
                                            std::span<const std::uint8_t> input);

// The key script's bytes for `keys` (character, scan) pairs pressed in order, for seeds.
std::vector<std::uint8_t> KeyScriptBytes(
    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& keys);

// The DOS stub, then `data`, then a trailer whose sum the self-check accepts.
std::vector<std::uint8_t> SealedBookFile(std::span<const std::uint8_t> data);

// The text decoded strictly (every character in its shortest form, no surrogates, nothing left
// over), or nothing when it is not well-formed UTF-8.
std::optional<std::u32string> StrictUtf8(std::string_view text);

// Runs the whole reader on `file` as C:\BOOK.EXE; a script run out is a normal end.
void RunReader(platform::sim::SimMachine& machine, const std::vector<std::uint8_t>& file);

}  // namespace fuzz
