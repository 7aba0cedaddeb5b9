#!/bin/sh
# The layer check itself, on one-file trees: each case is a file, the include it holds, and
# whether the check must pass it.
check="$(dirname "$0")/check_layers.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failed=0

# expect  file                     include line
while read -r expect file include; do
  [ -n "$expect" ] || continue
  tree="$tmp/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include %s\n' "$include" >"$tree/$file"
  if sh "$check" "$tree" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "$file with #include $include: expected $expect, got $got"
    cat "$tmp/out"
    failed=1
  fi
done <<'CASES'
pass  book/open_book.cpp          "book/book_state.h"
pass  viewer/find.cpp             "screen/toolkit.h"
pass  menu/chapter_menu.cpp       "viewer/page_viewer.h"
pass  app/main.cpp                "platform/terminal/host_machine.h"
pass  platform/terminal/console.cpp <unistd.h>
pass  platform/terminal/console.cpp <ncursesw/curses.h>
pass  platform/terminal/console.cpp "platform/posix/signals.h"
pass  platform/posix/files.cpp    <unistd.h>
pass  platform/window/machine.cpp "platform/posix/posix_machine.h"
pass  platform/window/window.cpp  <SDL2/SDL.h>
pass  platform/window/library.cpp <dlfcn.h>
pass  platform/web/console.cpp    <emscripten.h>
pass  platform/web/console.cpp    "platform/window/text_mode_image.h"
pass  app/web_main.cpp            "platform/web/web_machine.h"
pass  maker/book_source.cpp       "book/little_endian.h"
pass  viewer/find.cpp             <string>
fail  book/open_book.cpp          "app/program.h"
fail  book/open_book.cpp          "viewer/page_viewer.h"
fail  viewer/hypertext.cpp        "menu/list_picker.h"
fail  screen/toolkit.cpp          "book/book_state.h"
fail  platform/run_time.cpp       "platform/terminal/host_machine.h"
fail  platform/sim/sim_machine.h  "platform/terminal/host_console.h"
fail  platform/window/console.cpp "platform/terminal/terminal_guard.h"
fail  platform/posix/process.cpp  "platform/terminal/host_console.h"
fail  platform/posix/process.cpp  <curses.h>
fail  platform/window/window.cpp  <term.h>
fail  maker/dictionary_source.cpp "viewer/dictionary.h"
fail  viewer/find.cpp             <unistd.h>
fail  viewer/find.cpp             <sys/stat.h>
fail  screen/toolkit.cpp          <SDL2/SDL.h>
fail  platform/terminal/console.cpp <SDL.h>
fail  platform/window/window.cpp  <unistd.h>
fail  viewer/find.cpp             <dlfcn.h>
fail  app/web_main.cpp            <emscripten.h>
fail  platform/web/console.cpp    "platform/posix/host_file_system.h"
fail  platform/window/window.cpp  "platform/web/web_console.h"
fail  newfolder/thing.cpp         <string>
fail  loose.cpp                   <string>
CASES
# The environment is read in one place only.
while read -r expect file; do
  [ -n "$expect" ] || continue
  tree="$tmp/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include <cstdlib>\nconst char* term = std::getenv("TERM");\n' >"$tree/$file"
  if sh "$check" "$tree" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "$file calling getenv: expected $expect, got $got"
    cat "$tmp/out"
    failed=1
  fi
done <<'CASES'
pass  platform/settings.cpp
fail  platform/terminal/host_console.cpp
fail  app/main.cpp
fail  platform/settings.h
CASES

[ "$failed" = 0 ] && echo "the layer check passes and fails as its table says"
exit "$failed"
