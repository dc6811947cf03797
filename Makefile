# Thin front end over CMake. `make run` and `make test` install what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
TSAN_DIR := build/tsan
BENCH_DIR := build/bench
# The sanitizer build. -g1 keeps what the sanitizers' stack traces print (functions, inlined calls,
# files and lines) and leaves out the variables' descriptions, which doubled the objects' size and
# a third of the compile time.
TEST_CONFIG := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DTRELLIK_SANITIZE=ON
# The build users run, with its tests: `make run` builds only the program in it, `make test` the
# tests too and runs them there, where the allocator hands a freed address out again at once.
RELEASE_CONFIG := -DCMAKE_BUILD_TYPE=Release -DTRELLIK_TESTS=ON

.PHONY: all deps build run test bench samples screenshot clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja $(RELEASE_CONFIG)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target trellik

# The editor on the sample track; `./build/release/trellik` alone starts with an empty document.
run: build
	./$(RELEASE_DIR)/trellik samples/track/TRACK.KDF

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja $(TEST_CONFIG)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600
	@# The software renderer's tests once more under the thread sanitizer: its workers share no
	@# data unsynchronised. A small build of the renderer and its tests only.
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DTRELLIK_TSAN=ON -DTRELLIK_GUI=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_drivers
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_DIR)/tests/test_drivers --gtest_filter='Soft*'
	@# Every test again in the Release build: the sanitizers' allocator keeps a freed address
	@# from being handed out soon, so a test that passes only while no address is reused passes
	@# there and fails here.
	cmake -S . -B $(RELEASE_DIR) -G Ninja $(RELEASE_CONFIG)
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	cd $(RELEASE_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELLIK_TESTS=OFF -DTRELLIK_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Writes samples/ again from tools/make-samples (a test compares the committed files with its output).
samples: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja $(RELEASE_CONFIG)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target make-samples
	rm -rf build/samples.new
	./$(RELEASE_DIR)/tools/make-samples build/samples.new
	rm -rf samples
	mv build/samples.new samples

# Writes docs/screenshot.png again: the test that takes the picture of the main window over the
# sample track, told where to put it.
screenshot: deps
	cmake -S . -B $(TEST_DIR) -G Ninja $(TEST_CONFIG)
	cmake --build $(TEST_DIR) -j $(JOBS) --target test_journeys
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen TRELLIK_SCREENSHOT=$(CURDIR)/docs/screenshot.png \
		./tests/test_journeys --gtest_filter='*TheScreenshot*'

clean:
	rm -rf build
