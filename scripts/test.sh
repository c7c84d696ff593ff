#!/bin/sh
# Builds and runs every test headless.
set -e
cd "$(dirname "$0")/.."
# The charging engine answers results and message texts; the windows show them. It holds no widget
# and no message box.
if grep -rnE '#include *[<"](Q[A-Za-z]*(Widget|Dialog|MessageBox|Button|Edit|Label|Box)|QtWidgets|platform/MsgBox\.h|platform/Modal\.h)' src/charging; then
  echo "src/charging must not use widgets, message boxes or modal windows" >&2
  exit 1
fi
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
