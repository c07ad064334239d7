# The two commands a parent or developer needs:
#   make run    install what is missing, build, generate the placeholder pack, open the game
#   make test   the same set-up, then every test headless
BUILD     ?= build
ASAN_BUILD ?= build-asan
PREFIX    ?= /usr/local
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
ARGS      ?=

PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev \
	libsdl2-mixer-dev libchipmunk-dev nlohmann-json3-dev libvorbis-dev fonts-comic-neue \
	libgtest-dev libgmock-dev libbenchmark-dev libegl-mesa0 libgl1-mesa-dri clang libclang-rt-14-dev \
	xdg-utils

.PHONY: run test deps build build-asan test-asan install clean soak

deps:
	@./tools/ensure-packages.sh $(PACKAGES)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-game.sh $(BUILD)/tinymeadow $(ARGS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTM_SANITIZE=ON -DTM_BENCH=OFF

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L unit --timeout 600

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	./tools/install-desktop-entry.sh $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
