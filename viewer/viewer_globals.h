// State of the page viewer that outlives one viewer run: status texts, line-drawing colours,
// the bookmark table and its file name.
#pragma once

namespace viewer {

struct ViewerGlobals {};  // owned by the viewer module
struct BookmarkState {};  // owned by the bookmark module

}  // namespace viewer
