# Vidora Setup: build on Linux, run and test under Wine.
#   make        set up what is missing, then build everything
#   make test   ... and run every test
#   make run    ... and start the installer under Wine
#   make bench  ... and run the benchmarks
#   make fuzz   fuzz every byte-level parser on the host (FUZZ_SECONDS each)
#   make release  the setup of RELEASE=file.json in build/release (README: "Making a release")
# BUILD=build/other keeps a second, independent tree (with its own Wine prefix).
JOBS  ?= $(shell nproc)
BUILD ?= build
OUT   := $(abspath $(BUILD))
HOST  := $(OUT)/host
WIN   := $(OUT)/win
export WINEPREFIX ?= $(OUT)/wineprefix
FUZZ_SECONDS ?= 60
RELEASE ?= release/vidora.json

.PHONY: all setup build host target test run bench fuzz release clean

all: build

setup:
	@scripts/setup

build: setup
	@$(MAKE) --no-print-directory host target

host:
	@cmake -S tools -B $(HOST) -DCMAKE_BUILD_TYPE=Release -DVIDORA_BIN_DIR=$(OUT)/bin >/dev/null
	@cmake --build $(HOST) -j $(JOBS)

# The target tree packs its archives with lzpack from the host tree.
target: host
	@cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
	  -DVIDORA_BUILD_DIR=$(OUT) -DVIDORA_RELEASE=$(abspath $(RELEASE)) \
	  -DVIDORA_SIGN_PKCS12=$(if $(SIGN_PKCS12),$(abspath $(SIGN_PKCS12))) -DVIDORA_SIGN_TIMESTAMP_URL=$(SIGN_TIMESTAMP_URL) >/dev/null
	@cmake --build $(WIN) -j $(JOBS)

test: build
	@ctest --test-dir $(WIN) --output-on-failure -j $(JOBS)

# The setup of the release RELEASE names, in $(BUILD)/release; signed when
# SIGN_PKCS12 (password in SIGN_PKCS12_PASSWORD) is set.
release: build
	@cmake --build $(WIN) -j $(JOBS) --target release
	@echo "$(OUT)/release/VidoraSetup.exe"

run: build
	@scripts/run $(OUT)/bin/VidoraSetup.exe

bench: build
	@scripts/bench $(OUT)

fuzz: setup
	@cmake -S fuzz -B $(OUT)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DLUA_SOURCE_DIR=$(CURDIR)/build/deps/src/lua5.2/src >/dev/null
	@cmake --build $(OUT)/fuzz -j $(JOBS) --target fuzzers fuzz_regression_runners
	@fuzz/run.sh $(OUT)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(HOST) $(WIN) $(OUT)/bin $(OUT)/resources $(OUT)/payload
