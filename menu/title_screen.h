// The title screen the chapter menu runs over: backdrop, title box and the bottom key line.
#pragma once

#include "book/book_state.h"
#include "screen/session.h"

namespace menu {

void ShowTitleScreen(screen::Session& session, const book::BookHeader& h);

}  // namespace menu
