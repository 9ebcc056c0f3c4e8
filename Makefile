BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test bench run clean sanitize format format-check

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

run: build
	$(BUILD_DIR)/app/orvalis $(ARGS)

clean:
	rm -rf $(BUILD_DIR)

# The tests under the address and undefined-behaviour sanitizers (slower; not part of CI).
sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -O1" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build build-sanitize -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The C++ sources and headers that clang-format keeps in the project's style (.clang-format). The version is pinned:
# another release formats some constructs differently, and the check would then fail on untouched code.
CLANG_FORMAT ?= clang-format-14
FORMAT_DIRS := engine game content content_types app tests bench
FORMAT_FILES = find $(FORMAT_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) -print0

format:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found (make deps installs it)"; exit 1; }
	$(FORMAT_FILES) | xargs -0 -P $(JOBS) -n 16 $(CLANG_FORMAT) -i --style=file

# Fails, naming each file that `make format` would change.
format-check:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found (make deps installs it)"; exit 1; }
	@unformatted=$$($(FORMAT_FILES) | xargs -0 -P $(JOBS) -n 16 sh -c \
	  'for f; do $(CLANG_FORMAT) --style=file --dry-run --Werror "$$f" >/dev/null 2>&1 || echo "$$f"; done' sh | sort); \
	if [ -n "$$unformatted" ]; then \
	  echo "Not formatted (run make format):"; echo "$$unformatted"; exit 1; \
	fi
