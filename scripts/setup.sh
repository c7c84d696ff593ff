#!/bin/sh
# Installs every Debian package the build and the tests need; does nothing when they are present.
set -e
PKGS="build-essential cmake ninja-build ccache lld pkg-config \
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev postgresql-15 qt6-svg-dev qt6-l10n-tools \
libgl-dev libsqlite3-dev libqrcodegencpp-dev libzint-dev libxlsxwriter-dev libsodium-dev \
libgtest-dev libgmock-dev googletest libbenchmark-dev \
zbar-tools libzbar-dev xvfb xauth fonts-dejavu-core poppler-utils unzip"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
