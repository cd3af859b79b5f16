# Tavrel's front door. `make run` and `make test` install what they need, configure and build.
#
#   make run      start Tavrel in data/, where FFT > load finds the shipped data files
#   make test     every test, in a normal build and in an AddressSanitizer and
#                 UndefinedBehaviorSanitizer build (with short fuzzing runs of the reader
#                 and of the whole path from the data files to the pictures and the CSV)
#   make bench    the Google Benchmark programs, run in a release build (make test builds them
#                 in the normal build, so that they keep building, but never runs them)
#   make soak     10^4 load, run, scale and paint cycles in one process; fails when the
#                 resident memory grows by more than 1 MiB (never part of make test)
#   make package  a Debian package of the normal build
#   make format   lay the C++ sources out in the house style of .clang-format
#   make clean    remove the build folders

JOBS ?= $(shell nproc)
BUILD := build
SANBUILD := build-san
BENCHBUILD := build-bench
CTEST_ENV := QT_QPA_PLATFORM=offscreen
CTEST := ctest --output-on-failure -j $(JOBS) --timeout 300

.PHONY: all deps build build-san run test test-normal test-san bench soak format package install clean

all: build

deps:
	@scripts/install-deps

# The normal build holds the benchmarks too, built and never run.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WERROR=ON -DTAVREL_BENCH=ON

build: deps $(BUILD)/CMakeCache.txt
	@grep -q '^TAVREL_BENCH:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DTAVREL_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

$(SANBUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DTAVREL_WERROR=ON \
	  -DTAVREL_SANITIZE=ON -DTAVREL_FUZZ=ON

build-san: deps $(SANBUILD)/CMakeCache.txt
	cmake --build $(SANBUILD) -j $(JOBS)

# Only the two programs that it may start, not the tests.
run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tavrel tavrel-render
	@scripts/run-tavrel $(BUILD)

test: test-normal test-san

test-normal: build
	cd $(BUILD) && $(CTEST_ENV) $(CTEST)

test-san: build-san
	cd $(SANBUILD) && $(CTEST_ENV) ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST)

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF -DTAVREL_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	cmake --build $(BENCHBUILD) --target run-benchmarks

soak: build
	$(BUILD)/tests/core/tavrel-soak $(CURDIR)/data

format: deps
	cmake -DSOURCE_DIR=$(CURDIR) -DFIX=ON -P cmake/Format.cmake

package: build
	cd $(BUILD) && cpack -G DEB

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(SANBUILD) $(BENCHBUILD)
