#!/bin/sh
# Starts a CUPS server of the printing test's own, with a PDF printer: its configuration, spool,
# logs and socket in a fresh directory under /tmp (so several test runs on one machine never
# share a queue, and the machine's own CUPS is never touched), job files kept after printing.
# Usage: start_cups_server.sh STATE_FILE   (STATE_FILE then holds the server's directory)
set -u
state="$1"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
dir=""

fail() {
  echo "The CUPS test server could not start: $*" >&2
  if [ -n "$dir" ] && [ -f "$dir/log/error_log" ]; then
    echo "--- the end of its error log:" >&2
    tail -n 20 "$dir/log/error_log" >&2
  fi
  if [ -n "$dir" ] && [ -f "$dir/pid" ]; then kill "$(cat "$dir/pid")" 2>/dev/null; fi
  exit 1
}

for tool in cupsd lpadmin lpstat lp pdfinfo; do
  command -v "$tool" >/dev/null 2>&1 ||
    PATH="$PATH:/usr/sbin:/sbin" command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is missing; install the Debian packages cups printer-driver-cups-pdf poppler-utils (make deps does, as root)"
done
PATH="$PATH:/usr/sbin:/sbin"
[ -f "$ppd" ] && [ -e /usr/lib/cups/backend/cups-pdf ] ||
  fail "the PDF printer is missing; install the Debian package printer-driver-cups-pdf"
# CUPS runs a backend as root only when the server itself runs as root, and cups-pdf runs only so.
[ "$(id -u)" = 0 ] || fail "it needs root (the cups-pdf backend runs only as root); run make test as root"

# A server left over from a run that was cut short is stopped first.
"$(dirname "$0")/stop_cups_server.sh" "$state" >/dev/null 2>&1

dir=$(mktemp -d /tmp/ebook-cups.XXXXXX) || fail "no temporary directory"
# The filters run as the CUPS user lp: they must reach the spool and have a temporary directory.
chmod 755 "$dir"
mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/ppd"
chmod 1777 "$dir/tmp"
cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
PreserveJobFiles Yes
PreserveJobHistory Yes
Browsing No
WebInterface No
DefaultAuthType None
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
CONF

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/pid"
echo "$dir" > "$state"

export CUPS_SERVER="$dir/cups.sock"
tries=0
until lpstat -r 2>/dev/null | grep -q "is running"; do
  tries=$((tries + 1))
  [ $tries -le 100 ] || fail "cupsd did not answer on $CUPS_SERVER within 10 seconds"
  kill -0 "$(cat "$dir/pid")" 2>/dev/null || fail "cupsd ended at once: $(cat "$dir/log/cupsd.out")"
  sleep 0.1
done
lpadmin -p PDF -v cups-pdf:/ -E -P "$ppd" 2>"$dir/log/lpadmin.out" ||
  fail "lpadmin could not add the PDF printer: $(cat "$dir/log/lpadmin.out")"
lpstat -p PDF 2>/dev/null | grep -q "enabled" || fail "the PDF printer is not enabled"
echo "CUPS test server running in $dir (socket $CUPS_SERVER), printer PDF"
