# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run every test
# make bench - build the benchmarks optimised and run them: each prints its figures and aims,
#              a table of every aim (met or missed) ends the run; it fails only when a
#              benchmark could not run. BENCHES="grid_bench undo_bench" runs only those
# make fuzz  - build the fuzz targets with clang and sanitizers; fuzz every reader of outside
#              input FUZZ_TIME s each: the table reader, the show container, the show archive,
#              the defaults file, "VirtualProjector.dat", the projector's answers and the
#              Paradox import, the waveform cache, the audio decoder, the MP3 header reader,
#              the Rich Text reader and the RozAzuv program file; FUZZ_TARGETS="audio" (names:
#              tbl container archive defaults virtualprojector replies paradox wfd audio mp3
#              richtext dpd) runs only those

BUILD_DIR  ?= build
BENCH_DIR  ?= build-bench
FUZZ_DIR   ?= build-fuzz
FUZZ_TIME  ?= 600
BENCHES    ?=
FUZZ_TARGETS ?= tbl container archive defaults virtualprojector replies paradox wfd audio mp3 richtext dpd
BUILD_TYPE ?= Debug
JOBS       ?= $(shell nproc)
# Most tests wait (for a simulated projector, a window manager, a time-out) far more than they
# compute: twice as many tests as cores finish a run on two cores in two thirds of the time.
TEST_JOBS  ?= $(shell echo $$(( $$(nproc) * 2 )))

# ccache shared across clones and build folders of this repository.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: deps configure build run test bench fuzz clean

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
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS)

bench: deps
	@./scripts/install-deps --bench
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCARVELIN_BUILD_TESTS=OFF -DCARVELIN_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benches
	@./scripts/run-benches $(BENCH_DIR) $(BENCHES)

# The fuzz runs of make fuzz, one a reader; FUZZ_TARGETS chooses which run (all by default).
# $(call run_fuzzer,binary,crash prefix,max input length,corpus): one libFuzzer run of FUZZ_TIME s.
run_fuzzer = $(1) -max_total_time=$(FUZZ_TIME) -rss_limit_mb=2048 -max_len=$(3) \
  -artifact_prefix=$(FUZZ_DIR)/crashes/$(2) -print_final_stats=1 $(4)

define fuzz_tbl
	$(FUZZ_DIR)/fuzz/tbl_fuzz_seeds $(FUZZ_DIR)/corpus
	cp tests/data/tbl/*.tbl $(FUZZ_DIR)/corpus/ 2>/dev/null || true
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/tbl_reader_fuzz,,65536,$(FUZZ_DIR)/corpus)
endef

define fuzz_showfiles
	$(FUZZ_DIR)/fuzz/showfiles/showfiles_fuzz_seeds $(FUZZ_DIR)/showfiles-corpus
	@set -e; for t in $(filter container archive,$(FUZZ_TARGETS)); do \
	  $(call run_fuzzer,$(FUZZ_DIR)/fuzz/showfiles/$${t}_fuzz,$${t}-,65536,$(FUZZ_DIR)/showfiles-corpus/$$t); \
	done
endef

define fuzz_defaults
	$(FUZZ_DIR)/fuzz/defaults/defaults_fuzz_seeds $(FUZZ_DIR)/defaults-corpus
	cp tests/data/defaults/*.def $(FUZZ_DIR)/defaults-corpus/
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/defaults/defaults_fuzz,defaults-,16384,$(FUZZ_DIR)/defaults-corpus)
endef

define fuzz_projector
	$(FUZZ_DIR)/fuzz/projector/projector_fuzz_seeds $(FUZZ_DIR)/projector-corpus
	cp tests/data/projector/*.dat $(FUZZ_DIR)/projector-corpus/virtualprojector/ 2>/dev/null || true
	cp tests/data/projector/*.replies $(FUZZ_DIR)/projector-corpus/replies/ 2>/dev/null || true
	@set -e; for t in $(filter virtualprojector replies,$(FUZZ_TARGETS)); do \
	  $(call run_fuzzer,$(FUZZ_DIR)/fuzz/projector/$${t}_fuzz,$${t}-,4096,$(FUZZ_DIR)/projector-corpus/$$t); \
	done
endef

define fuzz_paradox
	$(FUZZ_DIR)/fuzz/paradox/paradox_fuzz_seeds $(FUZZ_DIR)/paradox-corpus
	cp tests/data/paradox/*.db $(FUZZ_DIR)/paradox-corpus/ 2>/dev/null || true
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/paradox/paradox_fuzz,paradox-,65536,$(FUZZ_DIR)/paradox-corpus)
endef

define fuzz_wfd
	mkdir -p $(FUZZ_DIR)/wfd-corpus && cp tests/data/wfd/*.wfd $(FUZZ_DIR)/wfd-corpus/
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/audio/wfd_reader_fuzz,wfd-,65536,$(FUZZ_DIR)/wfd-corpus)
endef

define fuzz_audio
	$(FUZZ_DIR)/fuzz/audio/audio_fuzz_seeds $(FUZZ_DIR)/audio-corpus
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/audio/audio_decode_fuzz,audio-,65536,$(FUZZ_DIR)/audio-corpus)
endef

define fuzz_mp3
	$(FUZZ_DIR)/fuzz/audio/audio_fuzz_seeds $(FUZZ_DIR)/mp3-corpus
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/audio/mp3_header_fuzz,mp3-,65536,$(FUZZ_DIR)/mp3-corpus)
endef

define fuzz_richtext
	$(FUZZ_DIR)/fuzz/richtext/richtext_fuzz_seeds $(FUZZ_DIR)/richtext-corpus
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/richtext/richtext_fuzz,richtext-,65536,$(FUZZ_DIR)/richtext-corpus)
endef

define fuzz_dpd
	$(FUZZ_DIR)/fuzz/rozazuv/dpd_fuzz_seeds $(FUZZ_DIR)/dpd-corpus
	$(call run_fuzzer,$(FUZZ_DIR)/fuzz/rozazuv/dpd_fuzz,dpd-,16384,$(FUZZ_DIR)/dpd-corpus)
endef

# Crashes land in $(FUZZ_DIR)/crashes, named after their target; each one becomes a fixture
# in tests/data/<format> (tbl, defaults, projector, paradox, richtext) with a test that reads it.
fuzz: deps
	@command -v clang++ >/dev/null && dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1 || { SUDO=""; \
	  [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev; }
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCARVELIN_USE_PCH=OFF \
	  -DCARVELIN_BUILD_TESTS=OFF -DCARVELIN_BUILD_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
	  "-DCMAKE_C_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/crashes
	$(if $(filter tbl,$(FUZZ_TARGETS)),$(fuzz_tbl))
	$(if $(filter container archive,$(FUZZ_TARGETS)),$(fuzz_showfiles))
	$(if $(filter defaults,$(FUZZ_TARGETS)),$(fuzz_defaults))
	$(if $(filter virtualprojector replies,$(FUZZ_TARGETS)),$(fuzz_projector))
	$(if $(filter paradox,$(FUZZ_TARGETS)),$(fuzz_paradox))
	$(if $(filter wfd,$(FUZZ_TARGETS)),$(fuzz_wfd))
	$(if $(filter audio,$(FUZZ_TARGETS)),$(fuzz_audio))
	$(if $(filter mp3,$(FUZZ_TARGETS)),$(fuzz_mp3))
	$(if $(filter richtext,$(FUZZ_TARGETS)),$(fuzz_richtext))
	$(if $(filter dpd,$(FUZZ_TARGETS)),$(fuzz_dpd))

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(FUZZ_DIR)
