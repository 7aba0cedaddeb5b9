#!/bin/sh
# The Makefile's two package lists: `make run` asks a normal user only for what building and
# running need, the build configures without the test libraries, and the README names every
# package of each list.
# Usage: check_packages.sh ROOT
root="$1"
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$1"; status=1; }

packages() { printf 'show-%%:\n\t@echo $($*)\n' | make -s -C "$root" -f Makefile -f - "show-$1"; }
run_packages=$(packages RUN_PACKAGES)
test_packages=$(packages TEST_PACKAGES)
[ -n "$run_packages" ] && [ -n "$test_packages" ] || { echo "no package lists in the Makefile"; exit 1; }

# A normal user on a machine without any of the packages.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg"
printf '#!/bin/sh\necho 1000\n' > "$work/bin/id"
chmod +x "$work/bin/dpkg" "$work/bin/id"
said=$(PATH="$work/bin:$PATH" make -s -C "$root" run BUILD="$work/never" 2>&1) &&
  fail "make run went on without its packages"
asked=$(echo "$said" | sed -n 's/^Please install these Debian packages (as root)://p')
[ -n "$asked" ] || fail "make run did not name the packages to install: $said"
for package in $test_packages; do
  case " $asked " in *" $package "*) fail "make run asks for $package, which only the tests need";; esac
done
for package in $run_packages; do
  case " $asked " in *" $package "*) ;; *) fail "make run does not ask for $package";; esac
done

# The build configures with none of the test libraries (pkg-config finds no libvterm).
printf '#!/bin/sh\nfor a; do case "$a" in vterm*) exit 1;; esac; done\nexec pkg-config "$@"\n' \
  > "$work/bin/pkg-config-without-vterm"
chmod +x "$work/bin/pkg-config-without-vterm"
cmake -S "$root" -B "$work/build" -DEBOOK_TESTS=AUTO -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DPKG_CONFIG_EXECUTABLE="$work/bin/pkg-config-without-vterm" > "$work/configure.log" 2>&1 ||
  fail "the programs do not configure without the test libraries: $(tail -5 "$work/configure.log")"
targets=$(cmake --build "$work/build" --target help 2>/dev/null)
for target in ebook mkbook guide_font; do
  echo "$targets" | grep -q "\.\.\. $target\$" || fail "no target $target without the test libraries"
done

# The README names each package.
for package in $run_packages $test_packages; do
  grep -q -- "$package" "$root/README.md" || fail "README.md does not name the package $package"
done
[ $status = 0 ] && echo "make run needs only the build's packages, and the README names them all"
exit $status
