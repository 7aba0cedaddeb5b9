#!/bin/sh
# Makes the pictures of the README's tour from the real program: the sample guide is built and
# read in the reader's window on a virtual X server (Xvfb), keys are pressed as a reader presses
# them (xdotool), and F12 has the window write each picture (EBOOK_SCREENSHOT); then the web
# reader's browser test takes the picture of its page.
#
#   docs/tour/make-tour.sh [BUILD_DIR]     BUILD_DIR defaults to build; pictures go to docs/tour/
#
# Needs the Debian packages xvfb and xdotool, and the browser tests' parts (make tour installs
# them and runs this).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$root/docs/tour"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "make-tour: $tool is needed (Debian packages xvfb, xdotool)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
reader_pid=""
finish() {
  [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

"$build/mkbook" build "$root/samples/guide" -o "$work/guide" >/dev/null

# A display of its own: Xvfb names the free number it took.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "make-tour: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# The reader in its window, in a fresh directory (no bookmarks to resume).
mkdir "$work/reader"
(cd "$work/reader" && EBOOK_DISPLAY=window EBOOK_SCREENSHOT="$work/shot.png" exec "$work/guide") \
  >"$work/reader.log" 2>&1 &
reader_pid=$!
window=$(timeout 10 xdotool search --sync --name '^guide$' | head -n 1) ||
  { echo "make-tour: the reader's window did not open"; cat "$work/reader.log"; exit 1; }
xdotool windowfocus --sync "$window"

press() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
# F12 writes the window's picture; it is kept as docs/tour/NAME.png.
picture() {
  rm -f "$work/shot.png"
  press F12
  for _ in $(seq 50); do [ -s "$work/shot.png" ] && break; sleep 0.1; done
  [ -s "$work/shot.png" ] || { echo "make-tour: no picture for $1"; cat "$work/reader.log"; exit 1; }
  mv "$work/shot.png" "$out/$1.png"
  echo "docs/tour/$1.png"
}

sleep 3                            # the book's start command runs before its title screen
picture title                      # the title box and the chapter menu
press Down Down Down Return        # "Hypertext words and the dictionary"
picture page                       # emphasis and hyperwords
press h
picture list                       # several hyperwords on the screen: the list
press Return
picture definition                 # the definition window
press Escape Escape
press F1
picture help                       # the help box
press Escape f
xdotool type --delay 60 bookmark
sleep 0.3
picture find                       # the find prompt
press Return Escape Escape         # find it, leave the chapter, leave the book

for _ in $(seq 30); do kill -0 "$reader_pid" 2>/dev/null || break; sleep 0.1; done

# The web reader's picture is taken by its browser test in headless Chromium (the page with the
# guide's menu and the row of keys for phones), written to docs/tour/web.png.
(cd "$build" && EBOOK_TOUR_DIR="$out" ctest -R '^web_tour_picture_test$' --output-on-failure >/dev/null) ||
  { echo "make-tour: the web reader's picture was not taken (make web-test-deps; ctest -R web_tour)"; exit 1; }
echo "docs/tour/web.png"
