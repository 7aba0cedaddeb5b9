// The machine the reader runs on: one interface per service, gathered in one object that is
// passed to every module. platform/terminal implements it on a terminal and platform/window in a
// window, both over the POSIX services of platform/posix; platform/sim in memory for tests.
// Services report DOS error codes; the run time turns failures into run-time errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/code_page.h"
#include "platform/settings.h"
#include "platform/text_memory.h"

namespace platform {

// DOS error codes as the file layer reports them (0 = success).
namespace dos {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;
constexpr int kDiskFull = 101;  // reported as a write failure by the run time
constexpr int kDriveNotReady = 152;
constexpr int kDeviceWriteFault = 160;  // the printer refused bytes or a job
}  // namespace dos

template <class T>
struct Result {
  T value{};
  int error = dos::kOk;
  bool ok() const { return error == dos::kOk; }
};

// ---------------------------------------------------------------------------------------------
// Keyboard, mouse and clock

enum class MouseDirection : std::uint8_t { Up, Down, Left, Right };
enum class MouseButton : std::uint8_t { Left, Right, Middle };

struct InputEvent {
  // Terminate: the terminal was closed (SIGHUP) or the program was told to end (SIGTERM); the
  // reader keeps its place as if the reader had left, then ends in good order.
  enum class Kind : std::uint8_t { Key, MouseMove, MouseButtonDown, MouseButtonUp, Terminate };
  Kind kind = Kind::Key;
  // Key: the DOS keyboard pair; character 0 means an extended key identified by scan.
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  MouseDirection direction = MouseDirection::Up;  // MouseMove (the wheel moves up or down)
  MouseButton button = MouseButton::Left;         // MouseButtonDown / MouseButtonUp
  bool operator==(const InputEvent&) const = default;

  static InputEvent Key(std::uint8_t character, std::uint8_t scan = 0) {
    InputEvent e;
    e.character = character;
    e.scan = scan;
    return e;
  }
  static InputEvent Extended(std::uint8_t scan) { return Key(0, scan); }
  static InputEvent Move(MouseDirection d) {
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.direction = d;
    return e;
  }
  static InputEvent Press(MouseButton b) {
    InputEvent e;
    e.kind = Kind::MouseButtonDown;
    e.button = b;
    return e;
  }
  static InputEvent Release(MouseButton b) {
    InputEvent e;
    e.kind = Kind::MouseButtonUp;
    e.button = b;
    return e;
  }
};

struct MouseState {
  bool left = false;
  bool middle = false;
  bool right = false;
  int column = 1;  // text cell of the pointer, 1-based
  int row = 1;
};

class Console {
 public:
  virtual ~Console() = default;

  // Text memory and video mode.
  virtual TextMemory& Text() = 0;
  virtual void Present() = 0;  // show the text memory now (host: only changed cells)
  virtual bool ColourDisplay() const = 0;
  virtual void RestoreStartMode() = 0;  // text mode and cursor shape found at start
  // Hands the screen and keyboard to someone else (a child program, the shell while the reader
  // is stopped): the screen and keyboard modes found at start, cursor shown, mouse off.
  // ReclaimTerminal takes them back and draws the whole text memory again. Consoles with
  // nothing to hand over keep the defaults.
  virtual void ReleaseTerminal() {}
  virtual void ReclaimTerminal() {}
  // A child program runs (the host waits for it): a console that stays in sight (the window)
  // shows the command line over its screen until it is called with none, and answers true; the
  // host then keeps it answering (Delay) while the child runs, and its break and end requests
  // reach the child. A console that hands its terminal to the child answers false.
  virtual bool ShowRunningCommand(const std::optional<std::string>&) { return false; }
  // Keeps the message of the program's end to show again once the terminal is given back (the
  // host prints it on the normal screen and to standard error), so it outlives the book's
  // screen. Answers true while nothing of the screen can be seen (a terminal too small for it):
  // the caller then does not show it on the screen; otherwise false.
  virtual bool KeepEndMessage(const std::string&) { return false; }
  // A question is taking a typed line (find, go to line, a file name) while `taking` holds: a
  // console whose reader may have no keyboard in sight (a phone's browser) offers one then.
  virtual void TakingTypedLine(bool /*taking*/) {}

  // Input. Every console keeps these rules through the input core (platform/input_core.h),
  // which CoreConsole (platform/core_console.h) holds and answers these calls from:
  // - ReadInput shows the text memory (Present) before it waits, so what the reader answers is
  //   on the screen;
  // - an end request (the Terminate event) comes before any event still queued, and every later
  //   read answers it again: it stays for good;
  // - Ctrl-C and Ctrl-Break are never read as keys: they set the break, which TakeBreak takes
  //   once; while a break waits and nothing is queued, ReadInput returns nothing at once, so
  //   the run time acts on it;
  // - the mouse moves (MouseMove) for a wheel notch, and for a drag: the pointer going into
  //   another cell with any button held, by its larger step; each button's press and release
  //   is an event (the toolkit reads no key from the middle one).
  virtual bool MousePresent() const = 0;
  virtual bool InputWaiting() = 0;  // an event or the end is ready, without waiting
  // Waits up to timeout_ms (negative: without limit) for an event and takes it.
  virtual std::optional<InputEvent> ReadInput(int timeout_ms) = 0;
  virtual MouseState ReadMouse() = 0;
  virtual void SetMousePosition(int column, int row) = 0;
  // Drops the events not yet read; a break and an end request among them still count.
  virtual void FlushInput() = 0;
  // True once after Ctrl-Break (Ctrl-C) was pressed; the run time acts on it.
  virtual bool TakeBreak() = 0;
  // Without waiting or taking anything: true while a Ctrl-Break or an end request waits to be
  // acted on. Work that waits on something else (a printer) asks it to give up in time.
  virtual bool StopPending() = 0;

  // Clock: the BIOS tick count, about 18.2 ticks a second.
  virtual std::uint32_t TickCount() = 0;
  virtual void Delay(int ms) = 0;

  // The code page of the text memory's characters (437 until told otherwise): the characters
  // the console shows for them, and what a typed character becomes. The PC's font decided this;
  // a book's bytes do not say.
  void SetCodePage(const CodePage& code_page) {
    code_page_ = &code_page;
    CodePageChanged();
  }
  const CodePage& codePage() const { return *code_page_; }

 protected:
  virtual void CodePageChanged() {}

 private:
  const CodePage* code_page_ = &CodePage437();
};

// ---------------------------------------------------------------------------------------------
// Files, drives and directories

using FileHandle = int;

enum class OpenMode : std::uint8_t { Read, Write, ReadWrite };

namespace attr {
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kVolume = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;
constexpr std::uint8_t kAny = 0x3f;
}  // namespace attr

struct DirEntry {
  std::string name;
  std::uint8_t attributes = 0;
  std::uint32_t size_bytes = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Result<FileHandle> Open(const std::string& path, OpenMode mode) = 0;
  // Creates a new file or truncates an existing one, opened for reading and writing.
  virtual Result<FileHandle> Create(const std::string& path) = 0;
  // Creates a file that must not exist yet, never through a link: an existing name (a link,
  // dangling or not, included) fails. Opened for reading and writing.
  virtual Result<FileHandle> CreateNew(const std::string& path) = 0;
  // Empties an existing regular file and opens it for writing; a link in its place is refused
  // (kAccessDenied), never followed.
  virtual Result<FileHandle> Replace(const std::string& path) = 0;
  // True when both paths name one file (through links too).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // Creates a swap file that must not exist yet (an existing file or link is never opened),
  // with the given attributes; the host makes it owner-only and removes one still left when
  // the machine ends.
  virtual Result<FileHandle> CreateSwapFile(const std::string& path, std::uint8_t attributes) = 0;
  virtual Result<std::size_t> Read(FileHandle file, void* buffer, std::size_t count) = 0;
  virtual Result<std::size_t> Write(FileHandle file, const void* data, std::size_t count) = 0;
  virtual int Seek(FileHandle file, std::uint32_t position) = 0;
  virtual Result<std::uint32_t> Size(FileHandle file) = 0;
  virtual int Close(FileHandle file) = 0;
  virtual int Erase(const std::string& path) = 0;
  // Replaces `to` when it exists (the bookmark file is written beside and renamed over).
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual Result<std::uint8_t> GetAttributes(const std::string& path) = 0;
  virtual int SetAttributes(const std::string& path, std::uint8_t attributes) = 0;
  // First entry matching the pattern (wild cards * and ?) with any of the given attributes.
  virtual Result<DirEntry> FindFirst(const std::string& pattern, std::uint8_t attributes) = 0;
  virtual Result<std::string> CurrentDirectory() = 0;
  // Creates a directory and any of its parents that are missing, for the user alone (the host
  // makes each new one owner-only); kOk when it is a directory already.
  virtual int MakeDirectory(const std::string& path) = 0;
  virtual int ChangeDirectory(const std::string& path) = 0;
  // Free bytes on the drive that holds path: the drive its letter names, else the current drive;
  // kInvalidDrive when there is no such drive. The host measures the file system of the path.
  virtual Result<std::uint64_t> FreeSpace(const std::string& path) = 0;
  // The file name without directory and extension. The sim keeps the DOS rule (at most 8
  // characters); the host keeps the whole name so two long names never collide.
  virtual std::string NamePart(const std::string& path) = 0;
};

// ---------------------------------------------------------------------------------------------
// Video BIOS: the adapter tests and the user font of the text mode

// What "get EGA information" answers: BH (0 colour, 1 monochrome) and BL (memory size code 0 to
// 3). An adapter without the service leaves both as they went in, so BL stays 10h.
struct EgaInformation {
  std::uint8_t monochrome = 0x00;  // BH
  std::uint8_t memoryCode = 0x10;  // BL
};

class VideoAdapter {
 public:
  virtual ~VideoAdapter() = default;
  // Alternate select, get EGA information (AH = 12h, BL = 10h).
  virtual EgaInformation GetEgaInformation() = 0;
  // Alternate select, video refresh control with AL = 0 (enable refresh, BL = 36h): the AL that
  // comes back, 12h where the service exists (a VGA), else 0 as it went in.
  virtual std::uint8_t EnableRefresh() = 0;
  // Character generator, get font information (AX = 1130h, BH = 6): CX, the bytes per character
  // (the character height) of the font in force.
  virtual std::uint16_t CharacterHeight() = 0;
  // Character generator, load user font in text mode (AX = 1100h): `count` patterns of
  // `bytes_per_character` bytes (BH) each, for the characters from `first` (DX) on, into font
  // block `block` (BL), read from `patterns` (ES:BP).
  virtual void LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                            std::uint16_t count, std::uint16_t first, std::uint8_t block) = 0;
};

// ---------------------------------------------------------------------------------------------

// The program's process: its memory block, expanded memory and the child programs it starts

class Process {
 public:
  static constexpr std::size_t kEmsPageBytes = 16'384;

  virtual ~Process() = default;

  // The program's own memory block (the heap arena), told once at start. Memory given back by
  // a shrink belongs to DOS: the sim lets a child overwrite it.
  virtual void SetProgramBlock(std::span<std::byte> block) = 0;
  virtual std::size_t ProgramBlockSize() = 0;                  // bytes granted now
  virtual int ResizeProgramBlock(std::size_t size_bytes) = 0;  // DOS error code

  // Exchanges the reader's interrupt handlers (host: signal dispositions) with those found at
  // start; called once before a child runs and once after.
  virtual void SwapVectors() = 0;
  // DOS load and execute: runs program with the command tail (at most 126 characters) and waits
  // for it. 0 when the child ran, else the DOS error code; the child's own exit code is not kept.
  virtual int Execute(const std::string& program, const std::string& tail) = 0;
  // Where swap files go: the sim keeps DOS's root of the current drive, the host a directory of
  // the user's own. Ends with a directory separator; empty when no directory is safe for them
  // (commands then run without a swap file).
  virtual std::string SwapDirectory() = 0;

  // Expanded memory: 16 KB logical pages of a handle, seen through the physical pages of the
  // page frame. Calls return the manager's status (0 = success).
  virtual bool ExpandedMemoryPresent() = 0;
  virtual Result<std::uint16_t> AllocatePages(std::uint16_t pages) = 0;  // the handle
  virtual Result<std::uint16_t> PageFrameSegment() = 0;
  virtual int MapPage(std::uint16_t handle, std::uint16_t logical_page, int physical_page) = 0;
  // The bytes of a physical page of the frame, as mapped now.
  virtual std::span<std::byte> PhysicalPage(int physical_page) = 0;
  virtual int ReleasePages(std::uint16_t handle) = 0;
  virtual int SavePageMap(std::uint16_t handle) = 0;
  virtual int RestorePageMap(std::uint16_t handle) = 0;
};

// A process service on a machine with no expanded-memory manager: every call answers so.
class ProcessWithoutExpandedMemory : public Process {
 public:
  bool ExpandedMemoryPresent() override { return false; }
  Result<std::uint16_t> AllocatePages(std::uint16_t) override { return {0, kNoManager}; }
  Result<std::uint16_t> PageFrameSegment() override { return {0, kNoManager}; }
  int MapPage(std::uint16_t, std::uint16_t, int) override { return kNoManager; }
  std::span<std::byte> PhysicalPage(int) override { return {}; }
  int ReleasePages(std::uint16_t) override { return kNoManager; }
  int SavePageMap(std::uint16_t) override { return kNoManager; }
  int RestorePageMap(std::uint16_t) override { return kNoManager; }

 private:
  static constexpr int kNoManager = 0x80;  // the manager's status when there is none
};

// ---------------------------------------------------------------------------------------------
// The printer on LPT1: plain text, each job ended by the caller after its closing form feed.

class Printer {
 public:
  // Asked while a write or the end of a job waits on the printer: true when the reader wants to
  // stop (Ctrl-Break, an end request), and the call gives up at once with kStopped.
  using StopCheck = std::function<bool()>;
  static constexpr int kStopped = -1;

  virtual ~Printer() = default;
  // Opens the channel, once at program start. A printer that cannot be reached is no error
  // here: it reads as not ready.
  virtual void Open() = 0;
  // The printer's status before a job: false when it is off line, out of paper, in error, or
  // when there is no printer at all. A printer that must be asked (a print server) asks the
  // stop check while it waits, and is not ready when the reader wants to stop.
  virtual bool Ready(const StopCheck& stop) = 0;
  // Sends code page 437 bytes of the current job; the first write after EndJob begins the next
  // job. A failure is a device error (150-162), also when the printer takes nothing for a while.
  virtual Result<std::size_t> Write(const void* data, std::size_t count,
                                    const StopCheck& stop) = 0;
  // Ends the current job; a device error when the printer did not take it.
  virtual int EndJob(const StopCheck& stop) = 0;
  // Gives up the current job after a failure or a stop: nothing more of it is printed where
  // that can still be prevented (a command is ended, a spooled job cancelled).
  virtual void CancelJob() = 0;
  // The code page of the bytes written: what a printer taking text in Unicode is given.
  virtual void SetCodePage(const CodePage&) {}
};

// ---------------------------------------------------------------------------------------------

class Machine {
 public:
  virtual ~Machine() = default;
  virtual Console& console() = 0;
  virtual FileSystem& files() = 0;
  // The settings read at start (platform/settings.h).
  virtual const Settings& settings() = 0;
  virtual VideoAdapter& video() = 0;
  virtual Process& process() = 0;
  virtual Printer& printer() = 0;

  // The code page of the book's bytes, for everything that turns them into characters.
  void SetCodePage(const CodePage& code_page) {
    console().SetCodePage(code_page);
    printer().SetCodePage(code_page);
  }
};

}  // namespace platform
