# The two commands: `make run` builds and opens the sample book, `make test` builds and runs
# every test twice (as built, and under AddressSanitizer and UndefinedBehaviorSanitizer).

BUILD_PACKAGES := cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev \
                  libbenchmark-dev libvterm-dev libtomlplusplus-dev
# The real parts the tests reach: a print spooler with a PDF printer, a window, console fonts,
# the manual page tools, a browser for the HTML export, and a virtual X server with a key
# presser for the tour's pictures.
PRINT_PACKAGES := cups printer-driver-cups-pdf poppler-utils
WINDOW_PACKAGES := libsdl2-dev zlib1g-dev xvfb xdotool
FONT_PACKAGES := console-setup-linux
DOC_PACKAGES := groff man-db chromium zlib1g-dev xvfb xdotool
PACKAGES := $(BUILD_PACKAGES) $(PRINT_PACKAGES) $(WINDOW_PACKAGES) $(FONT_PACKAGES) $(DOC_PACKAGES)
JOBS ?= $(shell nproc)
BUILD := build
BUILD_ASAN := build-asan
SAMPLE_BOOK := $(BUILD)/guide

.PHONY: all deps build build-asan run test bench format clean fuzz install install-built uninstall tour

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 $$missing; \
	  else \
	    echo "Please install these Debian packages (as root):$$missing"; exit 1; \
	  fi; \
	fi

# Configuring every time is cheap and keeps each build folder on its own settings.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DEBOOK_SANITIZE=ON >/dev/null
	cmake --build $(BUILD_ASAN) -j $(JOBS)

run: build
	$(BUILD)/mkbook build samples/guide -o $(SAMPLE_BOOK)
	$(SAMPLE_BOOK)

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/ebook_bench

# The README's pictures, taken by the reader itself in its window on a virtual X server.
tour: build
	docs/tour/make-tour.sh $(BUILD)

# Installation: the two programs, their manual pages, the author's manual and the sample book's
# sources. install-built installs what $(BUILD) holds without building (the tests use it on
# each of their builds); uninstall removes exactly the files an install puts there.
PREFIX ?= /usr/local
BINDIR := $(PREFIX)/bin
MANDIR := $(PREFIX)/share/man/man1
DOCDIR := $(PREFIX)/share/doc/ebook
# The guide's font.psf is made by the build; it is listed by name so uninstall finds it always.
SAMPLE_SOURCES := $(sort $(shell find samples/guide -type f ! -name '.*') samples/guide/font.psf)
INSTALLED := $(BINDIR)/ebook $(BINDIR)/mkbook $(MANDIR)/ebook.1 $(MANDIR)/mkbook.1 \
             $(DOCDIR)/manual.md $(addprefix $(DOCDIR)/,$(SAMPLE_SOURCES))

install: build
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

uninstall:
	rm -f $(foreach file,$(INSTALLED),"$(DESTDIR)$(file)")
	@# Only the folders of our own documentation go, and only when nothing else is left in them.
	if [ -d "$(DESTDIR)$(DOCDIR)" ]; then \
	  find "$(DESTDIR)$(DOCDIR)" -depth -type d -empty -delete; fi

# Fuzzing (clang's libFuzzer, with the sanitizers): each target runs FUZZ_SECONDS on its corpus
# in build-fuzz/fuzz/corpus, seeded from the maker's books; findings go to build-fuzz/fuzz/artifacts.
BUILD_FUZZ := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_TARGETS := expand_text book_data_offset key_decoder reader_session dictionary_session \
                maker_text

fuzz: deps
	@missing=""; for p in $(FUZZ_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 $$missing; \
	  else \
	    echo "Please install these Debian packages (as root):$$missing"; exit 1; \
	  fi; \
	fi
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DEBOOK_SANITIZE=ON -DEBOOK_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	cd $(BUILD_FUZZ)/fuzz && ./fuzz_seeds corpus && mkdir -p artifacts && failed=""; \
	for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  ./fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=artifacts/$$t- -print_final_stats=1 corpus/$$t || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings (see $(BUILD_FUZZ)/fuzz/artifacts):$$failed"; exit 1; fi

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
