#!/bin/sh
# Builds and starts the program; on first start it creates the embedded demo hospital.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh rivanta
exec ./build/rivanta "$@"
