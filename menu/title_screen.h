// The title screen the chapter menu runs over: backdrop, title box and the bottom key line.
#pragma once

namespace app {
struct Program;
}

namespace menu {

void ShowTitleScreen(app::Program& program);

}  // namespace menu
