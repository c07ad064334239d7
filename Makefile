# The two commands a parent or developer needs:
#   make run    install what is missing, build only the game and its placeholder pack (one line
#               per stage; the compiler's output goes to $(BUILD)/make-run.log), open the game
#   make test   the same set-up, then build everything else and run every test headless
BUILD     ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PREFIX    ?= /usr/local
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
ARGS      ?=

PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev \
	libsdl2-mixer-dev libchipmunk-dev nlohmann-json3-dev libvorbis-dev fonts-comic-neue \
	libgtest-dev libgmock-dev libbenchmark-dev libegl-mesa0 libgl1-mesa-dri clang libclang-rt-14-dev \
	xdg-utils
# Clip art for the pictures of whole things, and the SVG renderer of the pack generator.
PACKAGES += openclipart-svg librsvg2-dev
# Music: tunes rendered with real instruments when the pack is generated.
PACKAGES += libfluidsynth-dev fluidr3mono-gm-soundfont
# Recorded animal calls (resources/recordings.tsv); 161 MB to fetch, 218 MB on disk.
PACKAGES += tuxpaint-stamps-default
# Grown-up texts in the user's language: the catalogues are compiled with gettext's msgfmt, and
# languages not written in Latin letters show in fonts that have theirs.
PACKAGES += gettext fonts-dejavu-core fonts-wqy-microhei

# Only the tests need these: they check the desktop entry and the software-centre metadata.
TEST_PACKAGES := appstream desktop-file-utils
# Debian's packaging tools: make deb builds with them, and the tests build and check a package.
DEB_PACKAGES := debhelper dpkg-dev fakeroot lintian
TEST_PACKAGES += $(DEB_PACKAGES)

.PHONY: run test deps test-deps build build-asan test-asan install uninstall deb clean soak soak-long fuzz

# Without a display `make run` says so in one line before anything else. The check runs while make
# reads this file, so make, stopped there as by Ctrl+C, adds no line of its own (status 130); a make
# that ignores Ctrl+C goes on and fails in the recipe below instead.
ifneq ($(filter run,$(MAKECMDGOALS)),)
display_check := $(shell ./tools/run-game.sh --check-display $(ARGS) || kill -INT $$PPID)
endif

deps:
	@./tools/ensure-packages.sh $(PACKAGES)

test-deps: deps
	@./tools/ensure-packages.sh $(TEST_PACKAGES)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run:
	@BUILD="$(BUILD)" JOBS="$(JOBS)" PACKAGES="$(PACKAGES)" ./tools/make-run.sh $(ARGS) || \
	  ./tools/stop-make-quietly.sh $$PPID $$?

test: test-deps build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTM_SANITIZE=ON -DTM_BENCH=OFF

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L 'unit|scenario' --timeout 900

# The monkey soak under ASan + UBSan: every mini-game played at random, 60 s of game time each
# (soak-long: 10 minutes each). See tools/soak.sh.
soak: build-asan
	./tools/soak.sh --build $(ASAN_BUILD) --seconds 60 --jobs $(JOBS)

soak-long: build-asan
	./tools/soak.sh --build $(ASAN_BUILD) --seconds 600 --jobs $(JOBS)

# libFuzzer targets (tests/fuzz/), built with clang and the sanitizers, a bounded number of inputs each.
$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTM_SANITIZE=ON -DTM_FUZZ=ON -DTM_TESTS=OFF -DTM_BENCH=OFF

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_settings fuzz_script
	./tools/fuzz.sh --build $(FUZZ_BUILD) --runs 20000

# Only the game and its pack are built and installed; install_manifest.txt in the build tree lists
# every file, and make uninstall removes exactly those.
install: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tinymeadow
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	./tools/uninstall.sh $(BUILD)/install_manifest.txt $(PREFIX)

# tinymeadow_<version>_<arch>.deb in this folder, built by dpkg-buildpackage from a clean copy of
# the source (tools/make-deb.sh).
deb: deps
	@./tools/ensure-packages.sh $(DEB_PACKAGES)
	BUILD="$(BUILD)" JOBS="$(JOBS)" ./tools/make-deb.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
