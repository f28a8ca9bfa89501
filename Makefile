# The two commands of a fresh machine: `make run` starts the issue, `make test` runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test build build-test setup clean

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPIRE_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	build/host/larkspire $(ARGS)

build-test: setup
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLARKSPIRE_SANITIZE=ON
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-test
