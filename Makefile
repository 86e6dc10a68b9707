# The commands of the README:
#   make play                 builds ORVEK and starts a local game in ./play
#   make test                 builds the programs and tests with AddressSanitizer and
#                             UBSan in build-test and runs every test there
#   make install PREFIX=dir   installs the programs, screens and guides (default /opt/orvek)
#   make                      builds the programs and the benchmarks in build
#   make soak                 calls the sanitizer-built door at random on several nodes
#                             for SOAK_SECONDS (default 60), checking the game files
#   make fuzz                 builds the libFuzzer targets with clang in build-fuzz
#   make fuzz-run             runs each fuzz target FUZZ_SECONDS (default 20) from its corpus,
#                             one per processor at a time
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /opt/orvek
SOAK_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20

PROGRAMS = ORVEK newgame monsters gameconfig dailymaint reupdate gamecheck gamelocked

.PHONY: all build configure configure-test programs test play install clean soak fuzz fuzz-run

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
configure-test:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=None -DORVEK_SANITIZE=ON \
	  "-DCMAKE_CXX_FLAGS=-O1 -g1" >/dev/null

test: configure-test
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)

# The soak caller runs the door of the sanitizer build; a failing round leaves
# its calls' recordings in $(TEST_BUILD)/soak/recordings.
soak: configure-test
	cmake --build $(TEST_BUILD) -j $(JOBS) --target orvek-soak
	$(TEST_BUILD)/tests/orvek-soak --seconds $(SOAK_SECONDS) --dir $(TEST_BUILD)/soak

# libFuzzer needs clang; the fuzz build has no tests and no benchmarks.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
	  -DORVEK_FUZZ=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "-DCMAKE_CXX_FLAGS=-O1 -g1" >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz-run: fuzz
	./scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

play: programs
	./scripts/play.sh $(BUILD)

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD)
