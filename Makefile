# ragtap: `make run` plays, `make test` checks. Each target installs missing Debian packages first.

# At most 4 jobs: the sanitizer builds need about a gigabyte of memory per compiler.
JOBS ?= $(shell n=$$(nproc); [ $$n -gt 4 ] && n=4; echo $$n)
BUILD ?= build

BASE_PKGS := cmake make g++ pkg-config libbullet-dev libsdl2-dev nlohmann-json3-dev libstb-dev \
             fonts-dejavu-core libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
TEST_PKGS := $(BASE_PKGS) libgtest-dev xvfb xauth python3 chromium
BENCH_PKGS := $(BASE_PKGS) libbenchmark-dev
FUZZ_PKGS := $(BASE_PKGS) clang libclang-rt-14-dev

FUZZ_SECONDS ?= 30
# Plays a stage of `make playtest`, and how many at once (default: every core).
PLAYS ?= 200
PLAYTEST_JOBS ?= $(shell nproc)

# The web build: `make web` serves it on WEB_HOST:WEB_PORT (0.0.0.0 reaches a phone on the
# same network); the page, js, wasm and data land in $(BUILD)/web.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8000
WEB_SITE := $(abspath $(BUILD))/web
# Debian's emscripten looks for its JavaScript modules here.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: run test bench fuzz playtest release clean web web-build web-test

run: release
	$(BUILD)/release/ragtap $(ARGS)

release:
	@tools/deps.sh $(BASE_PKGS)
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DRAGTAP_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS) --target ragtap

# intercept_tls_get_addr=0: the sanitizer runtime of this compiler (GCC 12) may take a heap
# block that happens to sit at a certain offset in its page for the header of a thread's
# dynamic TLS, and the leak check at exit then crashes ("Tracer caught signal 11", no leak
# found) depending on nothing but the heap's layout.
test:
	@tools/deps.sh $(TEST_PKGS)
	cmake -S . -B $(BUILD)/debug -DCMAKE_BUILD_TYPE=Debug -DRAGTAP_WERROR=ON
	cmake --build $(BUILD)/debug -j $(JOBS)
	cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=Debug -DRAGTAP_WERROR=ON -DRAGTAP_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory release
	PYTHONDONTWRITEBYTECODE=1 tools/playtest/playtest.py --binary $(BUILD)/release/ragtap --short \
	  --jobs $(JOBS) --out $(BUILD)/playtest-short
	$(MAKE) --no-print-directory web-test

# The web build in headless Chromium, played by touch; then its headless traces against the
# desktop build's (the Debug one that `make test` built first).
WEB_TEST_MODULES := $(abspath $(BUILD))/web-test
web-test: web-build
	@tools/deps.sh chromium
	@command -v npm >/dev/null 2>&1 || tools/deps.sh npm
	@mkdir -p $(WEB_TEST_MODULES)
	@if ! cmp -s web/test/package-lock.json $(WEB_TEST_MODULES)/package-lock.json || \
	    [ ! -d $(WEB_TEST_MODULES)/node_modules/puppeteer-core ]; then \
	  cp web/test/package.json web/test/package-lock.json $(WEB_TEST_MODULES)/ && \
	  cd $(WEB_TEST_MODULES) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; fi
	RAGTAP_WEB_TEST_MODULES=$(WEB_TEST_MODULES) node web/test/play.mjs $(WEB_SITE)
	@[ -x $(BUILD)/debug/ragtap ] || { echo "web-test compares with $(BUILD)/debug/ragtap: run make test"; exit 1; }
	node web/test/same-trace.mjs $(BUILD)/debug/ragtap $(BUILD)/web-cmake/web/ragtap-node.js

# Every stage played PLAYS times by machine; the table is printed, the report is
# $(BUILD)/playtest/report.html.
playtest: release
	@tools/deps.sh python3
	PYTHONDONTWRITEBYTECODE=1 tools/playtest/playtest.py --binary $(BUILD)/release/ragtap --plays $(PLAYS) \
	  --jobs $(PLAYTEST_JOBS) --out $(BUILD)/playtest

bench:
	@tools/deps.sh $(BENCH_PKGS)
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DRAGTAP_TESTS=OFF -DRAGTAP_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	@for b in $(BUILD)/bench/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

# Each target runs for FUZZ_SECONDS over its seeds and the corpus it grew before.
fuzz:
	@tools/deps.sh $(FUZZ_PKGS)
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAGTAP_TESTS=OFF \
	  -DRAGTAP_FUZZ=ON -DRAGTAP_SANITIZE=ON
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	@for f in $(BUILD)/fuzz/fuzz/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p $(BUILD)/fuzz/corpus/$$name; \
	  dict=""; [ -f fuzz/$$name.dict ] && dict="-dict=fuzz/$$name.dict"; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(BUILD)/fuzz/ $$dict \
	    $(BUILD)/fuzz/corpus/$$name fuzz/seeds/$$name || exit 1; \
	done

web: web-build
	node web/serve.mjs --host $(WEB_HOST) --port $(WEB_PORT) $(WEB_SITE)

web-build:
	@tools/web-deps.sh $(BUILD)
	$(WEB_ENV) emcmake cmake -S . -B $(BUILD)/web-cmake -DCMAKE_BUILD_TYPE=Release \
	  -DRAGTAP_WEB_DEPS=$(abspath $(BUILD))/web-deps/current.cmake -DRAGTAP_WEB_SITE=$(WEB_SITE)
	$(WEB_ENV) cmake --build $(BUILD)/web-cmake -j $(JOBS)

clean:
	rm -rf $(BUILD)
