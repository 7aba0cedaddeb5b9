#!/bin/sh
# The manual pages: groff and man read them without a warning, each has the sections a reader
# looks for, and every option the programs take is in its page.
# Usage: check_man_pages.sh ROOT
root="$1"
cd "$root" || exit 2
for tool in groff man; do
  command -v "$tool" >/dev/null || {
    echo "$tool is needed to check the manual pages: install the Debian packages groff and man-db"
    exit 1
  }
done
status=0
fail() { echo "$1"; status=1; }

for page in docs/ebook.1 docs/mkbook.1; do
  warnings=$(groff -ww -man -z -t "$page" 2>&1)
  [ -z "$warnings" ] || fail "$page: groff warns: $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: man warns: $warnings"
  sections="NAME SYNOPSIS DESCRIPTION OPTIONS FILES EXIT_STATUS EXAMPLES SEE_ALSO"
  [ "$page" = docs/ebook.1 ] && sections="$sections ENVIRONMENT"
  for section in $sections; do
    heading=$(echo "$section" | tr _ ' ')
    grep -qx "\.SH \"\{0,1\}$heading\"\{0,1\}" "$page" || fail "$page: no section $heading"
  done
done

# The page as a reader sees it, with roff's escapes resolved, for the searches below.
shown() { LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$1" 2>/dev/null | sed 's/\x08.//g'; }
ebook_page=$(shown docs/ebook.1)
mkbook_page=$(shown docs/mkbook.1)

# The settings and their defaults are checked against the settings table (platform/settings.cpp)
# by the settings test.
# Every long option the two programs take.
for option in $(grep -hoE '"--[a-z][a-z-]*' app/main.cpp | tr -d '"' | sort -u); do
  echo "$ebook_page" | grep -q -- "$option" || fail "ebook.1: option $option is not described"
done
for option in $(grep -hoE '"(--[a-z][a-z-]*|-o)"' maker/mkbook_command.cpp | tr -d '"' | sort -u); do
  echo "$mkbook_page" | grep -q -- "$option" || fail "mkbook.1: option $option is not described"
done
for command in build unpack info export; do
  echo "$mkbook_page" | grep -q -- "mkbook $command" || fail "mkbook.1: command $command is not shown"
done
# A path is shown whole at any width: a hyphen the formatter puts into one breaks it for a reader
# who copies it.
for page in docs/ebook.1 docs/mkbook.1; do
  for path in $(grep -o '/usr/local/[^ ,)"]*' "$page" | sed 's/[.]$//' | sort -u); do
    for width in 60 72 80 100; do
      LC_ALL=C.UTF-8 MANWIDTH=$width man -E UTF-8 -l "$page" 2>/dev/null | sed 's/\x08.//g' |
        grep -qF -- "$path" || fail "$page: $path is broken in two at a width of $width"
    done
  done
done
[ $status = 0 ] && echo "manual pages read without warnings and describe every setting and option"
exit $status
