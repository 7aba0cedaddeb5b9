#!/bin/sh
# Stops the printing test's own CUPS server (by its process id) and removes its directory.
# Usage: stop_cups_server.sh STATE_FILE
set -u
state="$1"
[ -f "$state" ] || exit 0
dir=$(cat "$state")
case "$dir" in
  /tmp/ebook-cups.*) ;;
  *) echo "not a CUPS test server directory: $dir" >&2; exit 1 ;;
esac
if [ -f "$dir/pid" ]; then
  pid=$(cat "$dir/pid")
  # Only the server started here: a process id long gone may belong to another program now.
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = cupsd ]; then
    kill "$pid"
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
  fi
fi
rm -rf "$dir"
rm -f "$state"
echo "CUPS test server stopped"
