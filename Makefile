# Front door for people: `make demo` plays the sample test, `make test` builds and runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Extra options for every configure, such as -DQL_WERROR=ON (CI's).
CMAKE_FLAGS ?=

.PHONY: all deps configure programs demo test test-asan bench fuzz fuzz-smoke format format-check clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

# Only what the demo needs: the programs, the companions its utilities start and the example
# tests, not the suite.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target qlplay quorlin companions examples

demo: programs
	cd $(BUILD)/examples && ../qlplay DEMO

# ctest only counts skipped tests; the reasons come from its log.
test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	  cmake -DBUILD_DIR=$(BUILD) -P tests/skip_reasons.cmake; exit $$status

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DQL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	  cmake -DBUILD_DIR=$(ASAN_BUILD) -P tests/skip_reasons.cmake; exit $$status

# Each libFuzzer target for a short while (FUZZ_SECONDS), built with clang and the sanitizers.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
fuzz:
	@QL_WITH_FUZZ=1 scripts/install-deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DQL_BUILD_FUZZ=ON -DQL_SANITIZE=ON -DQL_BUILD_TESTS=OFF -DQL_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	# Absolute paths: a target may work in a scratch directory of its own.
	for f in $(abspath $(FUZZ_BUILD))/fuzz/fuzz_*; do \
	  name=$$(basename $$f); seeds=$(CURDIR)/fuzz/corpus/$${name#fuzz_}; [ -d $$seeds ] || seeds=; \
	  corpus=$(abspath $(FUZZ_BUILD))/corpus/$$name; mkdir -p $$corpus; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(abspath $(FUZZ_BUILD))/ \
	    $$corpus $$seeds || exit 1; \
	done

# The name CI and the issue use for the same short run.
fuzz-smoke: fuzz

# Builds every benchmark and prints the table of the player against its peers.
bench: all
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	$(BUILD)/bench/peers_bench
	# The goals of their own: swapping out and in against plain write and read (at most 1.2x),
	# a 100-note tune's drift (under 5 ms), a long pause's CPU while the mouse moves, and the
	# browser's first frame on 100 000 files against ls -l (no slower).
	$(BUILD)/bench/swap_bench
	$(BUILD)/bench/music_bench
	$(BUILD)/bench/pause_bench
	$(BUILD)/bench/browser_bench

format-check:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
