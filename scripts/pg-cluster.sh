#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks of the server home.
#
#   pg-cluster.sh start DIR   makes a new cluster in DIR and starts it
#   pg-cluster.sh stop DIR    stops it and removes DIR
#
# The server listens on a Unix socket inside DIR only (no TCP port) and asks
# every login for its password. Its superuser is `velta_test`, with a random
# password made at start. DIR/server.env tells clients how to reach it, as
# lines a shell can source (values single-quoted):
#   VELTA_TEST_SERVER='postgresql:///postgres?host=DIR&user=velta_test'
#   VELTA_TEST_SERVER_PASSWORD='...'
# PostgreSQL refuses to run as root, so under root the cluster belongs to
# `nobody`; root still reaches the socket.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2

bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$candidate/initdb" ]; then bindir=$candidate; break; fi
done
if [ -z "$bindir" ]; then
  echo "pg-cluster: no PostgreSQL server found (install postgresql-15: scripts/install-deps.sh)" >&2
  exit 1
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then as_owner=(runuser -u nobody --); fi

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case $action in
  stop)
    stop
    ;;
  start)
    # A cluster left behind by an interrupted run is removed first.
    stop
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ ${#as_owner[@]} -eq 0 ] || chown nobody:nogroup "$dir"

    password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    pwfile=$(mktemp "$dir/pw.XXXXXX")
    printf '%s\n' "$password" > "$pwfile"
    [ ${#as_owner[@]} -eq 0 ] || chown nobody:nogroup "$pwfile"

    "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" --username=velta_test --pwfile="$pwfile" \
      --auth-local=scram-sha-256 --auth-host=reject --encoding=UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$pwfile"

    # Throwaway data: no durability needed, and enough sessions for parallel tests.
    cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
max_connections = 100
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 256MB
work_mem = 64MB
EOF
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }

    umask 077
    cat >"$dir/server.env" <<EOF
VELTA_TEST_SERVER='postgresql:///postgres?host=$dir&user=velta_test'
VELTA_TEST_SERVER_PASSWORD='$password'
EOF
    echo "PostgreSQL cluster started in $dir"
    ;;
  *)
    usage
    ;;
esac
