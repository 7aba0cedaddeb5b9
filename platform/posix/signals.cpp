// Signal handlers, the emergency hooks and the file removed on an emergency end. Everything a handler touches is a lock-free atomic or
// a plain value written before the handlers are installed.
#include "platform/posix/signals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace platform::posix {
namespace {

std::atomic<bool> g_end_requested{false};
std::atomic<bool> g_resize{false};
std::atomic<bool> g_stop_requested{false};
std::atomic<bool> g_continued{false};
bool g_stop_allowed = true;
int g_wake[2] = {-1, -1};
std::terminate_handler g_previous_terminate = nullptr;
std::atomic<void (*)()> g_emergency_hook{nullptr};
std::atomic<void (*)()> g_give_back_hook{nullptr};
// The path is written only while the flag is down, so a handler never reads half of it.
char g_removal_path[PATH_MAX] = {};
std::atomic<bool> g_removal_set{false};

// Faults, and SIGQUIT, which asks for a core dump: they take their course once the terminal is
// back.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                 SIGABRT, SIGTRAP, SIGSYS, SIGQUIT};
// Every other signal whose default ends the program, besides the real-time ones: nothing here
// uses them, so from outside they can only mean "end", and the reader ends keeping its place.
constexpr int kEndSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGUSR1, SIGUSR2,   SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR};
struct sigaction g_previous_fatal[sizeof kFatalSignals / sizeof kFatalSignals[0]]{};

void EmergencyRestore() {
  if (g_removal_set.exchange(false)) ::unlink(g_removal_path);
  if (void (*hook)() = g_emergency_hook.load()) hook();
  if (void (*hook)() = g_give_back_hook.load()) hook();
}

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
}

void OnEndRequest(int) {
  g_end_requested = true;
  Wake();
}

void OnStopRequest(int) {
  g_stop_requested = true;
  Wake();
}

void OnContinued(int) {
  g_continued = true;
  Wake();
}

// A broken pipe or a file grown past its size limit: the write itself reports the failure.
void OnWriteFailure(int) {}

void OnResize(int) {
  g_resize = true;
  Wake();
}

// Gives the terminal back, then lets the signal take its earlier course (a core dump, or the
// sanitizer's report) by re-raising it under the previous handler.
void OnFatal(int signal_number) {
  EmergencyRestore();
  for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (kFatalSignals[i] == signal_number)
      ::sigaction(signal_number, &g_previous_fatal[i], nullptr);
  }
  ::raise(signal_number);
}

void OnTerminate() {
  EmergencyRestore();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

void Handle(int signal_number, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, previous);
}

// Handles the signal unless it was ignored at start, in one call where it was not: the handler
// goes in and the ignoring is put back. Signals are blocked meanwhile, and putting SIG_IGN back
// discards one that came, so an ignored signal is never acted on.
bool HandleUnlessIgnored(int signal_number, void (*handler)(int)) {
  struct sigaction previous {};
  Handle(signal_number, handler, &previous);
  if (previous.sa_handler != SIG_IGN) return true;
  ::sigaction(signal_number, &previous, nullptr);
  return false;
}

}  // namespace

void InstallSignalHandlers() {
  [[maybe_unused]] static const bool installed = [] {
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    for (const int s : kEndSignals) HandleUnlessIgnored(s, OnEndRequest);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) HandleUnlessIgnored(s, OnEndRequest);
    // Caught rather than ignored, so that programs started from here get the default again.
    for (const int s : {SIGPIPE, SIGXFSZ}) HandleUnlessIgnored(s, OnWriteFailure);
    g_stop_allowed = HandleUnlessIgnored(SIGTSTP, OnStopRequest);
    Handle(SIGCONT, OnContinued);
    Handle(SIGWINCH, OnResize);
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
      Handle(kFatalSignals[i], OnFatal, &g_previous_fatal[i]);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    g_previous_terminate = std::set_terminate(OnTerminate);
    std::atexit(EmergencyRestore);
    return true;
  }();
}

void SetEmergencyHook(void (*hook)()) { g_emergency_hook = hook; }

void SetGiveBackHook(void (*hook)()) { g_give_back_hook = hook; }

void RemoveOnEmergency(const char* path) {
  g_removal_set = false;
  if (std::strlen(path) >= sizeof g_removal_path) return;
  std::strcpy(g_removal_path, path);
  g_removal_set = true;
}

void ForgetEmergencyRemoval() { g_removal_set = false; }

bool EndRequested() { return g_end_requested; }

bool TakeResize() { return g_resize.exchange(false); }

bool TakeStopRequest() { return g_stop_requested.exchange(false); }

bool TakeContinued() { return g_continued.exchange(false); }

bool StopAllowed() { return g_stop_allowed; }

void StopProcess() {
  if (!g_stop_allowed) return;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t only_stop;
  sigemptyset(&only_stop);
  sigaddset(&only_stop, SIGTSTP);
  sigset_t before;
  ::pthread_sigmask(SIG_UNBLOCK, &only_stop, &before);
  ::raise(SIGTSTP);  // returns when continued
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  g_stop_requested = false;
}

int SignalWakeFd() { return g_wake[0]; }

void DrainSignalWake() {
  char buffer[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace platform::posix
