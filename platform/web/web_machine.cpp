// The web machine. Whenever the reader is about to wait, each file it wrote and kept since goes
// to the page: the places file (NAME.BMK) into the browser's storage, any other (Print to Disk)
// as a download under its name.
#include "platform/web/web_machine.h"

#include <emscripten.h>

#include "platform/settings.h"
#include "platform/web/memory_drive.h"
#include "platform/web/web_console.h"
#include "platform/web/web_printer.h"
#include "platform/window/vga_text_adapter.h"

namespace platform::web {
namespace {

EM_JS(void, DeliverFile, (const char* name, const char* bytes, int size, int place), {
  ebookPage.deliverFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), place != 0);
});

EM_JS(void, PrintText, (const char* utf8), { ebookPage.print(UTF8ToString(utf8)); });

bool IsPlacesFile(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return extension == ".BMK";
}

// The page runs no programs (the command runner never asks it to): no expanded memory, and an
// execute that finds nothing to run.
class WebProcess final : public ProcessWithoutExpandedMemory {
 public:
  void SetProgramBlock(std::span<std::byte> block) override {
    capacity_ = block.size();
    size_ = block.size();
  }
  std::size_t ProgramBlockSize() override { return size_; }
  int ResizeProgramBlock(std::size_t size_bytes) override {
    if (size_bytes > capacity_) return kInsufficientMemory;
    size_ = size_bytes;
    return dos::kOk;
  }
  void SwapVectors() override {}
  int Execute(const std::string&, const std::string&) override { return dos::kFileNotFound; }
  std::string SwapDirectory() override { return "C:\\"; }

 private:
  static constexpr int kInsufficientMemory = 8;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

class WebMachine final : public Machine {
 public:
  explicit WebMachine(std::vector<PageFile> files)
      : console_([this] { DeliverWrittenFiles(); }),
        video_(console_),
        printer_([](const std::string& text) { PrintText(text.c_str()); }) {
    for (auto& [name, bytes] : files) drive_.Put(name, std::move(bytes));
  }
  // What the reader wrote on its way out (the place kept as it ended) still reaches the page.
  ~WebMachine() override { DeliverWrittenFiles(); }
  Console& console() override { return console_; }
  FileSystem& files() override { return drive_; }
  const Settings& settings() override { return settings_; }
  VideoAdapter& video() override { return video_; }
  Process& process() override { return process_; }
  Printer& printer() override { return printer_; }

 private:
  void DeliverWrittenFiles() {
    for (const std::string& name : drive_.TakeWrittenFiles()) {
      const std::string* bytes = drive_.Contents(name);
      if (bytes == nullptr) continue;
      DeliverFile(name.c_str(), bytes->data(), static_cast<int>(bytes->size()),
                  IsPlacesFile(name) ? 1 : 0);
    }
  }

  MemoryDrive drive_;
  WebConsole console_;
  window::VgaTextAdapter<WebConsole> video_;
  Settings settings_;  // the page has no environment: every setting at its default
  WebProcess process_;
  WebPrinter printer_;
};

}  // namespace

std::unique_ptr<Machine> CreateWebMachine(std::vector<PageFile> files) {
  return std::make_unique<WebMachine>(std::move(files));
}

}  // namespace platform::web
