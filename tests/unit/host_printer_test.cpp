// The host printer: which target the settings choose, the printer status bits, the UTF-8 a print
// command gets, real jobs through a file, a FIFO and shell commands, and a CUPS destination
// without a server (the printing tests reach a real one).
#include "platform/posix/host_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    PrinterTarget target;
  };
  const std::optional<std::string> unset;
  const Case cases[] = {
      {unset, unset, {Kind::Destination, "", true}},  // CUPS's default destination
      {"", unset, {Kind::Destination, "", true}},     // empty counts as unset
      {"office", unset, {Kind::Destination, "office", true}},
      {" office ", unset, {Kind::Destination, "office", true}},
      {"lp0", unset, {Kind::Destination, "lp0", true}},  // no "/": a name, never a file here
      {"/dev/usb/lp0", unset, {Kind::Device, "/dev/usb/lp0", false}},
      {"out/print.txt", unset, {Kind::Device, "out/print.txt", false}},
      {"./print.txt", unset, {Kind::Device, "./print.txt", false}},
      {"|lp -d office", unset, {Kind::Command, "lp -d office", true}},
      {"|  lpr -P x  ", unset, {Kind::Command, "lpr -P x", true}},
      {"|/usr/bin/lp", unset, {Kind::Command, "/usr/bin/lp", true}},
      {"|", unset, {}},
      {"| ", unset, {}},
      {"/dev/usb/lp0", "utf-8", {Kind::Device, "/dev/usb/lp0", true}},
      {"/dev/usb/lp0", "UTF8", {Kind::Device, "/dev/usb/lp0", true}},
      {"|cat", "cp437", {Kind::Command, "cat", false}},
      {"|cat", "IBM437", {Kind::Command, "cat", false}},
      {"|cat", "latin1", {Kind::Command, "cat", true}},  // unknown: the target's own
      {unset, "cp437", {Kind::Destination, "", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer.value_or("(unset)") + " / " + c.charset.value_or("(unset)"));
    EXPECT_EQ(ChoosePrinterTarget(c.printer, c.charset), c.target);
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

class HostPrinterTest : public ::testing::Test {
 protected:
  // A printer opened with EBOOK_PRINTER set as given.
  HostPrinter& Printer(const std::string& setting, const std::string& charset = "") {
    settings_.printer = setting;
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

TEST_F(HostPrinterTest, DestinationWithoutPrintServerIsNotReady) {
  // libcups reads where its server is once, at its first call in the process: this one.
  ::setenv("CUPS_SERVER", (dir_.path() / "no-server.sock").c_str(), 1);
  EXPECT_FALSE(Printer("").Ready({}));
  EXPECT_FALSE(Printer("office").Ready({}));
  EXPECT_EQ(Send(printer_, "x\r\n"), platform::dos::kDeviceWriteFault);
  EXPECT_EQ(printer_.EndJob({}), 0);  // no job was begun
}

TEST_F(HostPrinterTest, DeviceFileGetsTheRawBytesAppended) {
  const auto device = dir_.Write("lp0", "before;");
  HostPrinter& printer = Printer(device.string());
  ASSERT_TRUE(printer.Ready({}));  // a plain file answers no status request: ready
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

TEST_F(HostPrinterTest, MissingFileIsCreatedAndEachJobAppended) {
  const auto file = dir_.path() / "jobs.txt";
  HostPrinter& printer = Printer(file.string());
  EXPECT_FALSE(std::filesystem::exists(file));  // not at the start: at the first print
  ASSERT_TRUE(printer.Ready({}));
  EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::regular);
  EXPECT_EQ(Send(printer, "one\r\n\f\r\n"), 0);
  EXPECT_EQ(printer.EndJob({}), 0);
  ASSERT_TRUE(printer.Ready({}));
  EXPECT_EQ(Send(printer, "two\r\n\f\r\n"), 0);
  EXPECT_EQ(printer.EndJob({}), 0);
  EXPECT_EQ(FileText(file), "one\r\n\f\r\ntwo\r\n\f\r\n");
  // A later start appends to the file the first one made.
  HostPrinter& again = Printer(file.string());
  ASSERT_TRUE(again.Ready({}));
  EXPECT_EQ(Send(again, "three"), 0);
  EXPECT_EQ(FileText(file), "one\r\n\f\r\ntwo\r\n\f\r\nthree");
}

TEST_F(HostPrinterTest, WhatIsNoPrinterIsNotReadyAndNothingIsCreated) {
  // A device that is not there is a printer switched off: /dev is never written into.
  const std::string device = "/dev/ebook-no-such-printer-" + std::to_string(::getpid());
  EXPECT_FALSE(Printer(device).Ready({}));
  EXPECT_FALSE(std::filesystem::exists(device));
  // A file in a directory that does not exist.
  EXPECT_FALSE(Printer((dir_.path() / "absent/jobs.txt").string()).Ready({}));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "absent"));
  // A link to nowhere is never followed to make its target.
  std::filesystem::create_symlink(dir_.path() / "elsewhere.txt", dir_.path() / "dangling.txt");
  EXPECT_FALSE(Printer((dir_.path() / "dangling.txt").string()).Ready({}));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "elsewhere.txt"));
  // A FIFO nobody reads (and the open did not hang), and a directory.
  const std::string fifo = (dir_.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Printer(fifo).Ready({}));
  EXPECT_FALSE(Printer(dir_.path().string()).Ready({}));
}

TEST_F(HostPrinterTest, CommandRunsOncePerJobAndGetsUtf8) {
  const auto out = dir_.path() / "jobs";
  HostPrinter& printer = Printer("|cat >> '" + out.string() + "'; echo ended >> '" + out.string() +
                                 "'; echo noise; echo more noise >&2");
  ASSERT_TRUE(printer.Ready({}));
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
