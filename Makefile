# The two commands of the README:
#   make play   builds ORVEK and starts a local game in ./play
#   make test   builds everything and runs every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

PROGRAMS = ORVEK newgame monsters gameconfig dailymaint reupdate

.PHONY: all build configure programs test play clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

play: programs
	./scripts/play.sh $(BUILD)

clean:
	rm -rf $(BUILD)
