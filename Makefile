# The README's commands. Each one installs what it needs first, so a fresh Debian 12 machine
# goes from a clean checkout to a running program (make run) or a full test run (make test).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The fuzz build: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_PARALLEL ?= 4

.PHONY: all deps configure build test run demo bench fuzz clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j 4
	$(MAKE) fuzz

# Every parser fuzzed for FUZZ_SECONDS each; fails when any fuzzer finds a crash or a hang.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSOLVANE_FUZZ=ON \
	  -DSOLVANE_TESTS=OFF -DSOLVANE_BENCH=OFF -DSOLVANE_APP=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

# The windowed application (first-run onboarding on a fresh home).
run: build
	./$(BUILD)/solvane

# Demo mode with made-up mail: the demo flag given on the command line, never stored.
demo: build
	./$(BUILD)/solvane -QFDemo YES

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
