// The machine of the browser page: the web console and its VGA adapter, drive C: in memory
// (the book, the places the browser keeps, what the reader writes), the page's print, and a
// process that runs no programs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace platform::web {

// name and bytes
using PageFile = std::pair<std::string, std::string>;

// files go onto drive C: before the reader starts (the book, its remembered places).
std::unique_ptr<Machine> CreateWebMachine(std::vector<PageFile> files);

}  // namespace platform::web
