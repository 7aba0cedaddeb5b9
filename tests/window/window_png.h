// A PNG reader of the test's own (zlib for the inflation), to read back the pictures the window
// writes: chunks and their CRCs checked, the five scan-line filters undone.
#pragma once

#include <string>

#include "platform/window/text_mode_image.h"

namespace window_test {

// Fails the test (and gives an empty image) when the file is not a sound 8-bit RGB PNG.
platform::window::Image ReadPng(const std::string& path);

}  // namespace window_test
