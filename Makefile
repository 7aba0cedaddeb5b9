# The two commands: `make run` builds and opens the sample book, `make test` builds and runs
# every test twice (as built, and under AddressSanitizer and UndefinedBehaviorSanitizer).

PACKAGES := cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libvterm-dev libtomlplusplus-dev
JOBS ?= $(shell nproc)
BUILD := build
BUILD_ASAN := build-asan
SAMPLE_BOOK := $(BUILD)/guide

.PHONY: all deps build build-asan run test bench format clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
