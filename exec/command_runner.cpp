// RunCommand and its two roads to the child: through the swap hooks, with the interpreter given
// "/c" directly followed by the command, or with only the free heap given back and " /c ".
#include "exec/command_runner.h"

#include <optional>

#include "exec/command_consent.h"
#include "exec/swap_executor.h"

namespace exec {
namespace {

constexpr char kSwapFileStem[] = "~zktemp.00";
constexpr std::size_t kParagraphBytes = 16;

// The lowest free name ~zktemp.001 to ~zktemp.009 in the swap directory; the search finds
// hidden and system files too. Nothing when all nine exist or there is no swap directory.
std::optional<std::string> FreeSwapFileName(screen::Session& session) {
  const std::string directory = session.machine.process().SwapDirectory();
  if (directory.empty()) return std::nullopt;
  const std::string stem = directory + kSwapFileStem;
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string name = stem + digit;
    if (!session.toolkit.FileExists(name)) return name;
  }
  return std::nullopt;
}

std::string Comspec(screen::Session& session) {
  return session.machine.settings().comspec.value_or(std::string());
}

// The run time's own execute, for the road without a swap. The interpreter's path is given
// whole: cut, it would name another program or none.
void ExecuteDirectly(screen::Session& session, const std::string& program,
                     const std::string& tail) {
  session.machine.process().Execute(program, tail.substr(0, kMaxCommandTail));
}

// Whether the book's commands may run; asks the reader when that is still open.
bool CommandsAllowed(screen::Session& session, CommandRunnerState& runner,
                     const std::string& command) {
  if (runner.consent == CommandConsent::Unavailable) {
    ShowCommandsNotRun(session.toolkit);
    runner.consent = CommandConsent::Refused;
  }
  if (runner.consent == CommandConsent::Ask) {
    runner.consent = AskCommandConsent(session.toolkit, command) ? CommandConsent::Allowed
                                                                 : CommandConsent::Refused;
  }
  return runner.consent == CommandConsent::Allowed;
}

// The program part: the command up to its first space; empty when it has none.
std::string ProgramPart(const std::string& command) {
  const std::size_t space = command.find(' ');
  return space == std::string::npos ? std::string() : command.substr(0, space);
}

}  // namespace

void BindSwapHooks(SwapHooks& hooks, screen::Session& session, ExecutorState& state) {
  hooks.prepare = [&session, &state](std::size_t region_end, const std::string& name) {
    return PrepareSwap(session, state, region_end, name);
  };
  hooks.execute = [&session, &state](const std::string& program, const std::string& tail) {
    return ExecuteSwapped(session, state, program, tail);
  };
  hooks.release = [&session, &state] { ReleaseSwap(session, state); };
}

void AddSiblingSwitch(platform::FileSystem& files, std::string& command) {
  std::string program = ProgramPart(command);
  for (const char* sibling : {"RIVUDA", "VEDERUZ"}) {
    if (screen::UpperCase(files.NamePart(program)) != sibling) continue;
    program += " /ZK";
    command = program + " " + command.substr(command.find(' '));
  }
}

void RunCommand(screen::Session& session, CommandRunnerState& runner, const std::string& command) {
  platform::RunTime& rt = session.run_time;
  platform::FileSystem& files = session.machine.files();
  std::string c = command.substr(0, kMaxCommandLine);
  AddSiblingSwitch(files, c);
  c.resize(std::min(c.size(), kMaxCommandLine));

  // The whole path is kept: cut to DOS's 60 characters it could not be selected again.
  const platform::Result<std::string> directory = files.CurrentDirectory();
  if (!directory.ok()) rt.RunError(directory.error);
  const std::uint8_t attribute = rt.TextAttribute();

  if (!CommandsAllowed(session, runner, c)) return;

  // Without a free name, or a swap that cannot be prepared or written out (a full disk, a file
  // size limit), the command runs without a swap: nobody else's files can switch it off.
  const std::optional<std::string> swap_file_name = FreeSwapFileName(session);
  const SwapHooks& hooks = runner.hooks;
  bool ran = false;
  if (swap_file_name && hooks.prepare && hooks.prepare(rt.heap().HeapTop(), *swap_file_name)) {
    platform::Process& process = session.machine.process();
    process.SwapVectors();
    ran = hooks.execute(Comspec(session), "/c" + c) != kNotRun;
    process.SwapVectors();
    hooks.release();
  }
  if (!ran) RunCommandWithoutSwap(session, c);

  rt.SetTextAttribute(attribute);
  if (const int error = files.ChangeDirectory(directory.value)) rt.RunError(error);
  session.toolkit.CursorOff();
}

void RunCommandWithoutSwap(screen::Session& session, const std::string& command) {
  platform::Process& process = session.machine.process();
  ResizeProgramBlock(session, session.run_time.heap().HeapTop());
  process.SwapVectors();
  ExecuteDirectly(session, Comspec(session), " /c " + command);
  process.SwapVectors();
  ResizeProgramBlock(session, session.run_time.heap().size_bytes());
}

// The result is not otherwise examined: a block that could not grow again only keeps the heap
// from cutting blocks past the block's end, until a later resize is granted.
void ResizeProgramBlock(screen::Session& session, std::size_t address) {
  platform::Heap& heap = session.run_time.heap();
  const std::size_t end = std::min(
      (address + kParagraphBytes - 1) / kParagraphBytes * kParagraphBytes, heap.size_bytes());
  if (session.machine.process().ResizeProgramBlock(end) == platform::dos::kOk) {
    heap.SetUsableEnd(end);
  }
}

}  // namespace exec
