// The printer on the host, chosen by EBOOK_PRINTER: unset, CUPS's default destination; a name,
// that CUPS destination (jobs in UTF-8, typed text/plain); a path (a value holding a "/"), a
// device (a USB printer's /dev/usb/lp0) or a file, which take the raw code page 437 bytes; or
// "|COMMAND", started once per job with the job on its standard input in UTF-8, as the
// system's print filters expect. No write or wait ever holds the reader: each waits in short
// steps, asking whether the reader wants to stop, and gives up when the printer takes nothing
// for a while. EBOOK_PRINTER_CHARSET=cp437|utf-8 overrides the character set.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/posix/cups_queue.h"

namespace platform::posix {

struct PrinterTarget {
  enum class Kind : std::uint8_t { None, Destination, Device, Command };
  Kind kind = Kind::None;
  // The CUPS destination (empty: the default one), the device or file, or the command line
  // given to /bin/sh -c.
  std::string name;
  bool utf8 = false;  // bytes go out as UTF-8 rather than code page 437
  bool operator==(const PrinterTarget&) const = default;
};

// The target the two settings name (an empty setting counts as unset).
PrinterTarget ChoosePrinterTarget(const std::optional<std::string>& printer,
                                  const std::optional<std::string>& charset);
// The status byte of a parallel or USB printer (LPGETSTATUS): ready when selected, not in
// error and not out of paper.
bool PrinterStatusReady(int status);
// Text in a code page as UTF-8: tab, line feed, form feed and carriage return stay control
// characters, every other character becomes the one the screen shows for it.
std::string PrintableUtf8(std::string_view bytes, const CodePage& code_page);

class HostPrinter final : public Printer {
 public:
  // A device or command that takes no byte, or a command that does not end, for this long has
  // failed.
  static constexpr int kStallLimitMs = 10'000;

  // The target is chosen from the settings (EBOOK_PRINTER, EBOOK_PRINTER_CHARSET) at Open.
  explicit HostPrinter(const Settings& settings, int stall_limit_ms = kStallLimitMs)
      : settings_(settings), stall_limit_ms_(stall_limit_ms), queue_(stall_limit_ms) {}
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;
  ~HostPrinter() override;

  void Open() override;
  // A destination is asked at every print; a device or file that was not there at the start
  // is looked for again at each print (a missing file is created then, and jobs are appended).
  bool Ready(const StopCheck& stop) override;
  Result<std::size_t> Write(const void* data, std::size_t count, const StopCheck& stop) override;
  int EndJob(const StopCheck& stop) override;
  void CancelJob() override;
  void SetCodePage(const CodePage& code_page) override { code_page_ = &code_page; }

 private:
  bool OpenDevice();
  // Straight after OpenDevice failed: a path that does not exist, outside /dev, made a new
  // plain file (never through a link).
  bool CreateOutputFile();
  bool StartCommand();
  // Waits until the command has read its input, closes it and waits for the command's end: 0
  // when it ended with exit code 0, else a device error or kStopped.
  int FinishCommand(const StopCheck& stop);
  // Ends a running command and its children at once.
  void EndCommand();
  // 0 when every byte went out, else kStopped or a device error.
  int WriteFully(int fd, const char* data, std::size_t count, const StopCheck& stop) const;

  const Settings& settings_;
  int stall_limit_ms_;
  PrinterTarget target_;
  CupsQueue queue_;
  const CodePage* code_page_ = &CodePage437();
  int device_fd_ = -1;
  int job_fd_ = -1;  // the running command's standard input
  pid_t job_pid_ = -1;
};

}  // namespace platform::posix
