#!/bin/sh
# The sample guide describes the reader as it is: no chapter says that printing is missing (the
# reader prints), and the chapter of keys names every key a chapter takes beyond the book's own.
# Usage: check_guide.sh ROOT
guide="$1/samples/guide"
status=0
fail() { echo "$1"; status=1; }

said=$(grep -n -i -E 'no printing|not part of this version|print keys are listed but do nothing|accepted but do nothing' "$guide"/*.txt)
[ -z "$said" ] || fail "the guide says printing is missing: $said"

keys="$guide/02-keys.txt"
for key in Space '<' '>' '/' Ctrl-L; do
  grep -qF -- "$key" "$keys" || fail "02-keys.txt does not name the key $key"
done
[ $status = 0 ] && echo "the guide describes printing and the keys as the reader has them"
exit $status
