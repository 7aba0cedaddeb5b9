#!/bin/sh
# The layer check: which folder's code may include which folder's headers, and the only folders
# that may include operating-system, curses or SDL headers (a row may also name one OS header, as
# dlfcn.h). Dependencies point down only, so an include that reaches up (or sideways where the
# table has no such edge) fails, and so does a source folder the table has no row for. The
# environment is read only by the settings reader (platform/settings.cpp): a getenv anywhere else
# fails. Tests, fuzz targets and benchmarks may include and read all.
# Usage: check_layers.sh ROOT
root="$1"
cd "$root" || exit 2

# folder           system headers   may include (besides itself)
LAYERS='
platform           -                -
platform/posix     os               platform
platform/terminal  os,curses        platform platform/posix
platform/sim       -                platform
platform/window    sdl,dlfcn.h      platform platform/posix
platform/web       emscripten       platform platform/window
screen             -                platform
book               -                platform screen
integrity          -                platform screen book
print              -                platform screen book integrity
exec               -                platform screen book
viewer             -                platform screen book integrity print exec
menu               -                platform screen book integrity print exec viewer
app                -                platform platform/terminal platform/window platform/web screen book integrity print exec viewer menu
maker              -                platform screen book
mkbook             -                platform platform/sim platform/window screen book integrity print exec viewer menu app maker
'
CURSES_HEADERS='(curses|ncurses|ncursesw/[a-z]+|term)\.h'
OS_HEADERS='(termios|unistd|fcntl|signal|poll|dirent|pwd|dlfcn|sys/[a-z_]+)\.h'
SDL_HEADERS='SDL2?/[A-Za-z0-9_]+\.h|SDL[A-Za-z0-9_]*\.h'
EMSCRIPTEN_HEADERS='emscripten(/[a-z_]+)?\.h'

files=$(find . \( -path ./tests -o -path ./fuzz -o -path ./bench -o -path './build*' -o -path './.*' \) \
  -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
[ -n "$files" ] || { echo "no sources under $root"; exit 2; }

# shellcheck disable=SC2086  # the file list is split on purpose (no blanks in our names)
awk -v table="$LAYERS" -v os="^($OS_HEADERS)\$" -v curses="^($CURSES_HEADERS)\$" -v sdl="^($SDL_HEADERS)\$" -v emscripten="^($EMSCRIPTEN_HEADERS)\$" '
function folder_of(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "." }
function may_include(folder, kind) { return ("," system_kind[folder] ",") ~ ("," kind ",") }
BEGIN {
  rows = split(table, lines, "\n")
  for (i = 1; i <= rows; ++i) {
    n = split(lines[i], f, /[ \t]+/)
    if (n < 3) continue
    known[f[1]] = 1
    system_kind[f[1]] = f[2]
    allowed[f[1], f[1]] = 1
    for (j = 3; j <= n; ++j) if (f[j] != "-") allowed[f[1], f[j]] = 1
  }
}
FNR == 1 {
  here = folder_of(FILENAME)
  if (!(here in known)) { print FILENAME ": folder " here " has no row in the layer table"; bad = 1 }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
  there = folder_of(target)
  if ((here in known) && !((here, there) in allowed)) {
    print FILENAME ":" FNR ": " here " may not include " target; bad = 1
  }
}
/^[ \t]*#[ \t]*include[ \t]*</ {
  target = $0; sub(/^[^<]*</, "", target); sub(/>.*$/, "", target)
  if (target ~ os && !may_include(here, "os") && !may_include(here, target)) {
    print FILENAME ":" FNR ": OS header <" target "> outside platform/posix and platform/terminal"; bad = 1
  }
  if (target ~ curses && !may_include(here, "curses")) {
    print FILENAME ":" FNR ": curses header <" target "> outside platform/terminal"; bad = 1
  }
  if (target ~ sdl && !may_include(here, "sdl")) {
    print FILENAME ":" FNR ": SDL header <" target "> outside platform/window"; bad = 1
  }
  if (target ~ emscripten && !may_include(here, "emscripten")) {
    print FILENAME ":" FNR ": emscripten header <" target "> outside platform/web"; bad = 1
  }
}
/getenv[ \t]*\(/ && FILENAME != "platform/settings.cpp" {
  print FILENAME ":" FNR ": the environment is read only by platform/settings.cpp"; bad = 1
}
END {
  if (bad) exit 1
  print "every include points down the layers"
}' $files
