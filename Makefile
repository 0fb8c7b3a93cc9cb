# make run: install what is missing, build, start Korvelo.
# make test: install what is missing, build, run every test.
# make sanitize: every suite built with ASan and UBSan in build-asan and run (slow: not in CI).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench sanitize clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR) && ./app/korvelo

test: build
	cd $(BUILD_DIR) && { ctest --output-on-failure -j $(JOBS); rc=$$?; \
	  bash $(CURDIR)/tests/cases-run-twice.sh Testing/Temporary/LastTest.log; exit $$rc; }

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

SANITIZE_DIR ?= build-asan
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized" \
	  -DKORVELO_BUILD_BENCH=OFF -DKORVELO_BUILD_FUZZ=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
# A picture larger than the memory is refused when its allocation fails: the address
# sanitizer returns the failure instead of stopping the run.
	cd $(SANITIZE_DIR) && \
	  ASAN_OPTIONS=allocator_may_return_null=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
