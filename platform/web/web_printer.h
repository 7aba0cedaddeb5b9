// The printer of the browser page: a job's lines, in the reader's code page, become the text the
// browser's print shows (so the reader's printer is whatever the browser prints to).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform::web {

// A job's bytes as printed text: UTF-8, each line ended by a line feed, form feeds left out.
std::string PrintedText(std::string_view job, const CodePage& code_page);

class WebPrinter final : public Printer {
 public:
  // print gets each finished job's text.
  explicit WebPrinter(std::function<void(const std::string&)> print) : print_(std::move(print)) {}
  void Open() override {}
  bool Ready(const StopCheck&) override { return true; }
  Result<std::size_t> Write(const void* data, std::size_t count, const StopCheck&) override;
  int EndJob(const StopCheck&) override;
  void CancelJob() override { job_.clear(); }
  void SetCodePage(const CodePage& code_page) override { code_page_ = &code_page; }

 private:
  std::function<void(const std::string&)> print_;
  const CodePage* code_page_ = &CodePage437();
  std::string job_;
};

}  // namespace platform::web
