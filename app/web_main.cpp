// The web reader's entry, called by the page script: the page stages the book file and the
// places the browser keeps for it, then reads the book as the bare viewer does (in the code page
// the page names, else the one the reader guesses), its commands never run. The result is the program's exit code; a file that holds no book is refused in the
// bare viewer's words, which the page shows.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/book_file_check.h"
#include "app/run_program.h"
#include "platform/code_page.h"
#include "platform/web/web_machine.h"

namespace {

std::vector<platform::web::PageFile> staged_files;
std::string refusal;

}  // namespace

extern "C" {

void ebook_stage_file(const char* name, const std::uint8_t* bytes, std::size_t size) {
  staged_files.emplace_back(name, std::string(reinterpret_cast<const char*>(bytes), size));
}

// What the page keeps a book's places under: FNV-1a over the bytes of the file staged as `name`,
// and its size ("0a1b2c3d-12345"); empty when no such file is staged.
const char* ebook_book_digest(const char* name) {
  static std::string digest;
  digest.clear();
  for (const auto& [file_name, bytes] : staged_files) {
    if (file_name != name) continue;
    std::uint32_t hash = 0x811c9dc5u;
    for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x01000193u;
    char text[32];
    std::snprintf(text, sizeof text, "%08x-%zu", static_cast<unsigned>(hash), bytes.size());
    digest = text;
  }
  return digest.c_str();
}

// Why the last book was not read; empty when it was.
const char* ebook_refusal() { return refusal.c_str(); }

// code_page: the DOS code page the book is shown in; 0 for the one its text is clearly in.
int ebook_read(const char* book_name, int code_page) {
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
  const platform::CodePage* page = code_page == 0 ? nullptr : platform::FindCodePage(code_page);
  if (code_page != 0 && page == nullptr) {
    refusal = "the page names code page " + std::to_string(code_page) +
              ", which is not one of the code pages " + platform::KnownCodePageList();
    return 2;
  }
  refusal = app::RefusalOf(app::WhatFileCarries(read_at, book->size(), false), name);
  if (!refusal.empty()) return 2;
  const auto machine = platform::web::CreateWebMachine(std::move(files));
  if (page != nullptr) machine->SetCodePage(*page);
  return app::RunProgram(*machine, {"C:\\" + name}, platform::kDefaultHeapBytes,
                         exec::CommandConsent::Unavailable,
                         page != nullptr ? app::CodePageChoice::Named
                                          : app::CodePageChoice::GuessedInPage);
}

}  // extern "C"
