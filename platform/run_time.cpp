// The run time: program end and the exit chain, the heap and file checks that turn a failed
// result into a run-time error, Ctrl-Break, and console output and line input.
#include "platform/run_time.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEsc = 27;
constexpr std::size_t kMaxLineLength = 255;

}  // namespace

RunTime::RunTime(Machine& machine, std::size_t heap_size_bytes)
    : machine_(machine), heap_(heap_size_bytes) {
  // The console colours start as the attribute found under the cursor, as DOS left it, without
  // its blink bit.
  const TextMemory& text = machine_.console().Text();
  if (TextMemory::OnScreen(text.cursor.column, text.cursor.row)) {
    start_text_attribute_ = text.At(text.cursor.column, text.cursor.row).attribute & 0x7f;
  }
  text_attribute_ = start_text_attribute_;
}

// --- Program end and the exit chain ---------------------------------------------------------

void RunTime::Halt(int exit_code) {
  exit_code_ = exit_code;
  error_address_ = false;
  throw ProgramEnd{exit_code, false, end_reported_};
}

void RunTime::RunError(int code) {
  exit_code_ = code;
  error_address_ = true;
  throw ProgramEnd{code, true, false};
}

void RunTime::HaltReported(int exit_code) {
  end_reported_ = true;
  Halt(exit_code);
}

void RunTime::EndAtOnce(int exit_code) {
  exit_code_ = exit_code;
  error_address_ = false;
  throw ProgramEnd{exit_code, false, true, true};
}

void RunTime::AddExitProcedure(ExitProcedure procedure) {
  exit_chain_.push_back(std::move(procedure));
}

int RunTime::RunExitChain(const ProgramEnd& end) {
  exit_code_ = end.exitCode;
  error_address_ = end.errorAddress;
  end_reported_ = end_reported_ || end.reported;
  ending_ = true;
  if (end.immediate) return exit_code_;
  while (!exit_chain_.empty()) {
    // Taken out before it runs, so an error inside a procedure never calls it again.
    ExitProcedure procedure = std::move(exit_chain_.back());
    exit_chain_.pop_back();
    try {
      procedure();
    } catch (const ProgramEnd& inner) {
      exit_code_ = inner.exitCode;
      error_address_ = inner.errorAddress;
      break;  // a procedure that ends the program itself ends the chain too
    }
  }
  return exit_code_;
}

// --- Heap -----------------------------------------------------------------------------------

std::byte* RunTime::Allocate(std::size_t size_bytes) {
  std::byte* block = heap_.TryAllocate(size_bytes);
  if (block == nullptr) RunError(rte::kHeapOverflow);
  return block;
}

void RunTime::Release(std::byte* block, std::size_t size_bytes) {
  if (!heap_.Release(block, size_bytes)) RunError(rte::kInvalidPointer);
}

// --- Checked files --------------------------------------------------------------------------

namespace {

template <class T>
T Checked(RunTime& rt, const Result<T>& result) {
  if (!result.ok()) rt.RunError(result.error);
  return result.value;
}

void Checked(RunTime& rt, int error) {
  if (error != dos::kOk) rt.RunError(error);
}

}  // namespace

FileHandle RunTime::ReplaceFile(const std::string& path) {
  return Checked(*this, machine_.files().Replace(path));
}

FileHandle RunTime::OpenFile(const std::string& path, OpenMode mode) {
  return Checked(*this, machine_.files().Open(path, mode));
}

FileHandle RunTime::CreateFile(const std::string& path) {
  return Checked(*this, machine_.files().Create(path));
}

void RunTime::ReadExact(FileHandle file, void* buffer, std::size_t count) {
  if (ReadSome(file, buffer, count) < count) RunError(rte::kReadPastEnd);
}

std::size_t RunTime::ReadSome(FileHandle file, void* buffer, std::size_t count) {
  if (file < 0) RunError(rte::kFileNotOpen);
  return Checked(*this, machine_.files().Read(file, buffer, count));
}

void RunTime::WriteAll(FileHandle file, const void* data, std::size_t count) {
  if (file < 0) RunError(rte::kFileNotOpen);
  if (Checked(*this, machine_.files().Write(file, data, count)) < count) {
    RunError(rte::kWriteFailure);
  }
}

void RunTime::Seek(FileHandle file, std::uint32_t position) {
  if (file < 0) RunError(rte::kFileNotOpen);
  Checked(*this, machine_.files().Seek(file, position));
}

std::uint32_t RunTime::FileSize(FileHandle file) {
  if (file < 0) RunError(rte::kFileNotOpen);
  return Checked(*this, machine_.files().Size(file));
}

void RunTime::CloseFile(FileHandle file) {
  if (file < 0) RunError(rte::kFileNotOpen);
  Checked(*this, machine_.files().Close(file));
}

void RunTime::EraseFile(const std::string& path) { Checked(*this, machine_.files().Erase(path)); }

void RunTime::RenameFile(const std::string& from, const std::string& to) {
  Checked(*this, machine_.files().Rename(from, to));
}

// --- Printer jobs ---------------------------------------------------------------------------

int RunTime::PrinterWrite(const void* data, std::size_t count) {
  const Result<std::size_t> written =
      machine_.printer().Write(data, count, [this] { return machine_.console().StopPending(); });
  int error = written.error;
  if (error == dos::kOk && written.value < count) error = dos::kDeviceWriteFault;
  return PrinterResult(error);
}

int RunTime::PrinterEndJob() {
  return PrinterResult(
      machine_.printer().EndJob([this] { return machine_.console().StopPending(); }));
}

int RunTime::PrinterResult(int error) {
  if (error == dos::kOk) return error;
  machine_.printer().CancelJob();
  if (error == Printer::kStopped) CheckBreak();
  return error;
}

// --- Console --------------------------------------------------------------------------------

void RunTime::CheckBreak() {
  Console& console = machine_.console();
  if (!console.TakeBreak() || ending_) return;
  console.FlushInput();
  Put("^C\r\n");
  Halt(rte::kBreakExitCode);
}

void RunTime::ClearScreen() {
  TextMemory& text = machine_.console().Text();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      text.At(column, row) = Cell{' ', text_attribute_};
    }
  }
  text.cursor.column = 1;
  text.cursor.row = 1;
  machine_.console().Present();
}

void RunTime::Write(const std::string& text) {
  CheckBreak();
  Put(text);
}

void RunTime::Put(const std::string& text) {
  TextMemory& screen = machine_.console().Text();
  CursorState& cursor = screen.cursor;
  cursor.column = std::clamp(cursor.column, 1, kColumns);
  cursor.row = std::clamp(cursor.row, 1, kRows);
  for (char c : text) {
    switch (static_cast<std::uint8_t>(c)) {
      case '\r':
        cursor.column = 1;
        break;
      case '\n':
        NextRow();
        break;
      case kBackspace:
        if (cursor.column > 1) --cursor.column;
        break;
      case 7:  // the bell is not shown
        break;
      default:
        screen.At(cursor.column, cursor.row) = Cell{static_cast<std::uint8_t>(c), text_attribute_};
        if (++cursor.column > kColumns) {
          cursor.column = 1;
          NextRow();
        }
    }
  }
  machine_.console().Present();
}

void RunTime::NextRow() {
  TextMemory& screen = machine_.console().Text();
  if (screen.cursor.row < kRows) {
    ++screen.cursor.row;
    return;
  }
  // Past the last row the screen scrolls up one line; the new line takes the console colours.
  for (int row = 1; row < kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      screen.At(column, row) = screen.At(column, row + 1);
    }
  }
  for (int column = 1; column <= kColumns; ++column) {
    screen.At(column, kRows) = Cell{' ', text_attribute_};
  }
}

void RunTime::EraseLastTyped() {
  TextMemory& screen = machine_.console().Text();
  CursorState& cursor = screen.cursor;
  if (cursor.column > 1) {
    --cursor.column;
  } else if (cursor.row > 1) {
    cursor.column = kColumns;
    --cursor.row;
  }
  screen.At(cursor.column, cursor.row) = Cell{' ', text_attribute_};
}

// Esc does not end the input: as in the DOS line editor it throws away what was typed and the
// reader types again. A closed terminal ends the line with nothing typed, as a cancel.
std::string RunTime::ReadLine(std::size_t max_length) {
  Console& console = machine_.console();
  // Said again before each return: a break or an end leaves the program, not just the line.
  console.TakingTypedLine(true);
  std::string line;
  for (;;) {
    CheckBreak();
    const std::optional<InputEvent> event = console.ReadInput(-1);
    if (!event) continue;
    if (event->kind == InputEvent::Kind::Terminate) {
      console.TakingTypedLine(false);
      Put("\r\n");
      return std::string();
    }
    if (event->kind != InputEvent::Kind::Key) continue;
    const std::uint8_t c = event->character;
    if (c == kEnter) {
      console.TakingTypedLine(false);
      Put("\r\n");
      return line;
    }
    if (c == kBackspace || c == kEsc) {
      const std::size_t keep = c == kBackspace && !line.empty() ? line.size() - 1 : 0;
      while (line.size() > keep) {
        line.pop_back();
        EraseLastTyped();
      }
      console.Present();
      continue;
    }
    if (c < ' ' || line.size() >= std::min(max_length, kMaxLineLength)) continue;
    line += static_cast<char>(c);
    Put(std::string(1, static_cast<char>(c)));
  }
}

}  // namespace platform
