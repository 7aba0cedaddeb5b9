// The process on POSIX: child programs started with fork and exec through the terminal handed
// over in its normal mode, the signal dispositions found at start given to each child, no
// expanded memory, and a memory block that is only a figure (the heap arena stays the reader's).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform::posix {

// The signal dispositions and mask the process found at start, before the reader set its own.
class StartSignals {
 public:
  StartSignals();
  // In a forked child before exec: only async-signal-safe calls.
  void RestoreInChild() const;
  bool Ignored(int signal_number) const { return ignored_[signal_number]; }

 private:
  bool ignored_[NSIG] = {};
  sigset_t mask_{};
};

// Every large block (the reader's heap, a header table's buffer) gets pages of its own from the
// system, mapped as they are used and given back when it is freed. Left to itself the C library
// raises that threshold after the first such block is freed, and carves the next ones from its
// own heap, where calloc must clear them: every page of the block then costs memory.
void MapLargeBlocksApart();

// The argument vector for a command tail: a tail that starts with "/c" reaches a POSIX shell as
// -c and the command; any other tail is split at blanks.
std::vector<std::string> ChildArguments(const std::string& program, const std::string& tail);

class HostProcess final : public ProcessWithoutExpandedMemory {
 public:
  // The console is handed to each child and taken back afterwards.
  // Swap files go to a directory of the user's own: XDG_RUNTIME_DIR/ebook, else
  // TMPDIR/ebook-UID.
  HostProcess(Console& console, const StartSignals& start, const Settings& settings)
      : console_(console), start_(start), settings_(settings) {}

  void SetProgramBlock(std::span<std::byte> block) override;
  std::size_t ProgramBlockSize() override { return block_size_; }
  int ResizeProgramBlock(std::size_t size_bytes) override;
  void SwapVectors() override;
  int Execute(const std::string& program, const std::string& tail) override;
  std::string SwapDirectory() override;

 private:
  void WatchChild(pid_t child);

  Console& console_;
  const StartSignals& start_;
  const Settings& settings_;
  std::size_t block_capacity_ = 0;
  std::size_t block_size_ = 0;
  bool child_vectors_ = false;  // the reader's dispositions are put aside for a child
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
  struct sigaction saved_stop_ {};
};

}  // namespace platform::posix
