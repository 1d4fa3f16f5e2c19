# talven: `make run` starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8000

.PHONY: all deps build run test test-plain test-asan test-web bench fuzz web web-serve clean

all: build

deps:
	@sh tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The program keeps its configuration file in the working directory: the run
# directory gets the sample file once and keeps whatever the user saves.
run: build
	@mkdir -p $(RUN_DIR)
	@[ -f $(RUN_DIR)/TALVEN1.CFG ] || cp TALVEN1.CFG $(RUN_DIR)/TALVEN1.CFG
	cd $(RUN_DIR) && ../$(BUILD)/talven

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVEN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The fuzzer runs for its 60 seconds from the committed corpus as part of the tests.
test: test-plain test-asan test-web
	$(MAKE) fuzz FUZZ_SECONDS=60

bench: deps web
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTALVEN_TESTS=OFF -DTALVEN_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/talven_bench --benchmark_min_time=0.2
	@for s in bench/*.sh; do if [ -f "$$s" ]; then sh "$$s" $(BENCH_BUILD)/talven || exit 1; fi; done

# Arbitrary key streams to the whole program under AddressSanitizer and
# UndefinedBehaviorSanitizer, for FUZZ_SECONDS; an input that runs over a
# second counts as a failure. Inputs are kept to 64 bytes: even 64 keys that
# each redraw the screen take about half a second under the sanitizers. New
# inputs go to the build directory, the committed corpus in fuzz/corpus is
# only read.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTALVEN_TESTS=OFF -DTALVEN_FUZZ=ON -DTALVEN_SANITIZE=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target program_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts
	$(FUZZ_BUILD)/fuzz/program_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=1 -max_len=64 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ $(FUZZ_BUILD)/corpus fuzz/corpus

# The page: the same layer libraries built with Debian's emscripten into one
# self-contained build-web/index.html that also opens from file://; the
# build description is CMakeLists.txt's, with TALVEN_WEB. Beside it, for a
# phone to install it, the icons are cut from the desktop program's own
# picture of Saturn, which needs the program itself.
web: deps build
	emcmake cmake -S . -B $(WEB_BUILD) -DTALVEN_WEB=ON
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@[ $(WEB_BUILD)/talven-512.png -nt $(BUILD)/talven ] && [ $(WEB_BUILD)/talven-512.png -nt tools/make_web_icons.mjs ] || \
	  node tools/make_web_icons.mjs $(BUILD)/talven $(WEB_BUILD)

# The page in headless chromium against the program's headless sessions;
# prints the page's size, its first picture's time and the keys' times.
test-web: build web
	TALVEN_BINARY=$(BUILD)/talven TALVEN_PAGE=$(WEB_BUILD)/index.html node --test tests/web/

# Serves the page on 127.0.0.1 only (WEB_PORT, 8000 unless given).
web-serve: web
	node tools/serve_web.mjs $(WEB_BUILD) $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
