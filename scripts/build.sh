#!/bin/sh
# Configures and builds in build/: the targets named (for example `rivanta`), or everything.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
GEN=""
command -v ninja >/dev/null 2>&1 && GEN="-G Ninja"
# One compiler cache for every checkout of the project: paths are taken relative to the checkout.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
[ -f build/CMakeCache.txt ] || cmake -S . -B build $GEN -DCMAKE_BUILD_TYPE=RelWithDebInfo
TARGETS=""
for t in "$@"; do TARGETS="$TARGETS --target $t"; done
cmake --build build --parallel "${RIVANTA_JOBS:-$(nproc)}" $TARGETS
