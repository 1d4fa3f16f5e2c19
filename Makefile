# talven: `make run` starts the program, `make test` builds and runs every test,
# `make deb` builds the Debian package.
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

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(BUILD_TESTS)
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
test: test-plain test-asan test-web test-docs test-deb test-setup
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

# The page: the program's platform-free sources and the page's host, built
# with Debian's emscripten into one self-contained build-web/index.html that
# also opens from file://. Its tools need NODE_PATH for the JS optimiser.
EMXX      ?= em++
EMAR      ?= emar
WEB_ENV   = NODE_PATH=/usr/share/nodejs
FONT_FILE ?= /usr/share/consolefonts/Unifont-APL8x16.psf.gz
FALLBACK_FONT_FILE ?= /usr/share/unifont/unifont.hex
WEB_VERSION := $(shell grep -m1 -o 'talven VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
# The precise model stands on ERFA and libnova, which Debian has as native
# libraries only: the page has the compact model, and the commands that
# need the precise one (ephemeris, events, chart) are not part of it.
WEB_WITHOUT := src/platform/sdl_% src/platform/web_% src/platform/headless.cpp src/ephemeris/gregorian.cpp \
  src/cli/main.cpp src/cli/web_main.cpp src/cli/planning_commands.cpp
WEB_LIBRARY_SOURCES := $(filter-out $(WEB_WITHOUT),\
  $(wildcard src/platform/*.cpp src/model/*.cpp src/ephemeris/*.cpp src/display/*.cpp src/shell/*.cpp src/cli/*.cpp))
WEB_LIBRARY_OBJECTS := $(patsubst src/%.cpp,$(WEB_BUILD)/obj/%.o,$(WEB_LIBRARY_SOURCES)) $(WEB_BUILD)/obj/cp437_font.o
WEB_MAIN_OBJECTS := $(WEB_BUILD)/obj/cli/web_main.o $(WEB_BUILD)/obj/platform/web_host.o
WEB_CXXFLAGS = -std=c++20 -O2 -Isrc -include src/platform/libcxx_compat.h -DTALVEN_VERSION='"$(WEB_VERSION)"' \
  -DTALVEN_WITHOUT_PRECISE_MODEL \
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -MMD -MP
# ASYNCIFY lets the program's blocking waits (a key, the next second) yield
# to the browser; the page is idle in between. Every function that makes an
# indirect call is prepared for such a wait unless listed here: the C++ and
# C libraries' own, the drawing and the ephemeris, which never reach a wait.
# That keeps the page near 170 KB gzipped instead of over 200.
# (-sMINIFY_HTML=0: this emscripten calls its HTML minifier wrongly.)
WEB_NEVER_WAIT = ['std::*','__cxxabiv1::*','*printf*','*scanf*','strto*','__floatscan','printf_core','fmt_fp',\
  'pop_arg','talven::platform::Draw*','talven::platform::FloodFill*','talven::platform::Screen::*',\
  'talven::Draw*','talven::ComputeSky*']
WEB_LDFLAGS = -O2 -sASYNCIFY -sASYNCIFY_REMOVE="$(WEB_NEVER_WAIT)" -sASYNCIFY_STACK_SIZE=65536 -sSINGLE_FILE -sENVIRONMENT=web -sEXIT_RUNTIME=0 \
  -sALLOW_MEMORY_GROWTH -sMINIFY_HTML=0 --shell-file src/platform/web_page.html --embed-file TALVEN1.CFG@/sample/TALVEN1.CFG

web: deps $(WEB_BUILD)/index.html

$(WEB_BUILD)/index.html: $(WEB_MAIN_OBJECTS) $(WEB_BUILD)/libtalven.a src/platform/web_page.html TALVEN1.CFG
	$(WEB_ENV) $(EMXX) $(WEB_LDFLAGS) -o $@ $(WEB_MAIN_OBJECTS) $(WEB_BUILD)/libtalven.a
	@printf 'talven page: %s bytes, %s gzipped\n' $$(wc -c <$@) $$(gzip -9 -c $@ | wc -c)

# An archive, so that only what the page's program uses is linked.
$(WEB_BUILD)/libtalven.a: $(WEB_LIBRARY_OBJECTS)
	@rm -f $@
	$(WEB_ENV) $(EMAR) rcs $@ $^

$(WEB_BUILD)/obj/%.o: src/%.cpp
	@mkdir -p $(@D)
	$(WEB_ENV) $(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

$(WEB_BUILD)/obj/cp437_font.o: $(WEB_BUILD)/cp437_font.cpp
	@mkdir -p $(@D)
	$(WEB_ENV) $(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

# The glyphs come from the same generator as for the program, built natively.
$(WEB_BUILD)/cp437_font.cpp: tools/make_cp437_font.cpp $(FONT_FILE) $(FALLBACK_FONT_FILE)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(BUILD_TESTS)
	cmake --build $(BUILD) --target make_cp437_font
	@mkdir -p $(@D)
	$(BUILD)/make_cp437_font $@ $(FONT_FILE) $(FALLBACK_FONT_FILE)

-include $(shell find $(WEB_BUILD)/obj -name '*.d' 2>/dev/null)

# The page in headless chromium against the program's headless sessions;
# prints the page's size, its first picture's time and the keys' times.
test-web: build web
	TALVEN_BINARY=$(BUILD)/talven TALVEN_PAGE=$(WEB_BUILD)/index.html node --test tests/web/

# Serves the page on 127.0.0.1 only (WEB_PORT, 8000 unless given).
web-serve: web
	node tools/serve_web.mjs $(WEB_BUILD) $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD) $(DEB_BUILD)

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
DEPS_FOR_fuzz       = test
DEPS_FOR_bench      = test web
DEPS_FOR_test-web   = test web
DEPS_FOR_web        = web
DEPS_FOR_web-serve  = web
DEPS_FOR_deb        = web deb
DEPS_FOR_test-deb   = web deb
DEPS_FOR_test-setup = test deb
DEPS_FOR_test-docs  = test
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

# Every link in the README and in docs/ leads to a file or heading that exists.
test-docs: deps
	/usr/bin/python3 tests/docs/check_links.py README.md docs
