// The console font calls of the Linux kernel (KDFONTOP, GIO_UNIMAP, PIO_UNIMAPCLR, PIO_UNIMAP)
// and the crash restore, which repeats the saved calls from a signal handler.
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>

#include "platform/terminal/console_font.h"
#include "platform/posix/signals.h"

namespace platform::terminal {
namespace {

// The largest font the calls hand over: 512 glyphs of 32 x 32.
constexpr unsigned kMaxGlyphs = 512;
constexpr unsigned kMaxWidth = 32;

// Everything the crash restore needs, set before it is armed; a signal handler reads it.
std::atomic<bool> g_rescue_armed{false};
// The handler reads these three plain values only after it finds g_rescue_armed set, so they may
// change only while it is false.
int g_rescue_fd = -1;
console_font_op g_rescue_font{};
unimapdesc g_rescue_map{};

// Leaves errno from the last failed call in place; GetUnicodeMap tells a short buffer from a real
// failure by it.
int Retrying(int fd, unsigned long request, void* argument) {
  int result = 0;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

// If the clearing fails, the new map is not sent; if only the second call fails, the old map is
// already gone.
bool PutMap(int fd, unimapdesc& map) {
  unimapinit init{};
  return Retrying(fd, PIO_UNIMAPCLR, &init) == 0 && Retrying(fd, PIO_UNIMAP, &map) == 0;
}

// The exchange lets one caller through per arming, so a second signal does not repeat the restore.
// It uses only prepared structures, since a signal handler must not allocate.
void RescueFont() {
  if (!g_rescue_armed.exchange(false)) return;
  Retrying(g_rescue_fd, KDFONTOP, &g_rescue_font);
  PutMap(g_rescue_fd, g_rescue_map);
}

class LinuxConsoleFontDevice final : public ConsoleFontDevice {
 public:
  // The hook does nothing until ArmCrashRestore sets the flag.
  explicit LinuxConsoleFontDevice(int fd) : fd_(fd) { posix::SetEmergencyHook(RescueFont); }
  ~LinuxConsoleFontDevice() override {
    // Must come before rescue_pairs_ is destroyed, because g_rescue_map points into it.
    DisarmCrashRestore();
    posix::SetEmergencyHook(nullptr);
  }

  bool GetFont(ConsoleFont& font) override {
    std::vector<std::uint8_t> data(kMaxGlyphs * ConsoleFont::kSlotLines * (kMaxWidth / 8));
    console_font_op op{};
    op.op = KD_FONT_OP_GET;
    // Going in, width, height and charcount give the room in the buffer; coming back, they hold
    // the font's real size.
    op.width = kMaxWidth;
    op.height = ConsoleFont::kSlotLines;
    op.charcount = kMaxGlyphs;
    op.data = data.data();
    if (Retrying(fd_, KDFONTOP, &op) != 0) return false;
    // Glyphs keep kSlotLines rows whatever the font's height, and each row is rounded up to whole
    // bytes: a width of 9 takes (9 + 7) / 8 = 2.
    data.resize(static_cast<std::size_t>(op.charcount) * ConsoleFont::kSlotLines *
                ((op.width + 7) / 8));
    font = ConsoleFont{op.width, op.height, op.charcount, std::move(data)};
    return true;
  }

  bool SetFont(const ConsoleFont& font) override {
    console_font_op op = SetOperation(font);
    return Retrying(fd_, KDFONTOP, &op) == 0;
  }

  bool GetUnicodeMap(UnicodeMap& map) override {
    std::vector<unipair> pairs(1024);
    while (true) {
      unimapdesc desc{static_cast<unsigned short>(pairs.size()), pairs.data()};
      if (Retrying(fd_, GIO_UNIMAP, &desc) == 0) {
        map.clear();
        for (unsigned i = 0; i < desc.entry_ct; ++i) {
          map.push_back(UnicodePair{pairs[i].unicode, pairs[i].fontpos});
        }
        return true;
      }
      // Too small: the kernel said how many entries it holds.
      if (errno != ENOMEM || desc.entry_ct <= pairs.size()) return false;
      // Only ever grows, by the check above, so each retry offers more room than the last.
      pairs.resize(desc.entry_ct);
    }
  }

  bool SetUnicodeMap(const UnicodeMap& map) override {
    std::vector<unipair> pairs;
    for (const UnicodePair& pair : map) pairs.push_back(unipair{pair.unicode, pair.glyph});
    unimapdesc desc{static_cast<unsigned short>(pairs.size()), pairs.data()};
    return PutMap(fd_, desc);
  }

  void ArmCrashRestore(const ConsoleFont& font, const UnicodeMap& map) override {
    // Disarmed first and armed last, so a signal in between never meets half-written values.
    g_rescue_armed = false;
    rescue_pairs_.clear();
    for (const UnicodePair& pair : map) rescue_pairs_.push_back(unipair{pair.unicode, pair.glyph});
    g_rescue_fd = fd_;
    g_rescue_font = SetOperation(font);
    g_rescue_map =
        unimapdesc{static_cast<unsigned short>(rescue_pairs_.size()), rescue_pairs_.data()};
    g_rescue_armed = true;
  }

  void DisarmCrashRestore() override { g_rescue_armed = false; }

 private:
  // The result borrows the font's bytes: for ArmCrashRestore, the caller's font must stay alive
  // and unchanged while armed.
  static console_font_op SetOperation(const ConsoleFont& font) {
    console_font_op op{};
    op.op = KD_FONT_OP_SET;
    op.width = font.width;
    op.height = font.height;
    op.charcount = font.charcount;
    // The kernel only reads the data.
    op.data = const_cast<unsigned char*>(font.data.data());
    return op;
  }

  int fd_;
  std::vector<unipair> rescue_pairs_;
};

}  // namespace

// The descriptor stays the caller's to close, after the device is gone. The rescue state is
// shared, so destroying one device disarms any other.
std::unique_ptr<ConsoleFontDevice> LinuxConsoleFont(int tty_fd) {
  return std::make_unique<LinuxConsoleFontDevice>(tty_fd);
}

}  // namespace platform::terminal
