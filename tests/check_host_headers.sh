#!/bin/sh
# Fails when a file outside platform/host includes an operating-system or curses header.
root="$1"
hits=$(cd "$root" && grep -rnE '#include *<(termios|curses|ncurses|ncursesw/[a-z]+|unistd|fcntl|signal|poll|sys/[a-z_]+)\.h>' \
  --include='*.cpp' --include='*.h' app book menu viewer print exec integrity screen maker platform 2>/dev/null \
  | grep -v '^platform/host/')
if [ -n "$hits" ]; then
  echo "OS or terminal headers outside platform/host:"
  echo "$hits"
  exit 1
fi
echo "host headers stay in platform/host"
