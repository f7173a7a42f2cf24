# Vidora Setup: build on Linux, run and test under Wine.
#   make        set up what is missing, then build everything
#   make test   ... and run every test
#   make run    ... and start the installer under Wine
#   make bench  ... and run the benchmarks
# BUILD=build/other keeps a second, independent tree (with its own Wine prefix).
JOBS  ?= $(shell nproc)
BUILD ?= build
OUT   := $(abspath $(BUILD))
HOST  := $(OUT)/host
WIN   := $(OUT)/win
export WINEPREFIX ?= $(OUT)/wineprefix

.PHONY: all setup build host target test run bench clean

all: build

setup:
	@scripts/setup

build: setup
	@$(MAKE) --no-print-directory host target

host:
	@cmake -S tools -B $(HOST) -DCMAKE_BUILD_TYPE=Release -DVIDORA_BIN_DIR=$(OUT)/bin >/dev/null
	@cmake --build $(HOST) -j $(JOBS)

target:
	@cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
	  -DVIDORA_BUILD_DIR=$(OUT) >/dev/null
	@cmake --build $(WIN) -j $(JOBS)

test: build
	@ctest --test-dir $(WIN) --output-on-failure -j $(JOBS)

run: build
	@scripts/run $(OUT)/bin/VidoraSetup.exe

bench: build
	@scripts/bench $(OUT)

clean:
	rm -rf $(HOST) $(WIN) $(OUT)/bin $(OUT)/resources $(OUT)/payload
