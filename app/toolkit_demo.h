// The developer's test mode of the toolkit (ebook --demo): a colour chart, the four box styles and
// code page 437 glyphs, and the KeyCode of every key read.
#pragma once

namespace app {

struct Program;

// Runs until Q or Esc; M shows the message bar, E raises run-time error 2.
void RunToolkitDemo(Program& program);

}  // namespace app
