# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run every test
# make bench - build the benchmarks optimised and run them

BUILD_DIR  ?= build
BENCH_DIR  ?= build-bench
BUILD_TYPE ?= Debug
JOBS       ?= $(shell nproc)

# ccache shared across clones and build folders of this repository.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: deps configure build run test bench clean

deps:
	@./scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/carvelin

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCARVELIN_BUILD_TESTS=OFF -DCARVELIN_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benches
	@set -e; for b in $(BENCH_DIR)/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR)
