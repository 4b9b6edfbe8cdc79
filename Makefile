# make test: set up the machine if needed, build all presets, run every test.
# make demo: the main job as far as it exists, under Xvfb (or $DISPLAY).
.PHONY: all setup build test demo clean

all: test

setup:
	@tools/setup

test: setup
	@tools/test-all

demo: setup
	@tools/demo

clean:
	rm -rf build
