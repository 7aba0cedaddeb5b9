// The process environment, as the reader looks up its settings (COMSPEC, EBOOK_...).
#pragma once

#include <cstdlib>

#include "platform/machine.h"

namespace platform::posix {

class HostEnvironment final : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }
};

}  // namespace platform::posix
