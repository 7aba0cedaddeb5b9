// The sim machine's script, settings and file helpers, forwarded to its console and drives.
#include "platform/sim/sim_machine.h"

#include <stdexcept>

namespace platform::sim {

// Turns calls of a test into console input, in-memory files and settings, which the program under
// test then meets through the Machine interface. The input helpers hand one event after another to
// the console, so the order of the calls is the order of the script. File helpers act on the same
// drives that the program uses, and scripted children work directly on the console and drives
// while they run.
void SimMachine::PushKey(std::uint8_t character, std::uint8_t scan) {
  console_.Push(InputEvent::Key(character, scan));
}

void SimMachine::PushExtended(std::uint8_t scan) { console_.Push(InputEvent::Extended(scan)); }

// Each key goes in with scan code 0. The cast keeps bytes above 7Fh as they are where char is
// signed: E9h arrives as 233.
void SimMachine::Type(const std::string& text) {
  for (char c : text) PushKey(static_cast<std::uint8_t>(c));
}

void SimMachine::PushMove(MouseDirection direction) { console_.Push(InputEvent::Move(direction)); }

void SimMachine::PushPress(MouseButton button) { console_.Push(InputEvent::Press(button)); }

void SimMachine::PushRelease(MouseButton button) { console_.Push(InputEvent::Release(button)); }

void SimMachine::PushClick(MouseButton button) {
  PushPress(button);
  PushRelease(button);
}

void SimMachine::PushPointer(int column, int row) { console_.PushPointer(column, row); }

void SimMachine::PushWait(int ms) { console_.PushWait(ms); }

void SimMachine::PushTerminate() {
  InputEvent event;
  event.kind = InputEvent::Kind::Terminate;
  console_.Push(event);
}

void SimMachine::PushBreak() { console_.PushBreak(); }

void SimMachine::BreakNow() { console_.BreakNow(); }

void SimMachine::SetColourDisplay(bool colour) { console_.SetColourDisplay(colour); }

void SimMachine::SetMousePresent(bool present) { console_.SetMousePresent(present); }

void SimMachine::SetEnv(const std::string& name, const std::string& value) {
  // The name is folded to upper case first; a name that ApplySetting refuses throws, so a misspelt
  // setting stops the test instead of being ignored.
  if (!ApplySetting(settings_, Upper(name), value)) {
    throw std::invalid_argument(name + " is no setting the reader reads");
  }
}

void SimMachine::AddFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  files_.AddFile(path, bytes);
}

void SimMachine::AddFile(const std::string& path, const std::string& bytes) {
  files_.AddFile(path, bytes);
}

std::vector<std::uint8_t> SimMachine::FileBytes(const std::string& path) const {
  // A missing file and an empty one look the same here; FileExists tells them apart.
  return files_.FileBytes(path).value_or(std::vector<std::uint8_t>{});
}

bool SimMachine::FileExists(const std::string& path) const { return files_.Exists(path); }

void SimMachine::FailNext(FileOp op, int dos_code) { files_.FailNext(op, dos_code); }

SimProcess::Child SimMachine::ChildChangingDirectory(const std::string& path) {
  // The path is copied into the closure but the machine is held by pointer, so the machine must
  // outlive the child.
  return [this, path](const ExecCall&) { files_.ChangeDirectory(path); };
}

SimProcess::Child SimMachine::ChildResettingVideoMode() {
  return [this](const ExecCall&) {
    // The whole text memory is replaced, so nothing drawn before the child ran is left.
    console_.Text() = TextMemory{};
    console_.video().ResetVideoMode();
  };
}

std::string SimMachine::RowText(int row) const { return console_.TextView().RowText(row); }

std::string SimMachine::Dump() const { return console_.Describe(); }

}  // namespace platform::sim
