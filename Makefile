# These commands do all the set-up on a fresh Debian 12 machine:
#   make run       installs what building and running the program needs, builds the program alone
#                  and starts it
#   make test      installs all the rest too (the tests' tools: X servers, a window manager, a
#                  print server, Clang, Debian's packaging tools and checker), builds and runs the
#                  whole test suite twice, as the program is built and under AddressSanitizer and
#                  UndefinedBehaviorSanitizer, fuzzes the number rules for FUZZ_SECONDS, and runs
#                  the side-by-side tests under ThreadSanitizer (make tsan); a compiler warning or a
#                  file that clang-format would change fails it
#   make fuzz      the same set-up as make test, then fuzzes the number rules for FUZZ_LONG_SECONDS
#   make package   installs what building the program and packaging it need, and builds the
#                  Debian package as Debian does (dpkg-buildpackage), into the build folder
#   make package-twice   builds the package twice, in two folders, and shows the two identical
#   make bench     the same set-up as make test, then the redraw benchmark (not part of make test)
# Debian packages are installed with apt, through sudo when not run as root.

# The three builds are the presets of CMakePresets.json (default, asan and tsan), which name their
# folders and settings; these are the folders.
BUILD_DIR := build
SANITIZE_DIR := build-asan
TSAN_DIR := build-tsan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
FUZZ_LONG_SECONDS ?= 600

# What building the program needs: the compiler and build tools and Qt 6 (debian/control's
# Build-Depends name the same).
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev

# What running it needs beyond the Qt libraries it is linked with (the Debian package depends on
# the same): Qt's own Chinese translation and the CJK fonts the Chinese interface is drawn in
# (WenQuanYi Micro Hei for the controls, Noto Serif CJK for the Song-style title).
RUN_PACKAGES := qt6-translations-l10n fonts-wqy-microhei fonts-noto-cjk

# What builds the Debian package (dpkg-buildpackage requires build-essential of every build).
PACKAGING_PACKAGES := build-essential debhelper dpkg-dev

# What the tests use to look at the program from outside: a print server with a PDF printer and
# poppler to read its pages (the print test starts its own server and stops it again), the
# desktop-entry and AppStream checkers, Debian's own checker lintian and the manual-page reader for
# the Debian package, the SVG renderer its icons are drawn with and ImageMagick to measure them,
# and an X server with a window manager for the window's tests on the X11 platform (each such test
# starts and stops its own, at the screen size it needs), with a session bus and the accessibility
# bus for those that listen as a screen reader does; Clang with its sanitizer and libFuzzer
# runtimes for the sanitized build and the fuzzer; clang-format and git, whose check is one of the
# tests; Google Benchmark for the benchmarks.
TEST_PACKAGES := clang libclang-rt-14-dev clang-format git libbenchmark-dev \
    python3 cups printer-driver-cups-pdf poppler-utils desktop-file-utils appstream \
    lintian man-db librsvg2-bin imagemagick xvfb openbox x11-utils dbus-daemon dbus-bin at-spi2-core

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-run deps-package program build sanitized tsan run test fuzz package \
    package-twice bench clean format

all: program

# Installs, with apt, those of the packages given that are not installed yet.
define install-missing
@missing=$$(for p in $(1); do \
    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
done); \
if [ -n "$$missing" ]; then \
    echo "Installing:" $$missing; \
    $(SUDO) apt-get update -qq && \
    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
fi
endef

deps-run:
	$(call install-missing,$(BUILD_PACKAGES) $(RUN_PACKAGES))

deps-package:
	$(call install-missing,$(BUILD_PACKAGES) $(PACKAGING_PACKAGES))

deps:
	$(call install-missing,$(BUILD_PACKAGES) $(RUN_PACKAGES) $(PACKAGING_PACKAGES) $(TEST_PACKAGES))

# Every build treats a compiler warning as an error, so that `make test` fails on one. Each is
# configured on every call, which takes a moment, so that a build folder made before keeps its
# preset's settings too (and the fuzzing times given to make reach the sanitized build). The
# program alone configures where the tests' tools are missing, and names the tests it leaves out;
# the builds of `make test` require every tool (QUORVANE_ALL_TESTS).
program: deps-run
	cmake --preset default -DQUORVANE_ALL_TESTS=OFF
	cmake --build --preset default -j $(JOBS) --target quorvane

build: deps
	cmake --preset default -DQUORVANE_ALL_TESTS=ON
	cmake --build --preset default -j $(JOBS)

run: program
	$(BUILD_DIR)/app/quorvane

sanitized: deps
	cmake --preset asan -DQUORVANE_ALL_TESTS=ON \
	    -DQUORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) -DQUORVANE_FUZZ_LONG_SECONDS=$(FUZZ_LONG_SECONDS)
	cmake --build --preset asan -j $(JOBS)

# The tests of what is computed side by side (the redraw's samples, the jobs themselves and the
# starter's table) run again under ThreadSanitizer: the tsan preset builds only them, and what
# they link, and runs only them.
tsan: deps
	cmake --preset tsan -DQUORVANE_ALL_TESTS=ON
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

test: build sanitized
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	$(MAKE) tsan

fuzz: sanitized
	cmake --build --preset asan --target fuzz

# The Debian package, quorvane_<version>_<arch>.deb, in the build folder; dpkg-buildpackage
# builds it in build/package/, from a copy of the source.
package: deps-package
	JOBS=$(JOBS) tools/build_package.sh $(BUILD_DIR)

# The package built twice from the same source, in two folders, gives the same bytes.
package-twice: deps-package
	JOBS=$(JOBS) tools/build_package.sh $(BUILD_DIR)/package-first
	JOBS=$(JOBS) tools/build_package.sh $(BUILD_DIR)/package-second
	sha256sum $(BUILD_DIR)/package-first/*.deb $(BUILD_DIR)/package-second/*.deb
	cmp $(BUILD_DIR)/package-first/*.deb $(BUILD_DIR)/package-second/*.deb

# Speed on this machine, in medians of repeated runs (one run's figures: docs/performance.md).
bench: build
	$(BUILD_DIR)/bench/bench_redraw

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)
