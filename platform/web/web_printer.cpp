#include "platform/web/web_printer.h"

namespace platform::web {

std::string PrintedText(std::string_view job, const CodePage& code_page) {
  std::string kept;
  for (const char c : job) {
    if (c != '\r' && c != '\f') kept += c;
  }
  // Line feeds are characters of their own in the code pages' glyphs; they end lines here.
  std::string text;
  std::size_t start = 0;
  for (std::size_t end; (end = kept.find('\n', start)) != std::string::npos; start = end + 1) {
    text += code_page.ToUtf8(std::string_view(kept).substr(start, end - start)) + "\n";
  }
  return text + code_page.ToUtf8(std::string_view(kept).substr(start));
}

Result<std::size_t> WebPrinter::Write(const void* data, std::size_t count, const StopCheck&) {
  job_.append(static_cast<const char*>(data), count);
  return {count};
}

int WebPrinter::EndJob(const StopCheck&) {
  print_(PrintedText(job_, *code_page_));
  job_.clear();
  return dos::kOk;
}

}  // namespace platform::web
