# The two commands of the README, plus the builds they are made of.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 15

# A compiler cache is used when the machine has one; several checkouts of the project share it.
ifneq ($(shell command -v ccache),)
LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
endif

.PHONY: run test deps release test-build unit fuzz bench clean

run: release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then export QT_QPA_PLATFORM=offscreen; fi; \
	./build/release/bin/varnetik

test: unit fuzz

deps:
	@./scripts/install-deps.sh

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNETIK_BENCH=ON $(LAUNCHER)
	cmake --build build/release -j $(JOBS)

test-build: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNETIK_TESTS=ON -DVARNETIK_SANITIZE=ON $(LAUNCHER)
	cmake --build build/test -j $(JOBS)

unit: test-build
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

# Each fuzz target runs for a bounded time from its corpus under tests/fuzz/corpus/<name>, with the
# dictionary tests/fuzz/<name>.dict where there is one.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNETIK_FUZZ=ON $(LAUNCHER)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	@set -e; for f in build/fuzz/bin/fuzz_*; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f); \
	  work=$$(mktemp -d); cp -r tests/fuzz/corpus/$$name/. $$work/ 2>/dev/null || true; \
	  dict=; if [ -f tests/fuzz/$$name.dict ]; then dict=-dict=tests/fuzz/$$name.dict; fi; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 $$dict $$work >$$work.log 2>&1 || { tail -n 60 $$work.log; exit 1; }; \
	  rm -rf $$work $$work.log; \
	done

bench: release
	cmake --build build/release -j $(JOBS) --target bench_all
	@for b in build/release/bin/*_bench; do [ -x "$$b" ] && $$b; done; true

clean:
	rm -rf build
