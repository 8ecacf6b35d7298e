# The README's commands. Each one installs what it needs first, so a fresh Debian 12 machine
# goes from a clean checkout to a running program (make run) or a full test run (make test).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j 4

run: build
	./$(BUILD)/solvane --mcp

clean:
	rm -rf $(BUILD)
