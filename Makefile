# The whole set-up on a fresh Debian machine is `make demo` or `make test`.
PACKAGES := cmake g++ make pkg-config libxml2-dev nlohmann-json3-dev libgmp-dev libgtest-dev libbenchmark-dev
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= 0

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DBRANCHPAGE_SANITIZE=ON
endif

.PHONY: all deps configure build test demo bench clean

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
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@cd examples/story && ../../$(BUILD)/branchpage settings.json && echo "wrote $$(pwd)/drawing.fodg.html"

# Benchmarks, in an optimised build: the Google Benchmark binaries one after another, then the
# report, which converts drawings generated into build-bench/drawings.
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRANCHPAGE_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	@for b in build-bench/*_bench; do [ -x "$$b" ] || continue; "$$b" || exit 1; done
	@build-bench/bench_drawings build-bench/drawings bench/drawing-prologue.xml
	@build-bench/bench_report build-bench/drawings build-bench/branchpage

clean:
	rm -rf build build-sanitize build-bench
