# These commands do all the set-up on a fresh Debian 12 machine:
#   make run       installs what is missing, builds and starts the program
#   make test      installs what is missing, builds and runs the whole test suite twice, as the
#                  program is built and under AddressSanitizer and UndefinedBehaviorSanitizer,
#                  fuzzes the number rules for FUZZ_SECONDS, and runs the side-by-side tests under
#                  ThreadSanitizer (make tsan); a compiler warning or a file that clang-format
#                  would change fails it
#   make fuzz      the same set-up, then fuzzes the number rules for FUZZ_LONG_SECONDS
#   make package   installs what is missing, builds and makes the Debian package
#   make bench     the same set-up, then the redraw benchmark (not part of make test)
# Debian packages are installed with apt, through sudo when not run as root.

# The three builds are the presets of CMakePresets.json (default, asan and tsan), which name their
# folders and settings; these are the folders.
BUILD_DIR := build
SANITIZE_DIR := build-asan
TSAN_DIR := build-tsan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
FUZZ_LONG_SECONDS ?= 600

# The compiler and build tools, Qt 6 with its offscreen and X11 platforms and its own Chinese
# translation, the CJK fonts the Chinese interface is drawn in (WenQuanYi Micro Hei for the
# controls, Noto Serif CJK for the Song-style title), and what the tests use to look at the
# program from outside: a print server with a PDF printer and poppler to read its pages (the
# print test starts its own server and stops it again), the desktop-entry and AppStream
# checkers, Debian's own checker lintian and the manual-page reader for the Debian package, the
# SVG renderer its icons are drawn with and ImageMagick to measure them, and an X server with a
# window manager for the window's tests on the X11 platform (each such test starts and stops its
# own, at the screen size it needs), with a session bus and the accessibility bus for those that
# listen as a screen reader does; Clang with its sanitizer and libFuzzer runtimes for the
# sanitized build and the fuzzer; clang-format, whose check is one of the tests.
PACKAGES := cmake make g++ pkg-config clang libclang-rt-14-dev clang-format \
    qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev \
    qt6-translations-l10n fonts-wqy-microhei fonts-noto-cjk \
    libbenchmark-dev \
    python3 cups printer-driver-cups-pdf poppler-utils desktop-file-utils appstream \
    lintian man-db \
    librsvg2-bin imagemagick xvfb openbox x11-utils dbus-daemon dbus-bin at-spi2-core

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build sanitized tsan run test fuzz package bench clean format

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# Every build treats a compiler warning as an error, so that `make test` fails on one. Each is
# configured on every call, which takes a moment, so that a build folder made before keeps its
# preset's settings too (and the fuzzing times given to make reach the sanitized build).
build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	$(BUILD_DIR)/app/quorvane

sanitized: deps
	cmake --preset asan \
	    -DQUORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) -DQUORVANE_FUZZ_LONG_SECONDS=$(FUZZ_LONG_SECONDS)
	cmake --build --preset asan -j $(JOBS)

# The tests of what is computed side by side (the redraw's samples, the jobs themselves and the
# starter's table) run again under ThreadSanitizer: the tsan preset builds only them, and what
# they link, and runs only them.
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

test: build sanitized
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	$(MAKE) tsan

fuzz: sanitized
	cmake --build --preset asan --target fuzz

# The Debian package, quorvane_<version>_<arch>.deb, in the build folder.
package: build
	cd $(BUILD_DIR) && cpack

# Speed on this machine, in medians of repeated runs; the table in the README comes from here.
bench: build
	$(BUILD_DIR)/bench/bench_redraw

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)
