# The two commands of the README: `make demo` runs the main job on the bundled sample data,
# `make test` runs the whole test suite. Both install what they need first.
JOBS ?= $(shell nproc)
SAN_DIR := build/asan
REL_DIR := build/release
FUZZ_DIR := build/fuzz

.PHONY: all deps build test release bench fuzz demo clean

all: build

deps:
	@bash scripts/install-deps.sh

$(SAN_DIR)/build.ninja:
	cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUON_SANITIZE=ON

$(REL_DIR)/build.ninja:
	cmake -S . -B $(REL_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUON_BENCH=ON

build: deps $(SAN_DIR)/build.ninja
	cmake --build $(SAN_DIR) -j $(JOBS)

test: build
	cd $(SAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

release: deps $(REL_DIR)/build.ninja
	cmake --build $(REL_DIR) -j $(JOBS)

bench: release
	@failed=0; for b in $(REL_DIR)/bin/bench_*; do [ -x "$$b" ] || continue; "$$b" || { echo "$$b failed" >&2; failed=1; }; done; exit $$failed

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DQUON_FUZZ=ON -DQUON_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@for f in $(FUZZ_DIR)/bin/fuzz_*; do [ -x "$$f" ] || continue; echo "== $$f"; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$(basename $$f); \
	  "$$f" -max_total_time=60 $(FUZZ_DIR)/corpus/$$(basename $$f) fuzz/corpus/$$(basename $$f) || exit 1; done

demo: release
	$(REL_DIR)/bin/quon demo

clean:
	rm -rf build
