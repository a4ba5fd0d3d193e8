# ragtap: `make run` plays, `make test` checks. Each target installs missing Debian packages first.

# At most 4 jobs: the sanitizer builds need about a gigabyte of memory per compiler.
JOBS ?= $(shell n=$$(nproc); [ $$n -gt 4 ] && n=4; echo $$n)
BUILD ?= build

BASE_PKGS := cmake make g++ pkg-config libbullet-dev libsdl2-dev nlohmann-json3-dev libstb-dev \
             fonts-dejavu-core libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
TEST_PKGS := $(BASE_PKGS) libgtest-dev xvfb xauth python3
BENCH_PKGS := $(BASE_PKGS) libbenchmark-dev
FUZZ_PKGS := $(BASE_PKGS) clang libclang-rt-14-dev

FUZZ_SECONDS ?= 30
# Plays a stage of `make playtest`, and how many at once (default: every core).
PLAYS ?= 200
PLAYTEST_JOBS ?= $(shell nproc)

.PHONY: run test bench fuzz playtest release clean

run: release
	$(BUILD)/release/ragtap $(ARGS)

release:
	@tools/deps.sh $(BASE_PKGS)
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DRAGTAP_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS) --target ragtap

test:
	@tools/deps.sh $(TEST_PKGS)
	cmake -S . -B $(BUILD)/debug -DCMAKE_BUILD_TYPE=Debug -DRAGTAP_WERROR=ON
	cmake --build $(BUILD)/debug -j $(JOBS)
	cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=Debug -DRAGTAP_WERROR=ON -DRAGTAP_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory release
	PYTHONDONTWRITEBYTECODE=1 tools/playtest/playtest.py --binary $(BUILD)/release/ragtap --short \
	  --jobs $(JOBS) --out $(BUILD)/playtest-short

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

clean:
	rm -rf $(BUILD)
