#!/bin/sh
# Builds and runs every test headless: first on the embedded database, then the same tests again on a
# throwaway PostgreSQL server of its own (CTest label "postgres"), stopped and removed at the end.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "${RIVANTA_JOBS:-$(nproc)}" -LE postgres "$@"

PGBIN=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v initdb)")
PGRUN=$(mktemp -d /tmp/rivanta-pg.XXXXXX)
# The server refuses to run as root: it runs as its own system user then.
AS=""
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$PGRUN"
  AS="runuser -u postgres --"
fi
stop_server() {
  $AS "$PGBIN/pg_ctl" -D "$PGRUN/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGRUN"
}
trap stop_server EXIT INT TERM
$AS "$PGBIN/initdb" -D "$PGRUN/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$PGRUN/initdb.log" 2>&1 ||
  { cat "$PGRUN/initdb.log"; exit 1; }
# Local socket only; durability is not needed for a server that lives as long as the tests.
$AS "$PGBIN/pg_ctl" -D "$PGRUN/data" -l "$PGRUN/server.log" -w -o "-c listen_addresses='' \
  -c unix_socket_directories=$PGRUN -c port=5432 -c max_connections=300 -c fsync=off \
  -c synchronous_commit=off -c full_page_writes=off" start >/dev/null
export RIVANTA_TEST_PG_SERVER="Provider=PostgreSQL;Host=$PGRUN;Port=5432;User=postgres"
# Every test copies its fresh hospital from this template.
./build/rivanta-createdb "$RIVANTA_TEST_PG_SERVER;Database=rivanta_template" >/dev/null
ctest --test-dir build --output-on-failure --parallel "${RIVANTA_JOBS:-$(nproc)}" -L postgres "$@"
