# The two commands: `make run` builds and opens the sample book, `make test` builds and runs
# every test twice (as built, and under AddressSanitizer and UndefinedBehaviorSanitizer), then
# runs every fuzz target a short while.

# Debian packages, in two lists. RUN_PACKAGES is all `make run` needs: the compiler, the
# libraries ebook and mkbook are built with (CUPS's headers for printing, SDL2's for the window,
# zlib and the console fonts for its built-in font). TEST_PACKAGES is what `make build`, `make
# test`, `make bench` and `make tour` add: the test and benchmark libraries and the real parts
# the tests reach. A new package goes in the list of the first command that needs it.
RUN_PACKAGES := cmake make g++ pkg-config libncurses-dev libtomlplusplus-dev \
                libsdl2-dev zlib1g-dev libcups2-dev console-setup-linux
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev \
                 cups printer-driver-cups-pdf poppler-utils \
                 xvfb xdotool \
                 groff man-db \
                 chromium emscripten nodejs \
                 epubcheck default-jdk-headless file \
                 clang libclang-rt-14-dev
JOBS ?= $(shell nproc)
BUILD := build
BUILD_ASAN := build-asan
BUILD_FUZZ := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_PARALLEL ?= $(JOBS)
FUZZ_TARGETS ?=
SAMPLE_BOOK := $(BUILD)/guide

.PHONY: all deps deps-run deps-npm programs build build-asan build-fuzz run test bench format clean fuzz \
        install install-built uninstall tour web-test-deps

all: build

# Installs the missing packages of a list as root; anyone else is told which ones to install.
define install_packages
	@missing=""; for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 $$missing; \
	  else \
	    echo "Please install these Debian packages (as root):$$missing"; exit 1; \
	  fi; \
	fi
endef

deps-run:
	$(call install_packages,$(RUN_PACKAGES))

deps:
	$(call install_packages,$(RUN_PACKAGES) $(TEST_PACKAGES))

# Configuring every time is cheap and keeps each build folder on its own settings. The tests
# are built wherever their libraries are installed; `make build` insists on them.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DEBOOK_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DEBOOK_SANITIZE=ON -DEBOOK_TESTS=ON >/dev/null
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# Only the two programs and the guide's font: what reading the sample book and installing need.
programs: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DEBOOK_TESTS=AUTO >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target ebook mkbook guide_font

run: programs
	$(BUILD)/mkbook build samples/guide -o $(SAMPLE_BOOK)
	$(SAMPLE_BOOK)

test: build build-asan build-fuzz web-test-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS)

# The browser tests drive Chromium with puppeteer-core from the npm registry, kept in the build.
PUPPETEER := puppeteer-core@22
web-test-deps: build
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps-npm
	@[ -f $(BUILD)/node/node_modules/puppeteer-core/package.json ] || \
	  npm install --prefix $(BUILD)/node --no-audit --no-fund --loglevel=error $(PUPPETEER)

deps-npm:
	$(call install_packages,npm)

bench: build web-test-deps
	$(BUILD)/bench/ebook_bench

# The README's pictures, taken by the reader itself in its window on a virtual X server, and
# of the web reader's page by its browser test.
tour: build web-test-deps
	docs/tour/make-tour.sh $(BUILD)

# Installation: the two programs, their manual pages, the author's manual and the sample book's
# sources, and the web reader's page where the build made it (make build does, with emscripten
# installed; mkbook export --web finds it in share/ebook). install-built installs what $(BUILD) holds without building (the tests use it on
# each of their builds); uninstall removes exactly the files an install puts there.
PREFIX ?= /usr/local
BINDIR := $(PREFIX)/bin
MANDIR := $(PREFIX)/share/man/man1
DOCDIR := $(PREFIX)/share/doc/ebook
WEBDIR := $(PREFIX)/share/ebook
# The guide's font.psf is made by the build; it is listed by name so uninstall finds it always.
SAMPLE_SOURCES := $(sort $(shell find samples/guide -type f ! -name '.*') samples/guide/font.psf)
INSTALLED := $(BINDIR)/ebook $(BINDIR)/mkbook $(MANDIR)/ebook.1 $(MANDIR)/mkbook.1 \
             $(DOCDIR)/manual.md $(addprefix $(DOCDIR)/,$(SAMPLE_SOURCES)) $(WEBDIR)/ebook-web.html

install: programs
	@$(MAKE) --no-print-directory install-built

install-built:
	install -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)" "$(DESTDIR)$(DOCDIR)"
	install -m 755 $(BUILD)/ebook $(BUILD)/mkbook "$(DESTDIR)$(BINDIR)/"
	@# The pages name where the manual and the sample book are: under this PREFIX.
	for page in ebook mkbook; do \
	  sed 's|/usr/local/|$(PREFIX)/|g' docs/$$page.1 > "$(DESTDIR)$(MANDIR)/$$page.1" && \
	  chmod 644 "$(DESTDIR)$(MANDIR)/$$page.1" || exit 1; done
	install -m 644 docs/manual.md "$(DESTDIR)$(DOCDIR)/"
	for file in $(SAMPLE_SOURCES); do \
	  install -D -m 644 "$$file" "$(DESTDIR)$(DOCDIR)/$$file" || exit 1; done
	if [ -f $(BUILD)/ebook-web.html ]; then \
	  install -D -m 644 $(BUILD)/ebook-web.html "$(DESTDIR)$(WEBDIR)/ebook-web.html"; fi

uninstall:
	rm -f $(foreach file,$(INSTALLED),"$(DESTDIR)$(file)")
	@# Only the folders of our own documentation go, and only when nothing else is left in them.
	for dir in "$(DESTDIR)$(DOCDIR)" "$(DESTDIR)$(WEBDIR)"; do \
	  if [ -d "$$dir" ]; then find "$$dir" -depth -type d -empty -delete; fi; done

# Fuzzing (clang's libFuzzer, with the sanitizers): each target runs FUZZ_SECONDS on its corpus
# in build-fuzz/fuzz/corpus, seeded from the maker's books, FUZZ_PARALLEL at a time; findings go
# to build-fuzz/fuzz/artifacts. `make test` runs every target for FUZZ_SMOKE_SECONDS.
# FUZZ_TARGETS (default: all) names some of them, without the fuzz_ prefix.
fuzz: build-fuzz
	fuzz/run_targets.sh $(BUILD_FUZZ)/fuzz $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

build-fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DEBOOK_SANITIZE=ON -DEBOOK_FUZZ=ON >/dev/null
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
