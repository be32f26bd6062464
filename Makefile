# Entry points: `make run` (Release build, then the program) and `make test`
# (AddressSanitizer + UndefinedBehaviorSanitizer build, then every test).
# Both first install whatever Debian packages are missing.

BUILD_ROOT ?= build
JOBS ?= $(shell nproc)

# Packages the product and its tests build against (fonts-wine: the
# metric-compatible Tahoma the window was laid out with). libtiff and giflib
# are peers the tests read our files with; the product never links them.
PACKAGES := build-essential cmake ninja-build pkg-config \
            zlib1g-dev libpng-dev libjpeg62-turbo-dev liblcms2-dev \
            libcurl4-openssl-dev qt6-base-dev fonts-wine \
            libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev libgif-dev
# Only the benchmarks measure against these peers (Leptonica for despeck,
# libtiff for fax decoding and writing, giflib for GIF); the product never
# links them.
BENCH_PACKAGES := libleptonica-dev libtiff-dev libgif-dev

.PHONY: all deps bench-deps release asan run test bench fuzz clean

all: release

deps:
	@./cmake/install-packages.sh $(PACKAGES)

bench-deps:
	@./cmake/install-packages.sh $(BENCH_PACKAGES)

release: deps
	cmake -S . -B $(BUILD_ROOT)/Release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_ROOT)/Release -j $(JOBS)

asan: deps
	cmake -S . -B $(BUILD_ROOT)/Asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOX_SANITIZE=ON
	cmake --build $(BUILD_ROOT)/Asan -j $(JOBS)

run: release
	./cmake/run-program.sh $(BUILD_ROOT)/Release

test: asan
	cd $(BUILD_ROOT)/Asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: deps bench-deps
	cmake -S . -B $(BUILD_ROOT)/Release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOX_BENCH=ON
	cmake --build $(BUILD_ROOT)/Release -j $(JOBS)
	./cmake/run-benchmarks.sh $(BUILD_ROOT)/Release

# libFuzzer targets (clang, ASan + UBSan), each run SECONDS seconds, two at a time.
SECONDS ?= 60
fuzz: deps
	@./cmake/install-packages.sh clang libclang-rt-14-dev
	cmake -S . -B $(BUILD_ROOT)/Fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOX_FUZZ=ON -DOX_TESTS=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(BUILD_ROOT)/Fuzz -j $(JOBS) --target fuzz_all
	./cmake/run-fuzzers.sh $(BUILD_ROOT)/Fuzz $(SECONDS)

clean:
	rm -rf $(BUILD_ROOT)
