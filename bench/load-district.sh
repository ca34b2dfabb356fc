#!/usr/bin/env bash
# A district on this machine: a PostgreSQL server of its own (Debian's
# postgresql-15, in a scratch folder, as the user postgres when run as root),
# three tiklar-class instances on it behind nginx, 10,000 students in 40
# works answering 1,000 answers a second for 60 seconds. Arguments after the
# build folder go to load_class as they are.
#   bench/load-district.sh [build] [--rate 500 …]
set -euo pipefail
case "${1:-}" in
  -h | --help) sed -n '2,7p' "$0" | cut -c3-; exit 0 ;;
esac
build="${1:-build}"; shift || true
bin=/usr/lib/postgresql/15/bin
scratch="$(mktemp -d /tmp/load-district-XXXXXX)"
run=()
if [ "$(id -u)" -eq 0 ]; then chown postgres "$scratch"; run=(runuser -u postgres --); fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
stop() {
  "${run[@]}" "$bin/pg_ctl" -D "$scratch/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap stop EXIT
"${run[@]}" "$bin/initdb" -D "$scratch/data" -A trust -U tiklar -E UTF8 --locale=C.UTF-8 >/dev/null
"${run[@]}" "$bin/pg_ctl" -D "$scratch/data" -w -l "$scratch/server.log" \
  -o "-p $port -k $scratch -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null
"${run[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U tiklar district
"$build/bench/load_class" --database "postgresql://tiklar@127.0.0.1:$port/district" \
  --instances 3 --nginx --works 40 --students 10000 --tasks 6 --rate 1000 "$@"
uptime
