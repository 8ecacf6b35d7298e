#!/usr/bin/env bash
# Starts or stops one of the Python test servers of this folder (smtp.py, https.py) with its
# state under the given folder.
#   python-peer.sh start <server.py> <state folder> <ca folder> <ready file>
#       starts it with the test CA's certificate; returns once it has written <ready file>
#       (its port or ports) into the state folder
#   python-peer.sh stop <state folder>
#       stops it by the pid recorded at start
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

stop() { # state
  if [ -s "$1/pid" ]; then
    pid=$(cat "$1/pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$1/pid"
  fi
}

case $1 in
start)
  server=$2 state=$3 ca=$4 ready=$5
  stop "$state"
  # What a previous run left: the ready file and everything the server recorded.
  rm -rf "$state"
  mkdir -p "$state"
  # setsid and no inherited output: the server must outlive this setup step without CTest
  # waiting on its pipes.
  setsid /usr/bin/python3 "$here/$server" "$state" "$ca/good.pem" "$ca/good.key" \
    >"$state/server.log" 2>&1 </dev/null &
  echo $! >"$state/pid"
  for _ in $(seq 100); do
    [ -s "$state/$ready" ] && exit 0
    kill -0 "$(cat "$state/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the test server $server did not start:" >&2
  cat "$state/server.log" >&2
  exit 1
  ;;
stop)
  stop "$2"
  ;;
*)
  echo "usage: $0 start <server.py> <state> <ca> <ready file> | stop <state>" >&2
  exit 2
  ;;
esac
