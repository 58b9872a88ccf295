# The two commands a user needs: `make run` and `make test`. "a,b": either will do, a is
# installed when neither is there (a gnuplot with a display serves the tests as well).
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev console-data hershey-fonts-data \
            googletest libgtest-dev libbenchmark-dev xvfb xdotool xauth python3-numpy python3-scipy \
            gnuplot-nox,gnuplot-qt,gnuplot-x11
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc 2>/dev/null || echo 2)
# CMake's own makes run under this one: no "Entering directory" lines from them.
MAKEFLAGS += --no-print-directory
# WERROR=ON turns compiler warnings into errors (CI does).
WERROR ?= OFF
CMAKE_OPTIONS := -DIONVISTA_WERROR=$(WERROR)

.PHONY: all deps configure build build-program build-san build-headless run test bench monkey clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  found=""; for alt in $$(echo "$$p" | tr , ' '); do \
	    dpkg -s $$alt >/dev/null 2>&1 && found=1; done; \
	  [ -n "$$found" ] || missing="$$missing $${p%%,*}"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) >/dev/null

build: configure
	cmake --build build -j $(JOBS)

# The program alone, without the tests and benchmarks.
build-program: configure
	cmake --build build -j $(JOBS) --target ionvista

build-san: deps
	cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DIONVISTA_SANITIZE=ON $(CMAKE_OPTIONS) >/dev/null
	cmake --build build-san -j $(JOBS)

# Everything but the window, with SDL's headers nowhere on the include path: proves that
# nothing outside the window's backend needs them.
build-headless: deps
	cmake -S . -B build-headless -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIONVISTA_WINDOW=OFF \
	  $(CMAKE_OPTIONS) >/dev/null
	cmake --build build-headless -j $(JOBS)

run: build-program
	./build/ionvista

test: build build-san
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-san && ctest --output-on-failure -j $(JOBS)

bench: build
	bench/run.sh build/bench

# The real program on seeded random keys: KEYS in all (default 4000), or each of SEEDS
# ("1-8,20") with PER_SEED keys; keys per second and every finding with its seed.
KEYS ?= 4000
PER_SEED ?= 500
monkey: configure
	cmake --build build -j $(JOBS) --target monkey ionvista
	./build/monkey --keys $(KEYS) --per-seed $(PER_SEED) $(if $(SEEDS),--seeds $(SEEDS)) -j $(JOBS)

clean:
	rm -rf build build-san build-headless
