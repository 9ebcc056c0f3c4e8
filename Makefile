BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test bench run clean sanitize format format-check fuzz fuzz-build fuzz-seeds

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD_DIR)

# Configures once (the build tree then reconfigures itself when needed) and builds only the program.
run: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target orvalis
	$(BUILD_DIR)/app/orvalis $(ARGS)

$(BUILD_DIR)/build.ninja:
	$(MAKE) configure

clean:
	rm -rf $(BUILD_DIR) build-sanitize $(FUZZ_DIR)

# The tests under the address and undefined-behaviour sanitizers (slower). At -O1 g++ warns of uninitialised
# values inside the standard library's regex where there are none.
sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -O1 -Wno-maybe-uninitialized" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build build-sanitize -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The C++ sources and headers that clang-format keeps in the project's style (.clang-format). The version is pinned:
# another release formats some constructs differently, and the check would then fail on untouched code.
CLANG_FORMAT ?= clang-format-14
FORMAT_DIRS := engine game content content_types app tests bench
FORMAT_FILES = find $(FORMAT_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) -print0

format: deps
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found (make deps installs it)"; exit 1; }
	$(FORMAT_FILES) | xargs -0 -P $(JOBS) -n 16 $(CLANG_FORMAT) -i --style=file

# Fails, naming each file that `make format` would change.
format-check: deps
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found (make deps installs it)"; exit 1; }
	@unformatted=$$($(FORMAT_FILES) | xargs -0 -P $(JOBS) -n 16 sh -c \
	  'for f; do $(CLANG_FORMAT) --style=file --dry-run --Werror "$$f" >/dev/null 2>&1 || echo "$$f"; done' sh | sort); \
	if [ -n "$$unformatted" ]; then \
	  echo "Not formatted (run make format):"; echo "$$unformatted"; exit 1; \
	fi

# libFuzzer targets for the level file, the server's decoding of a client's messages and the client's decoding of a
# server's, in a clang build of their own; `make fuzz` runs each for FUZZ_SECONDS on its seed corpus (tests/fuzz/corpus)
# and fails on any finding, which is kept in $(FUZZ_DIR)/fuzz-findings.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

fuzz-build: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: fuzz-build
	./tests/fuzz/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Rewrites the datagram seeds from a recorded match (after a change to the protocol or the shipped level).
fuzz-seeds: fuzz-build
	rm -rf tests/fuzz/corpus/server tests/fuzz/corpus/client
	$(FUZZ_DIR)/tests/fuzz/write_fuzz_seeds tests/fuzz/corpus/server tests/fuzz/corpus/client
