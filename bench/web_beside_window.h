// The web reader in headless Chromium beside the window build on SDL's offscreen driver, on the
// same book in the same run: the page's size, opening to the first complete screen, a key to
// its frame.
#pragma once

namespace bench {

// Each window run is a fresh process of this program (RunWindowReader).
void PrintWebBesideWindow();

// The window run's side, in that fresh process (ebook_bench --window-reader BOOK): reads BOOK in
// the offscreen window, says "ready" on standard output at its first complete screen, then
// presses PgDn and PgUp in turn and says "key MS" for each key's frame.
int RunWindowReader(const char* book);

}  // namespace bench
