# The two commands of the project: `make run` and `make test`.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build run test test-asan fuzz memcheck bench shots package clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@scripts/run build/$(PRESET)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)
ifneq ($(CI),)
	@$(MAKE) --no-print-directory test-asan
endif

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# libFuzzer targets (clang): each runs FUZZ_SECONDS (default 60); a crash fails and keeps its input.
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz build/fuzz

# One scripted session of the application under valgrind; prints the summary.
memcheck: build
	@scripts/memcheck build/$(PRESET)

bench: build
	@build/$(PRESET)/bench/tavolet_bench

# A Debian package of the installed files (build/<preset>/tavolet_<version>_<arch>.deb).
package: build
	@cmake --build --preset $(PRESET) --target package

shots: build
	@scripts/bootstrap
	@scripts/shots build/$(PRESET) shots
	@scripts/panel-shots build/$(PRESET) shots
	@TAVOLET_SHOTS_DIR=$(CURDIR)/shots ctest --test-dir build/$(PRESET) -L panels --output-on-failure

clean:
	rm -rf build
