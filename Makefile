# The whole set-up on a fresh Debian machine is `make demo` or `make test`.
PROGRAM_PACKAGES := cmake g++ make pkg-config libxml2-dev nlohmann-json3-dev libgmp-dev
PACKAGES := $(PROGRAM_PACKAGES) libgtest-dev libbenchmark-dev
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= 0
# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR ?= OFF
# Whether the build tree holds the tests: `make demo` builds the program alone, without GoogleTest.
TESTING := ON

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DBRANCHPAGE_SANITIZE=ON
endif

.PHONY: all deps configure build program test demo bench bench-stages fuzz clean

all: build

# Installs what is missing when run as root; otherwise names the one command to run.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:" $$missing; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "missing packages; run: sudo apt-get install -y" $$missing; exit 1; \
	  fi; \
	fi

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=$(TESTING) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program alone.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target branchpage

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: PACKAGES := $(PROGRAM_PACKAGES)
demo: TESTING := OFF
demo: program
	@cd examples/story && ../../$(BUILD)/branchpage settings.json && echo "wrote $$(pwd)/drawing.fodg.html"

# Benchmarks, in an optimised build. `make bench`: the binary and xmllint as whole processes on
# copies of the bundled story and on unusual shapes, then the binary on the drawings of the bounds,
# all written into build-bench/processes (BENCH_ROUNDS rounds, medians). `make bench-stages`: the Google Benchmark binaries one after
# another, then the in-process report on the drawings generated into build-bench/drawings.
BENCH_ROUNDS ?= 5
# BENCH_BEFORE names a binary the filling's targets are also run with, side by side (e.g. a release
# before); BENCH_RANDOM_FILLINGS how many random drawings near the work bound the meter is measured on.
BENCH_BEFORE ?=
BENCH_RANDOM_FILLINGS ?= 200
bench: PACKAGES += libxml2-utils
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRANCHPAGE_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target branchpage bench_processes
	@build-bench/bench_processes --generate build-bench/processes examples/story
	@BENCH_BEFORE=$(BENCH_BEFORE) BENCH_RANDOM_FILLINGS=$(BENCH_RANDOM_FILLINGS) \
	  build-bench/bench_processes build-bench/processes build-bench/branchpage $(BENCH_ROUNDS)

bench-stages: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRANCHPAGE_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	@for b in build-bench/*_bench; do [ -x "$$b" ] || continue; "$$b" || exit 1; done
	@build-bench/bench_drawings build-bench/drawings bench/drawing-prologue.xml
	@build-bench/bench_report build-bench/drawings build-bench/branchpage

# Fuzzing: libFuzzer targets built with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/. With FUZZ_SECONDS set, each target then runs that long (all at once, one log each);
# crashes, leaks and hangs are kept in build-fuzz/findings/, and any of them fails the run.
FUZZ_TARGETS := html xml settings render drawing
FUZZ_SECONDS ?= 0
FUZZ_TIMEOUT ?= 10
fuzz: PACKAGES += clang libclang-rt-14-dev
fuzz: deps
	@cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@rm -rf build-fuzz/seeds && mkdir -p build-fuzz/seeds/html build-fuzz/seeds/xml build-fuzz/seeds/settings
	@for f in $$(find fuzz/seeds tests/fixtures examples -type f); do \
	  case $$f in *.html) s=html;; *.fodg) s=xml;; *.json) s=settings;; *) continue;; esac; \
	  cp $$f build-fuzz/seeds/$$s/$$(echo $$f | tr / _); \
	done
	@if [ "$(FUZZ_SECONDS)" -gt 0 ]; then pids=; mkdir -p build-fuzz/findings; \
	  for t in $(FUZZ_TARGETS); do \
	    case $$t in html|render) s=html;; xml|drawing) s=xml;; settings) s=settings;; esac; \
	    d=$$s; [ $$s = settings ] && d=json; \
	    mkdir -p build-fuzz/corpus/$$t build-fuzz/findings/$$t; \
	    build-fuzz/fuzz_$$t build-fuzz/corpus/$$t build-fuzz/seeds/$$s -dict=fuzz/dict/$$d.dict \
	      -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -max_len=65536 -print_final_stats=1 \
	      -artifact_prefix=build-fuzz/findings/$$t/ >build-fuzz/$$t.log 2>&1 & \
	    pids="$$pids $$!"; \
	  done; \
	  failed=0; for p in $$pids; do wait $$p || failed=1; done; \
	  for t in $(FUZZ_TARGETS); do echo "fuzz_$$t: $$(grep -E '^stat::number_of_executed_units' build-fuzz/$$t.log | tail -1) $$(grep -E '^(==[0-9]+==ERROR|SUMMARY)' build-fuzz/$$t.log | head -1)"; done; \
	  if [ $$failed != 0 ] || [ -n "$$(find build-fuzz/findings -type f)" ]; then echo "fuzzing found something: see build-fuzz/findings/ and build-fuzz/*.log"; exit 1; fi; \
	fi

clean:
	rm -rf build build-sanitize build-bench build-fuzz
