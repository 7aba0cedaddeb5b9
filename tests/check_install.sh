#!/bin/sh
# make install and make uninstall into a staging directory (DESTDIR) with a PREFIX of their own:
# exactly the listed files go in, with the right modes; the installed mkbook builds the installed
# sample book with the installed viewer; uninstall takes out exactly those files and nothing else.
# Usage: check_install.sh ROOT BUILD_DIR
root="$1"
build="$2"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/opt/ebook-test
top="$stage$prefix"
status=0
fail() { echo "$1"; status=1; }

make -s --no-print-directory -C "$root" install-built BUILD="$build" DESTDIR="$stage" \
  PREFIX="$prefix" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"

expected=$( (
  printf '%s\n' bin/ebook bin/mkbook share/man/man1/ebook.1 share/man/man1/mkbook.1 \
    share/doc/ebook/manual.md
  [ ! -f "$build/ebook-web.html" ] || echo share/ebook/ebook-web.html
  cd "$root" && find samples/guide -type f ! -name '.*' | sed 's|^|share/doc/ebook/|'
) | sort)
installed=$(cd "$top" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files differ from the list:
$(printf '%s\n' "$expected" >"$stage/expected"; printf '%s\n' "$installed" | diff "$stage/expected" -)"

for program in ebook mkbook; do
  [ "$(stat -c %a "$top/bin/$program")" = 755 ] || fail "bin/$program is not mode 755"
done
for file in share/man/man1/ebook.1 share/doc/ebook/manual.md share/doc/ebook/samples/guide/book.toml; do
  [ "$(stat -c %a "$top/$file")" = 644 ] || fail "$file is not mode 644"
done
grep -q "$prefix/share/doc/ebook/samples/guide" "$top/share/man/man1/mkbook.1" ||
  fail "mkbook.1 does not name the sample book under the PREFIX"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$top/share/man/man1/ebook.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the installed ebook.1 warns: $warnings"

# A book made by the installed mkbook carries the installed viewer.
cp -r "$top/share/doc/ebook/samples/guide" "$stage/guide"
if "$top/bin/mkbook" build "$stage/guide" -o "$stage/guide.book" >/dev/null; then
  size=$(stat -c %s "$top/bin/ebook")
  head -c "$size" "$stage/guide.book" | cmp -s - "$top/bin/ebook" ||
    fail "the book made by the installed mkbook does not begin with the installed ebook"
else
  fail "the installed mkbook cannot build the installed sample book"
fi

# The installed mkbook writes the installed web reader's page, with the book in it.
if [ -f "$build/ebook-web.html" ]; then
  if "$top/bin/mkbook" export "$stage/guide.book" --web "$stage/page" >/dev/null 2>&1; then
    grep -q 'data-name="guide.book"' "$stage/page/index.html" ||
      fail "the installed mkbook's web page does not carry the book"
  else
    fail "the installed mkbook cannot export a web page with the installed page"
  fi
fi

# Something of the user's beside ours stays.
touch "$top/bin/theirs"
make -s --no-print-directory -C "$root" uninstall DESTDIR="$stage" PREFIX="$prefix" ||
  fail "make uninstall failed"
left=$(cd "$top" && find . -type f | sed 's|^\./||' | sort)
[ "$left" = "bin/theirs" ] || fail "after uninstall these files are left: $left"
[ ! -e "$top/share/doc/ebook" ] || fail "share/doc/ebook is left after uninstall"
[ ! -e "$top/share/ebook" ] || fail "share/ebook is left after uninstall"

[ $status = 0 ] && echo "make install and make uninstall put in and take out exactly the listed files"
exit $status
