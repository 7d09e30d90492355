# The project's commands: `make run`, `make test`, `make package`, `make build`, `make web`,
# `make pictures`, `make bench`, `make fuzz` and `make builds`. Each installs what it needs, then
# configures and builds as needed. `make clean` removes the build directories.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Where the packaged program prints.
PACKAGE_PRINTER ?= spooler
include tools/clang.env

# The test builds, and every build of `make builds`: the tests on and every warning an error.
TEST_FLAGS = -DPARCHMENTWARDENRY_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# The clang build's contact lines hold quotes, backslashes and the like, as a build may.
QUOTED_CONTACT = -DPARCHMENTWARDENRY_CONTACT_NAME='Quill "Q" Ashgrove' \
  -DPARCHMENTWARDENRY_CONTACT_STREET='17\ Lantern Row\' \
  -DPARCHMENTWARDENRY_CONTACT_CITY='Millbrook; Vale @PARCHMENTWARDENRY_PRINTER@ $${HOME}' \
  -DPARCHMENTWARDENRY_CONTACT_POSTAL_CODE='"00000-0000"' \
  -DPARCHMENTWARDENRY_CONTACT_DATA_PHONE='555\0199 \"\n'

# The web page's build: Debian's emcc finds its JavaScript tools (acorn) in Debian's node path,
# also under a node from elsewhere; the build's wasm programs run under the machine's node.
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_CONFIGURE = $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$$(command -v node)"

.PHONY: run test build bench fuzz package builds clean web pictures

build:
	./tools/install-deps build
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target parchmentwardenry

run: build
	$(abspath $(BUILD))/parchmentwardenry

# One test build: $(call test_build,CONFIGURE,DIRECTORY[,ENVIRONMENT]) configures it with the
# command given and the test flags, builds it in DIRECTORY and runs its tests.
define test_build
	$(1) $(TEST_FLAGS) $(CMAKE_FLAGS)
	$(3) cmake --build $(2) -j $(JOBS)
	$(3) ctest --test-dir $(2) --output-on-failure --no-tests=error -j $(JOBS)
endef

test:
	./tools/install-deps test
	$(call test_build,cmake -S . -B $(BUILD),$(BUILD))
	$(call test_build,cmake -S . -B $(SANITIZE_BUILD) -DPARCHMENTWARDENRY_SANITIZE=ON,$(SANITIZE_BUILD))
	$(call test_build,cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++-$(CLANG_VERSION) \
	  -DCMAKE_BUILD_TYPE=Release $(QUOTED_CONTACT),$(CLANG_BUILD))
	./tools/install-deps web
	$(call test_build,$(WEB_CONFIGURE),$(WEB_BUILD),$(WEB_ENV))
	FUZZ_BUILD=$(FUZZ_BUILD) ./fuzz/run 60
	$(MAKE) package

# The web edition: one page, $(WEB_BUILD)/parchmentwardenry.html, to open from file:// or to put
# on any static web host.
web:
	./tools/install-deps web
	$(WEB_CONFIGURE) $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target page

# The README's pictures (doc/*.png), taken of the page by the tests' own browser, which the tests'
# packages bring.
pictures:
	./tools/install-deps test
	$(WEB_CONFIGURE) $(TEST_FLAGS) $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target pictures

fuzz:
	./tools/install-deps test
	FUZZ_BUILD=$(FUZZ_BUILD) ./fuzz/run 600

bench:
	./tools/install-deps test
	cmake -S . -B $(BUILD) -DPARCHMENTWARDENRY_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target bench
	./tools/install-deps web
	$(WEB_CONFIGURE) -DPARCHMENTWARDENRY_TESTS=ON -DPARCHMENTWARDENRY_BENCH=ON $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target bench

# A Debian package of a Release build with Debian's hardening flags, checked by lintian. Debian
# keeps games in /usr/games.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	./tools/install-deps package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DPARCHMENTWARDENRY_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_INSTALL_BINDIR=games -DPARCHMENTWARDENRY_PRINTER='$(PACKAGE_PRINTER)' $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	./tools/check-package $(PACKAGE_BUILD)

# The builds packagers make, each with g++ and with clang++, warnings as errors.
builds:
	./tools/install-deps test
	JOBS=$(JOBS) ./tools/build-matrix $(TEST_FLAGS) $(CMAKE_FLAGS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD) build-matrix
