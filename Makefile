# talven: `make run` starts the program, `make test` builds and runs every test,
# `make deb` builds the Debian package.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Each parser's fuzz target in `make fuzz` (and so in `make test`).
FUZZ_PARSER_SECONDS ?= 5
# The key stream's longest input and the time one input may take.
FUZZ_KEYS_MAX_LEN ?= 64
FUZZ_KEYS_TIMEOUT ?= 1
# Inputs a long run stops after (-1: none), the parsers' and the key stream's.
FUZZ_RUNS ?= -1
FUZZ_KEYS_RUNS ?= -1
# Processes a long run of the key stream fuzzes in at once (-fork; 0: one,
# in this process), and the folder for the configuration files the key
# stream writes: in memory where the machine has it, since a saved file is
# synced to its disk.
FUZZ_KEYS_PROCESSES ?= 0
FUZZ_TMPDIR ?= $(shell [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo $${TMPDIR:-/tmp})
FUZZ_PARSERS = config preferences script command_line
WEB_BUILD  ?= build-web
# The page's files to serve, and nothing else (the build's own files and
# the fetched Debian sources stay beside it in WEB_BUILD).
WEB_SITE    = $(WEB_BUILD)/site
WEB_PORT   ?= 8000

.PHONY: all deps build run test test-plain test-asan test-tsan test-web bench fuzz fuzz-build fuzz-all fuzz-one web web-serve clean

all: build

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(BUILD_TESTS)
	cmake --build $(BUILD) -j $(JOBS)

# The program keeps its configuration file in the working directory: the run
# directory gets the sample file once, with the computer's own offset, as the
# menu entry's launcher gives it, and keeps whatever the user saves.
run: build
	@mkdir -p $(RUN_DIR)
	@sh share/talven-sample-config.sh TALVEN1.CFG $(RUN_DIR)/TALVEN1.CFG
	cd $(RUN_DIR) && ../$(BUILD)/talven

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVEN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The tests that run the program's work on several threads (the ranges made
# in pieces, the planets' store and its views, the events, with a site and
# without, and the commands and comparisons that run them), by the names of
# their suites, so that new suites of those parts are taken too, under
# ThreadSanitizer; ERFA and libnova are not instrumented, and nothing needs
# to be suppressed. The linked runtime is checked, so that a build without
# the sanitizer cannot pass for one.
TSAN_TESTS ?= ^([A-Za-z]*(Planet|Site|Event|Range|Night)[A-Za-z]*|MakeInOrder|[A-Za-z]*EphemerisCommand)\.|^(precise_vs_ephem|events_vs_ephem)$$
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEN_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	@ldd $(TSAN_BUILD)/talven | grep -q libtsan || { echo "$(TSAN_BUILD)/talven has no ThreadSanitizer runtime" >&2; exit 1; }
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure --no-tests=error -j $(JOBS) -R '$(TSAN_TESTS)'

# The key-stream fuzzer runs for its 60 seconds and each parser's for 5 from
# the committed corpora as part of the tests.
test: test-plain test-asan test-tsan test-web test-docs test-deb test-setup
	$(MAKE) fuzz FUZZ_SECONDS=60

bench: deps web
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTALVEN_TESTS=OFF -DTALVEN_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/talven_bench --benchmark_min_time=0.2
	@for s in bench/*.sh; do if [ -f "$$s" ]; then sh "$$s" $(BENCH_BUILD)/talven || exit 1; fi; done

# Arbitrary key streams to the whole program under AddressSanitizer and
# UndefinedBehaviorSanitizer, for FUZZ_SECONDS; an input that runs over a
# second counts as a failure. Inputs are kept to 64 bytes, 64 keys that each
# redraw the screen, some 15 ms under the sanitizers (a long run takes longer
# ones, see fuzz-all). Then
# each reader of what a user hands the program (configuration file,
# preferences file, script, each command's arguments) for
# FUZZ_PARSER_SECONDS. New inputs go to the build directory, the committed
# corpora in fuzz/corpus/TARGET are only read.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTALVEN_TESTS=OFF -DTALVEN_FUZZ=ON -DTALVEN_SANITIZE=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target program_fuzz $(addsuffix _fuzz,$(FUZZ_PARSERS))
	@mkdir -p $(FUZZ_BUILD)/artifacts $(addprefix $(FUZZ_BUILD)/corpus/,program $(FUZZ_PARSERS))

# One target: $(call run-fuzz,NAME,SECONDS,EXTRA FLAGS)
run-fuzz = TMPDIR=$(FUZZ_TMPDIR) $(FUZZ_BUILD)/fuzz/$(1)_fuzz -max_total_time=$(2) -print_final_stats=1 $(3) \
	  -artifact_prefix=$(FUZZ_BUILD)/artifacts/$(1)- $(FUZZ_BUILD)/corpus/$(1) fuzz/corpus/$(1)

fuzz: fuzz-build
	$(call run-fuzz,program,$(FUZZ_SECONDS),-timeout=1 -max_len=64)
	@for t in $(FUZZ_PARSERS); do \
	  echo "fuzz $$t for $(FUZZ_PARSER_SECONDS) s"; \
	  $(MAKE) --no-print-directory fuzz-one FUZZ_TARGET=$$t FUZZ_TIME=$(FUZZ_PARSER_SECONDS) || exit 1; \
	done

# Long runs, one target after the other, each for FUZZ_SECONDS or FUZZ_RUNS
# inputs: the parsers, then the key stream with inputs of up to
# FUZZ_KEYS_MAX_LEN keys, long ones tried too (-len_control=0), each allowed
# FUZZ_KEYS_TIMEOUT seconds, for FUZZ_KEYS_RUNS inputs in all, in
# FUZZ_KEYS_PROCESSES processes at once when given (any crash, timeout or
# running out of memory in one of them still ends the run).
fuzz-all: fuzz-build
	@for t in $(FUZZ_PARSERS); do \
	  $(MAKE) --no-print-directory fuzz-one FUZZ_TARGET=$$t FUZZ_TIME=$(FUZZ_SECONDS) FUZZ_ONE_RUNS=$(FUZZ_RUNS) || exit 1; \
	done
	$(call run-fuzz,program,$(FUZZ_SECONDS),-timeout=$(FUZZ_KEYS_TIMEOUT) -max_len=$(FUZZ_KEYS_MAX_LEN) -len_control=0 \
	  -runs=$(FUZZ_KEYS_RUNS) $(if $(filter-out 0,$(FUZZ_KEYS_PROCESSES)),-fork=$(FUZZ_KEYS_PROCESSES) \
	  -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0))

FUZZ_ONE_RUNS ?= -1
fuzz-one:
	$(call run-fuzz,$(FUZZ_TARGET),$(FUZZ_TIME),-timeout=1 -runs=$(FUZZ_ONE_RUNS))

# The page: the same layer libraries built with Debian's emscripten into one
# self-contained build-web/site/index.html that also opens from file://; the
# build description is CMakeLists.txt's, with TALVEN_WEB. Beside it, for a
# phone to install it, the icons are cut from the desktop program's own
# picture of Saturn, which needs the program itself.
web: deps build
	emcmake cmake -S . -B $(WEB_BUILD) -DTALVEN_WEB=ON
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@[ $(WEB_SITE)/talven-512.png -nt $(BUILD)/talven ] && [ $(WEB_SITE)/talven-512.png -nt tools/make_web_icons.mjs ] || \
	  node tools/make_web_icons.mjs $(BUILD)/talven $(WEB_SITE)

# The page in headless chromium against the program's headless sessions;
# prints the page's size, its first picture's time and the keys' times.
test-web: build web
	TALVEN_BINARY=$(BUILD)/talven TALVEN_PAGE=$(WEB_SITE)/index.html node --test tests/web/

# Serves the page's folder on 127.0.0.1 only (WEB_PORT, 8000 unless given).
web-serve: web
	node tools/serve_web.mjs $(WEB_SITE) $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD) $(DEB_BUILD)

# --- Set-up by purpose, the Debian package and its tests -------------------
# packages.txt lists the Debian packages by what needs them; `make deps`
# installs the missing ones of the groups that the goals on the command line
# need (the first group for any goal, all four for `make deps` alone), so
# `make run` brings the compilers and the program's libraries only.
.PHONY: deps deb test-deb test-setup test-docs
DEPS_FOR_deps       = test web deb
DEPS_FOR_test       = test web deb
DEPS_FOR_test-plain = test
DEPS_FOR_test-asan  = test
DEPS_FOR_test-tsan  = test
DEPS_FOR_fuzz       = test
DEPS_FOR_fuzz-all   = test
DEPS_FOR_fuzz-build = test
DEPS_FOR_fuzz-one   = test
DEPS_FOR_bench      = test web
DEPS_FOR_test-web   = test web
DEPS_FOR_web        = web
DEPS_FOR_web-serve  = web
DEPS_FOR_deb        = web deb
DEPS_FOR_test-deb   = web deb
DEPS_FOR_test-setup = test deb
DEPS_FOR_test-docs  = test web
DEPS_GROUPS = run $(sort $(foreach goal,$(or $(MAKECMDGOALS),all),$(DEPS_FOR_$(goal))))

deps:
	@sh tools/install-deps $(DEPS_GROUPS)

# The unit tests are configured only for the goals that install GoogleTest:
# `make run` builds the program alone.
BUILD_TESTS = -DTALVEN_TESTS=$(if $(filter test,$(DEPS_GROUPS)),ON,OFF)

# The package, built by dpkg-buildpackage from a copy of the working tree in
# DEB_BUILD, where the .deb lands: $(DEB_BUILD)/talven_VERSION_ARCH.deb.
DEB_BUILD ?= build-deb
DEB_FILE = $(DEB_BUILD)/talven_$(shell dpkg-parsechangelog -S Version)_$(shell dpkg --print-architecture).deb

deb: deps
	sh tools/build-deb $(DEB_BUILD) $(JOBS)

# lintian, then the package installed into a throwaway Debian 12 root, used
# there by a user without the build tools and purged again. The base root is
# made once with debootstrap and kept, with the packages apt fetched, in
# TALVEN_TEST_CACHE (/var/cache/talven-tests unless given).
test-deb: deb
	sh tests/package/deb_test.sh $(DEB_FILE) $(DEB_BUILD)/test

# `make run` on a fresh Debian 12 root that has only make and git: it must
# install the first group of packages.txt alone and open the window (on an
# Xvfb display). Prints what apt fetches for it, and for the whole list.
test-setup: deps
	sh tests/package/setup_test.sh $(DEB_BUILD)/setup-test

# Every link in the README and in docs/ leads to a file or heading that exists,
# and every picture they show is what the command they give draws today.
test-docs: deps build
	/usr/bin/python3 tests/docs/check_links.py README.md docs
	TALVEN_BINARY=$(BUILD)/talven node --test tests/docs/
