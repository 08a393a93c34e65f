# Set-up, build and test in two commands: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats warnings as errors; a developer's build may set WERROR=OFF while working.
WERROR ?= ON

# Debian packages the build, the tests and the window need.
PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev fonts-wqy-microhei qt6-translations-l10n \
            srecord nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql libssl-dev \
            qt6-tools-dev qt6-l10n-tools python3 python3-jsonschema qt6-httpserver-dev libjs-chart.js
# What the tests use besides: promtool for the metrics, chromium for the dashboard, curl as a
# client, an X server for the window's geometry.
TEST_PACKAGES := prometheus chromium curl xvfb xauth

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Installs those of the Debian packages $(1) that are not installed yet.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
endef

.PHONY: all deps configure build test lists translations test-sanitize run bench bench-deps clean fuzz-deps \
        fuzz-build fuzz fuzz-regress

all: build

deps:
	$(call install-missing,$(PACKAGES))

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCORVANE_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	$(call install-missing,$(TEST_PACKAGES))
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The completion and the manual pages' lists written anew from the tables, into the tree.
lists: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target corvane_lists
	$(BUILD_DIR)/corvane_lists update .

# The translation files written anew from the catalogues, keeping what is translated.
translations: deps
	tools/translations.sh

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_DIR ?= build-sanitize
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
	      -DCORVANE_WERROR=$(WERROR) -DCORVANE_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Fuzzing with libFuzzer: clang 14 and its runtime, the core instrumented, no Qt.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# Longer seeds (a HEX file across the reader's 64 KiB chunks) are replayed whole by fuzz-regress.
FUZZ_MAX_LEN ?= 4096
FUZZ_TARGETS := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))

fuzz-deps: deps
	$(call install-missing,$(FUZZ_PACKAGES))

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	      -DCORVANE_FUZZ=ON -DCORVANE_GUI=OFF -DCORVANE_BENCH=OFF -DCORVANE_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)

# Each target explores for FUZZ_SECONDS from its checked-in corpus; what it finds goes to
# $(FUZZ_DIR)/corpus, crashes to $(FUZZ_DIR)/crashes.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_DIR)/crashes
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t; \
	  $(FUZZ_DIR)/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$t- $(FUZZ_DIR)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# Each target once over its checked-in corpus: the crashes found so far stay fixed.
fuzz-regress: fuzz-build
	@passed=0; failed=0; \
	for t in $(FUZZ_TARGETS); do \
	  if $(FUZZ_DIR)/$$t -runs=0 fuzz/corpus/$$t >$(FUZZ_DIR)/$$t.log 2>&1; then \
	    echo "ok   $$t: $$(ls fuzz/corpus/$$t | wc -l) inputs"; passed=$$((passed + 1)); \
	  else \
	    cat $(FUZZ_DIR)/$$t.log; echo "FAIL $$t"; failed=$$((failed + 1)); \
	  fi; \
	done; \
	echo "fuzz-regress: $$passed passed, $$failed failed"; \
	[ $$failed -eq 0 ]

# With a display: the window on the built-in emulator. Without one: a short batch demonstration
# on the same emulator.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/corvane_prog --simulate; \
	else \
	  echo "No display here, so no window: a batch run on the built-in emulator instead."; \
	  echo "$$ $(DEMO)"; \
	  $(DEMO); \
	fi

DEMO = $(BUILD_DIR)/corvane_prog --batch --simulate --device AT89C2051 \
       --load examples/blink_p1_0.hex --no-lock auto read

# Every benchmark in one run, shown as one table of figures beside their goals: srec_cat
# (srecord) is the HEX load's reference, python3 draws the table from the JSON output.
BENCH_PACKAGES := srecord python3
BENCH_JSON = $(BUILD_DIR)/bench.json

bench-deps: deps
	$(call install-missing,$(BENCH_PACKAGES))

bench: bench-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCORVANE_WERROR=$(WERROR) \
	      -DCORVANE_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target corvane_bench corvane_emu
	@echo "Running the benchmarks (about four minutes: the paced sparse-against-full runs)..."
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/corvane_bench --benchmark_out=$(BENCH_JSON) \
	  --benchmark_out_format=json >$(BUILD_DIR)/bench.log 2>&1 || { cat $(BUILD_DIR)/bench.log; exit 1; }
	@python3 tools/bench_table.py $(BENCH_JSON)

clean:
	rm -rf $(BUILD_DIR)

# Installation as a desktop program: `make install` (PREFIX, DESTDIR), `make package` (a .deb in
# $(BUILD_DIR)), `make package-check` (what CI checks of both, with the .deb installed and
# removed again). The rules are in cmake/Install.cmake.
PREFIX ?= /usr/local
PACKAGE_PACKAGES := dpkg-dev file
PACKAGE_CHECK_PACKAGES := lintian desktop-file-utils appstream man-db

.PHONY: install package package-check

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	$(call install-missing,$(PACKAGE_PACKAGES))
	cd $(BUILD_DIR) && cpack -G DEB

package-check: package
	$(call install-missing,$(PACKAGE_CHECK_PACKAGES))
	tools/check_package.sh $(BUILD_DIR)
