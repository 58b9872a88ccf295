# The two commands a user needs: `make run` and `make test`. "a,b": either will do, a is
# installed when neither is there (a gnuplot with a display serves the tests as well).
# What the program and its package need (`make package` installs only these):
PROGRAM_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev libfftw3-dev console-data \
                    hershey-fonts-data dpkg-dev
# and what the tests, benchmarks and fuzzers need besides.
PACKAGES := $(PROGRAM_PACKAGES) \
            googletest libgtest-dev libbenchmark-dev xvfb xdotool xauth imagemagick python3-numpy python3-scipy \
            gnuplot-nox,gnuplot-qt,gnuplot-x11 clang libclang-rt-dev clang-format \
            desktop-file-utils groff-base man-db lintian
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc 2>/dev/null || echo 2)
# CMake's own makes run under this one: no "Entering directory" lines from them.
MAKEFLAGS += --no-print-directory
# WERROR=ON turns compiler warnings into errors (CI does).
WERROR ?= OFF
CMAKE_OPTIONS := -DIONVISTA_WERROR=$(WERROR)

.PHONY: all deps package-deps configure build build-program build-san build-headless run test bench monkey model \
        fuzz install package clean format-check

all: build

# Installs those of the packages $(1) that are missing.
define install-missing
	@missing=""; for p in $(1); do \
	  found=""; for alt in $$(echo "$$p" | tr , ' '); do \
	    dpkg -s $$alt >/dev/null 2>&1 && found=1; done; \
	  [ -n "$$found" ] || missing="$$missing $${p%%,*}"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

package-deps:
	$(call install-missing,$(PROGRAM_PACKAGES))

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

# Every tracked C++ file as the repository's .clang-format lays it out; lists what differs.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

run: build-program
	./build/ionvista

test: build build-san
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-san && ctest --output-on-failure -j $(JOBS)

bench: build
	bench/run.sh build/bench

# The real program on seeded random keys: seeds of PER_SEED keys until the program has taken
# KEYS (default 4000), or each of SEEDS ("1-8,20"); keys per second and every finding with
# its seed.
KEYS ?= 4000
PER_SEED ?= 500
monkey: configure
	cmake --build build -j $(JOBS) --target monkey ionvista
	./build/monkey --keys $(KEYS) --per-seed $(PER_SEED) $(if $(SEEDS),--seeds $(SEEDS)) -j $(JOBS)

# The data-path model test on the seeds SEEDS ("1-5000", "17"); make test runs 1-200.
model: configure
	cmake --build build -j $(JOBS) --target test_scenarios
	IONVISTA_MODEL_SEEDS=$(if $(SEEDS),$(SEEDS),1-2000) build/test_scenarios \
	  --gtest_filter='Shards/DataPathModel.*'

# The readers' fuzz targets (libFuzzer, Debian's clang), all at once for SECONDS each on their
# seed corpora, then each on a 1 MiB input; executions per target, and every finding in
# build-fuzz/fuzz-findings/.
SECONDS ?= 30
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DIONVISTA_FUZZ=ON -DIONVISTA_WINDOW=OFF $(CMAKE_OPTIONS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	tests/fuzz/run.sh build-fuzz $(SECONDS)

# The program, its data, manual page and menu entry under PREFIX (DESTDIR stages them).
PREFIX ?= /usr/local
install: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  $(CMAKE_OPTIONS) >/dev/null
	cmake --build build -j $(JOBS) --target ionvista ionvista-escp2png shipped_files
	$(if $(DESTDIR),DESTDIR=$(DESTDIR),$(SUDO)) cmake --install build

# The Debian package, build-package/ionvista_VERSION_ARCH.deb (sudo apt-get install
# ./build-package/ionvista_*.deb), from a build of the program alone with Debian's build flags,
# hardening included. MAINTAINER="Name <address>" names its maintainer.
PACKAGE_FLAGS = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
package: package-deps
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DIONVISTA_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$(call PACKAGE_FLAGS,CXXFLAGS) $(call PACKAGE_FLAGS,CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(call PACKAGE_FLAGS,LDFLAGS)" \
	  $(if $(MAINTAINER),-DIONVISTA_MAINTAINER="$(MAINTAINER)") $(CMAKE_OPTIONS) >/dev/null
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB

clean:
	rm -rf build build-san build-headless build-fuzz build-package
