#!/usr/bin/env bash
# Starts or stops the test HTTPS server (https.py) with its state under the given folder.
#   https.sh start <state folder> <ca folder>    returns once the port is written
#   https.sh stop <state folder>                  stops it by the pid it recorded
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1
state=$2

stop() {
  if [ -s "$state/pid" ]; then
    pid=$(cat "$state/pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$state/pid"
  fi
}

case $action in
start)
  ca=$3
  stop
  rm -rf "$state/requests" "$state/port"
  mkdir -p "$state"
  # setsid and no inherited output: the server must outlive this setup step without CTest
  # waiting on its pipes.
  setsid /usr/bin/python3 "$here/https.py" "$state" "$ca/good.pem" "$ca/good.key" \
    >"$state/server.log" 2>&1 </dev/null &
  echo $! >"$state/pid"
  for _ in $(seq 100); do
    [ -s "$state/port" ] && exit 0
    kill -0 "$(cat "$state/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the HTTPS test server did not start:" >&2
  cat "$state/server.log" >&2
  exit 1
  ;;
stop)
  stop
  ;;
esac
