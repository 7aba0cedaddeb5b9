// The web reader's entry, called by the page script: the page stages the book file and the
// places the browser keeps for it, then reads the book as the bare viewer does, its commands
// never run. The result is the program's exit code; a file that holds no book is refused in the
// bare viewer's words, which the page shows.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/book_file_check.h"
#include "app/run_program.h"
#include "platform/web/web_machine.h"

namespace {

std::vector<platform::web::PageFile> staged_files;
std::string refusal;

}  // namespace

extern "C" {

void ebook_stage_file(const char* name, const std::uint8_t* bytes, std::size_t size) {
  staged_files.emplace_back(name, std::string(reinterpret_cast<const char*>(bytes), size));
}

// Why the last book was not read; empty when it was.
const char* ebook_refusal() { return refusal.c_str(); }

int ebook_read(const char* book_name) {
  std::vector<platform::web::PageFile> files = std::move(staged_files);
  staged_files.clear();
  refusal.clear();
  const std::string name = book_name;
  const std::string* book = nullptr;
  for (const auto& [file_name, bytes] : files) {
    if (file_name == name) book = &bytes;
  }
  if (book == nullptr) {
    refusal = name + ": no such book file";
    return 2;
  }
  const auto read_at = [book](std::uint64_t at, std::span<std::uint8_t> into) {
    if (at > book->size() || into.size() > book->size() - at) return false;
    std::memcpy(into.data(), book->data() + at, into.size());
    return true;
  };
  refusal = app::RefusalOf(app::WhatFileCarries(read_at, book->size(), false), name);
  if (!refusal.empty()) return 2;
  const auto machine = platform::web::CreateWebMachine(std::move(files));
  return app::RunProgram(*machine, {"C:\\" + name}, platform::kDefaultHeapBytes,
                         exec::CommandConsent::Unavailable);
}

}  // extern "C"
