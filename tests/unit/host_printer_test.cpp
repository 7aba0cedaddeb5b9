// The host printer: which target the settings choose, the printer status bits, the UTF-8 a print
// command gets, and real jobs through a file, a FIFO and shell commands.
#include "platform/posix/host_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/settings.h"
#include "support/temp_dir.h"

namespace {

using platform::posix::ChoosePrinterTarget;
using platform::posix::HostPrinter;
using platform::posix::PrinterTarget;
using Kind = PrinterTarget::Kind;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ChoosePrinterTarget, Cases) {
  struct Case {
    std::optional<std::string> printer;
    std::optional<std::string> charset;
    bool lp_on_path;
    PrinterTarget target;
  };
  const std::optional<std::string> unset;
  const Case cases[] = {
      {unset, unset, true, {Kind::Command, "lp", true}},
      {unset, unset, false, {}},
      {"", unset, true, {Kind::Command, "lp", true}},  // empty counts as unset
      {"", unset, false, {}},
      {"/dev/usb/lp0", unset, false, {Kind::Device, "/dev/usb/lp0", false}},
      {"|lp -d office", unset, false, {Kind::Command, "lp -d office", true}},
      {"|  lpr -P x  ", unset, true, {Kind::Command, "lpr -P x", true}},
      {"|", unset, true, {}},
      {"| ", unset, true, {}},
      {"/dev/usb/lp0", "utf-8", false, {Kind::Device, "/dev/usb/lp0", true}},
      {"/dev/usb/lp0", "UTF8", false, {Kind::Device, "/dev/usb/lp0", true}},
      {"|cat", "cp437", false, {Kind::Command, "cat", false}},
      {"|cat", "IBM437", false, {Kind::Command, "cat", false}},
      {"|cat", "latin1", false, {Kind::Command, "cat", true}},  // unknown: the target's own
      {unset, "cp437", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer.value_or("(unset)") + " / " + c.charset.value_or("(unset)") +
                 (c.lp_on_path ? " / lp" : " / no lp"));
    EXPECT_EQ(ChoosePrinterTarget(c.printer, c.charset, c.lp_on_path), c.target);
  }
}

TEST(PrinterStatusReady, SelectedNoErrorWithPaper) {
  struct Case {
    int status;
    bool ready;
  };
  // 0x10 selected, 0x08 no error (active low), 0x20 paper out; the busy bit is not looked at,
  // as USB printers never set it.
  const Case cases[] = {{0x18, true},  {0x98, true},  {0x08, false}, {0x10, false},
                        {0x38, false}, {0x00, false}, {0xff, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(platform::posix::PrinterStatusReady(c.status), c.ready);
  }
}

TEST(PrintableUtf8, GlyphsExceptTheLineAndPageControls) {
  const platform::CodePage& cp437 = platform::CodePage437();
  EXPECT_EQ(platform::posix::PrintableUtf8("Caf\x82 \xC9\xCD\xBB\r\n\f\r\n", cp437),
            "Caf\u00e9 \u2554\u2550\u2557\r\n\f\r\n");
  EXPECT_EQ(platform::posix::PrintableUtf8("a\tb\x10\x1b", cp437), "a\tb\u25ba\u2190");
  EXPECT_EQ(platform::posix::PrintableUtf8("", cp437), "");
  // The same bytes in the code page of a Russian book.
  EXPECT_EQ(platform::posix::PrintableUtf8("\x8C\xA8\xE0 \xC9\xCD\xBB\r\n",
                                           *platform::FindCodePage(866)),
            "\u041c\u0438\u0440 \u2554\u2550\u2557\r\n");
}

TEST(ExecutableOnPath, OnlyExecutableFilesInTheListedDirectories) {
  test_support::TempDir dir;
  const auto tool = dir.Write("bin/lp", "#!/bin/sh\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  dir.Write("plain/lp", "not executable");
  std::filesystem::create_directories(dir.path() / "dirs/lp");
  const std::string bin = (dir.path() / "bin").string();
  const std::string plain = (dir.path() / "plain").string();
  const std::string dirs = (dir.path() / "dirs").string();
  EXPECT_TRUE(platform::posix::ExecutableOnPath("lp", plain + ":" + bin));
  EXPECT_TRUE(platform::posix::ExecutableOnPath("lp", "::" + bin + ":"));
  EXPECT_FALSE(platform::posix::ExecutableOnPath("lp", plain + ":" + dirs));
  EXPECT_FALSE(platform::posix::ExecutableOnPath("lp", ""));
}

class HostPrinterTest : public ::testing::Test {
 protected:
  // A printer opened with EBOOK_PRINTER set as given and no lp on the PATH.
  HostPrinter& Printer(const std::string& setting, const std::string& charset = "") {
    settings_.printer = setting;
    settings_.path = dir_.path().string();
    if (!charset.empty()) settings_.printer_charset = charset;
    printer_.Open();
    return printer_;
  }
  static int Send(HostPrinter& printer, const std::string& bytes) {
    return printer.Write(bytes.data(), bytes.size(), {}).error;
  }

  test_support::TempDir dir_;
  platform::Settings settings_;
  HostPrinter printer_{settings_};
};

TEST_F(HostPrinterTest, NoSettingAndNoLpIsNotReady) { EXPECT_FALSE(Printer("").Ready()); }

TEST_F(HostPrinterTest, DefaultIsLpWhenItIsOnThePath) {
  const auto lp = dir_.Write("lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/spooled\"\n");
  std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
  // The shell that starts the command searches the process's own PATH.
  struct PathInFront {
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit PathInFront(const std::string& dir) {
      ::setenv("PATH", (dir + ":" + saved).c_str(), 1);
    }
    ~PathInFront() { ::setenv("PATH", saved.c_str(), 1); }
  } path_in_front(dir_.path().string());
  HostPrinter& printer = Printer("");
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(Send(printer, "\x82\f\r\n"), 0);
  EXPECT_EQ(printer.EndJob({}), 0);
  EXPECT_EQ(FileText(dir_.path() / "spooled"), "\u00e9\f\r\n");
}

TEST_F(HostPrinterTest, DeviceFileGetsTheRawBytesAppended) {
  const auto device = dir_.Write("lp0", "before;");
  HostPrinter& printer = Printer(device.string());
  ASSERT_TRUE(printer.Ready());  // a plain file answers no status request: ready
  EXPECT_EQ(Send(printer, "Caf\x82\r\n"), 0);
  EXPECT_EQ(Send(printer, "\f\r\n"), 0);
  EXPECT_EQ(printer.EndJob({}), 0);
  EXPECT_EQ(FileText(device), "before;Caf\x82\r\n\f\r\n");
}

TEST_F(HostPrinterTest, DeviceWithUtf8Override) {
  const auto device = dir_.Write("lp0", "");
  HostPrinter& printer = Printer(device.string(), "utf-8");
  EXPECT_EQ(Send(printer, "\x82"), 0);
  EXPECT_EQ(FileText(device), "\u00e9");
}

TEST_F(HostPrinterTest, MissingDeviceOrFifoWithoutReaderIsNotReady) {
  EXPECT_FALSE(Printer((dir_.path() / "absent").string()).Ready());
  // Never created behind the reader's back: a missing device stays missing.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "absent"));
  const std::string fifo = (dir_.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Printer(fifo).Ready());                  // and the open did not hang
  EXPECT_FALSE(Printer(dir_.path().string()).Ready());  // a directory is no printer
}

TEST_F(HostPrinterTest, DeviceFoundAtTheNextPrintWhenItAppearsLater) {
  const auto later = dir_.path() / "lp0";
  HostPrinter& printer = Printer(later.string());
  EXPECT_FALSE(printer.Ready());
  dir_.Write("lp0", "");
  EXPECT_TRUE(printer.Ready());
}

TEST_F(HostPrinterTest, CommandRunsOncePerJobAndGetsUtf8) {
  const auto out = dir_.path() / "jobs";
  HostPrinter& printer = Printer("|cat >> '" + out.string() + "'; echo ended >> '" + out.string() +
                                 "'; echo noise; echo more noise >&2");
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(Send(printer, "one \xC4\r\n"), 0);
  EXPECT_EQ(Send(printer, "\f\r\n"), 0);
  EXPECT_EQ(printer.EndJob({}), 0);
  EXPECT_EQ(Send(printer, "two\r\n\f\r\n"), 0);
  EXPECT_EQ(printer.EndJob({}), 0);
  EXPECT_EQ(printer.EndJob({}), 0);  // a job with nothing in it starts no command
  EXPECT_EQ(FileText(out), "one \u2500\r\n\f\r\nended\ntwo\r\n\f\r\nended\n");
}

TEST_F(HostPrinterTest, CommandFailuresAreDeviceErrors) {
  // Exits with a failure after reading everything.
  HostPrinter& failing = Printer("|cat > /dev/null; exit 3");
  EXPECT_EQ(Send(failing, "x\r\n"), 0);
  EXPECT_EQ(failing.EndJob({}), platform::dos::kDeviceWriteFault);
  // Not found by the shell.
  HostPrinter& missing = Printer("|no-such-print-command-here");
  const int sent = Send(missing, "x\r\n");
  const int ended = missing.EndJob({});
  EXPECT_EQ(sent == 0 ? ended : sent, platform::dos::kDeviceWriteFault);
  // Gone before the job is written: the write fails instead of a SIGPIPE ending the process.
  HostPrinter& gone = Printer("|exit 0");
  EXPECT_EQ(Send(gone, std::string(1 << 20, 'x')), platform::dos::kDeviceWriteFault);
  // The next job starts the command afresh.
  const auto out = dir_.path() / "after";
  HostPrinter& again = Printer("|cat > '" + out.string() + "'");
  EXPECT_EQ(Send(again, "ok"), 0);
  EXPECT_EQ(again.EndJob({}), 0);
  EXPECT_EQ(FileText(out), "ok");
}

}  // namespace
