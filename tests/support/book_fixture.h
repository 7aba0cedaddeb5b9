// Book files for session tests: a book built by the maker behind the DOS stub, its trailer sum
// renewed after a test changed its bytes, and a sim machine that keeps the screen as it stood
// whenever the program waited for input (to read a box that is gone once the wait ends).
#pragma once

#include <cstdint>
#include <vector>

#include "maker/book_source.h"
#include "platform/sim/sim_machine.h"
#include "support/forwarding_console.h"

namespace sim_test {

constexpr char kGuidePath[] = "C:\\BOOKS\\GUIDE.EXE";
// Where the book data begins behind the DOS stub.
constexpr std::size_t kDataStart = maker::kDosStubSize;

// A book of `chapters` chapters titled "Chapter n", each of the lines "Text of chapter n" and
// "Second line".
maker::BookSource NumberedBook(int chapters);
std::vector<std::uint8_t> BuildTestBook(const maker::BookSource& source);
// Stores the sum the self-check expects (after a test changed covered bytes on purpose).
void Reseal(std::vector<std::uint8_t>& file);

void PutLe16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value);

class RecordingSimMachine : public platform::sim::SimMachine {
 public:
  platform::Console& console() override { return recorder_; }
  // The screen at each wait for input that came after a change of the screen.
  const std::vector<platform::TextMemory>& screensAtWaits() const { return recorder_.screens; }
  // The first recorded screen with `text` in a row, or nullptr.
  const platform::TextMemory* ScreenWith(const std::string& text) const;

 private:
  // Keeps the screen at each wait for input that follows a change of it.
  class Recorder : public ForwardingConsole {
   public:
    explicit Recorder(platform::sim::SimConsole& sim) : ForwardingConsole(sim), sim_(sim) {}
    std::vector<platform::TextMemory> screens;

    std::optional<platform::InputEvent> ReadInput(int timeout_ms) override {
      if (screens.empty() || !(screens.back() == sim_.Text())) screens.push_back(sim_.Text());
      return sim_.ReadInput(timeout_ms);
    }

   private:
    platform::sim::SimConsole& sim_;
  };
  Recorder recorder_{simConsole()};
};

}  // namespace sim_test
