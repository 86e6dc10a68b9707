# The commands of the README:
#   make play                 builds ORVEK and starts a local game in ./play
#   make test                 builds the programs and tests with AddressSanitizer and
#                             UBSan in build-test and runs every test there
#   make install PREFIX=dir   installs the programs, screens and guides (default /opt/orvek)
#   make                      builds the programs and the benchmarks in build
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /opt/orvek

PROGRAMS = ORVEK newgame monsters gameconfig dailymaint reupdate gamelocked

.PHONY: all build configure programs test play install clean

all: build

# A new build directory gets the release build type; an existing one keeps its own.
configure:
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCMAKE_BUILD_TYPE=RelWithDebInfo) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# The tests run once, on a build with AddressSanitizer and UBSan, so a memory
# fault or undefined behaviour fails them. -O1 and line tables only keep the
# build quick; a fault names file and line.
test:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=None -DORVEK_SANITIZE=ON \
	  "-DCMAKE_CXX_FLAGS=-O1 -g1" >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)

play: programs
	./scripts/play.sh $(BUILD)

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
