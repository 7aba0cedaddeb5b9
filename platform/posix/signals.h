// The signals the reader answers (end requests, stop and continue, window size changes) and the
// emergency hooks run on every way out, a crash included. Signal handlers can only reach
// process-wide state, so this is the one place that keeps some.
#pragma once

namespace platform::posix {

// Installs the handlers once. Signals whose default ends the program without a fault (SIGTERM,
// SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGXCPU, the real-time ones...) ask the reader to end;
// SIGTSTP asks it to stop and SIGCONT says it was continued; SIGWINCH marks a resize; SIGPIPE
// and SIGXFSZ only make the write fail with its error; faults (SIGSEGV, SIGABRT, SIGQUIT...),
// std::terminate and exit run the emergency hooks first. A signal ignored at start stays ignored.
void InstallSignalHandlers();
// Runs first on every emergency end (a fatal signal, std::terminate, exit); it must be
// async-signal-safe. nullptr removes it.
void SetEmergencyHook(void (*hook)());
// Runs after that hook on every emergency end: the give-back of the terminal, when one was taken.
void SetGiveBackHook(void (*hook)());
// A file removed on every emergency end (the swap file holding the reader's memory while a
// child runs), until it is forgotten; one at a time. A path longer than the system allows is
// not kept.
void RemoveOnEmergency(const char* path);
void ForgetEmergencyRemoval();

bool EndRequested();     // a signal asking the reader to end arrived
bool TakeResize();       // true once after each SIGWINCH
bool TakeStopRequest();  // true once after each SIGTSTP
bool TakeContinued();    // true once after each SIGCONT
// False when the program started with SIGTSTP ignored: nobody could continue it.
bool StopAllowed();
// Stops the process as job control expects (SIGTSTP, default action) and returns once it is
// continued. In a process group no shell controls, the kernel drops the stop: it returns at once.
void StopProcess();
// Readable whenever a signal above arrived, so a poll() wakes for it; Drain empties it.
int SignalWakeFd();
void DrainSignalWake();

}  // namespace platform::posix
