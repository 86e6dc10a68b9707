# The commands of the README:
#   make play                 builds ORVEK and starts a local game in ./play
#   make test                 builds everything and runs every test
#   make install PREFIX=dir   installs the programs, screens and guides (default /opt/orvek)
# and, for CI:
#   make test-sanitize   builds the programs and test suites with AddressSanitizer
#                        and UBSan in build-sanitize and runs every test there
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /opt/orvek

PROGRAMS = ORVEK newgame monsters gameconfig dailymaint reupdate

.PHONY: all build configure programs test test-sanitize play install clean

all: build

# A new build directory gets the release build type; an existing one keeps its own.
configure:
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCMAKE_BUILD_TYPE=RelWithDebInfo) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# -O1 and line tables only keep this build quick; a fault names file and line.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=None -DORVEK_SANITIZE=ON \
	  "-DCMAKE_CXX_FLAGS=-O1 -g1" >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

play: programs
	./scripts/play.sh $(BUILD)

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
