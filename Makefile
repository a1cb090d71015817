# The two commands of the README: `make run` and `make test`.
BUILD      := build
ASAN_BUILD := build-asan
CMAKE_GEN  := -G Ninja
NPM_CI     := npm ci --no-audit --no-fund --loglevel=error

.PHONY: all deps node-packages build run deb test test-native test-sanitizers test-js test-deb bench snimky clean

all: build

deps:
	@scripts/install-deps.sh

# npm packages of each JavaScript project, reinstalled only when its lock file changes
NODE_PROJECTS := $(patsubst %/package-lock.json,%,$(wildcard ui/package-lock.json engine/package-lock.json engine_supervision/node_runtime/package-lock.json))
NODE_STAMPS   := $(addsuffix /node_modules/.installed,$(NODE_PROJECTS))

%/node_modules/.installed: %/package-lock.json %/package.json
	cd $* && $(NPM_CI)
	@touch $@

node-packages: deps $(NODE_STAMPS)

build: deps node-packages
	@if [ -f ui/package.json ]; then cd ui && npm run --silent build; fi
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

run: build
	./$(BUILD)/korvelin

# The Debian package of the built tree: $(BUILD)/korvelin_<version>_<arch>.deb
deb: build
	installation/balicek/sestav_deb.sh $(BUILD)

test: build test-native test-sanitizers test-js test-deb

# Everything CTest knows, real windows included, under a virtual display and a private session bus.
test-native: build
	xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
		ctest --test-dir $(BUILD) --output-on-failure -j4

# Unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitizers: build
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVELIN_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		xvfb-run -a dbus-run-session -- ctest --test-dir $(ASAN_BUILD) -L unit --output-on-failure -j4

test-js: build
	@for p in engine ui; do \
		if [ -f $$p/package.json ]; then echo "== $$p tests"; (cd $$p && npm test) || exit 1; fi; \
	done
	npm --prefix ui run test:e2e
	npm --prefix ui run test:webdriver

# The package judged by lintian and AppStream, installed on this machine, started by a throwaway
# user under a virtual display, then removed and purged; the machine is left as it was.
test-deb: deb
	installation/balicek/zkouska_deb.sh $(BUILD)/korvelin_*_$$(dpkg --print-architecture).deb

# Benchmarks print ratios against a reference measured in the same run.
bench: build
	xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- $(BUILD)/bench/mereni_startu
	cd ui && xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- npx vite-node ../bench/startup/prvni_radky.ts
	cd ui && xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- npx vite-node ../bench/zprava/velka_zprava.ts
	$(BUILD)/bench/ocr_bench
	cd engine && sh bench/spust.sh
	node bench/list/mereni_seznamu.mjs
	cd ui && npx vitest run --config bench/vitest.config.ts
	cd ui && npx vite-node ../bench/kontakty/kontakty.bench.ts

# Pictures of every screen of the real program (light and dark, 1280×800 and 590×900) and of the
# look (themes, pictures, icons) in build/snimky/, to be looked at.
snimky: build
	mkdir -p $(BUILD)/snimky
	cd ui && xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- npx vite-node tests/snimky/program.ts ../$(BUILD)/snimky
	cd ui && npx vite-node tests/snimky/snimky.ts ../$(BUILD)/snimky

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
