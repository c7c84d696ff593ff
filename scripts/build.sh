#!/bin/sh
# Configures and builds the program and its tests in build/.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
GEN=""
command -v ninja >/dev/null 2>&1 && GEN="-G Ninja"
[ -f build/CMakeCache.txt ] || cmake -S . -B build $GEN -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "${RIVANTA_JOBS:-$(nproc)}"
