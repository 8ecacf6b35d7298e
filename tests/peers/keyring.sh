#!/usr/bin/env bash
# Starts or stops the test keyrings: each is a private D-Bus session (dbus-run-session) with a
# gnome-keyring-daemon serving the Secret Service, its keyring files under the build tree.
#
#   keyring.sh start <state-dir>   starts two instances and writes, per instance, the file
#                                  <state-dir>/keyring/<name>/env (DBUS_SESSION_BUS_ADDRESS=…)
#     unlocked  the login keyring unlocked with the test password, as after a desktop login
#     locked    the same keyring on disk but a daemon started without unlocking it; it holds
#               one item for the account 10C6ED00-0000-4000-8000-000000000001
#   keyring.sh stop <state-dir>    stops both by the pids recorded at start
set -euo pipefail

cmd=${1:?start or stop}
root=${2:?state folder}/keyring
password=solvane-test-keyring
locked_account=10C6ED00-0000-4000-8000-000000000001

bus_call() { # <dir> <method> <args…>: a call on the instance's bus daemon itself
    local dir=$1 method=$2; shift 2
    DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus") dbus-send --session --print-reply \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus "org.freedesktop.DBus.$method" "$@"
}

# Starts one bus with a daemon in <dir>; <unlock> is yes or no.
start_instance() {
    local dir=$1 unlock=$2
    mkdir -p "$dir/data" "$dir/run"
    chmod 700 "$dir" "$dir/run"
    rm -f "$dir/bus" "$dir/ready" "$dir/env"
    cat > "$dir/child.sh" <<CHILD
#!/bin/sh
# Runs inside dbus-run-session: the bus lives exactly as long as this script.
echo "\$DBUS_SESSION_BUS_ADDRESS" > "$dir/bus"
if [ "$unlock" = yes ]; then
    printf '%s' '$password' | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null
else
    gnome-keyring-daemon --daemonize --components=secrets >/dev/null </dev/null
fi
echo \$\$ > "$dir/keeper.pid"
touch "$dir/ready"
exec sleep infinity
CHILD
    chmod +x "$dir/child.sh"
    HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir" \
        setsid dbus-run-session -- "$dir/child.sh" >"$dir/log" 2>&1 </dev/null &
    echo $! > "$dir/session.pid"
    for _ in $(seq 100); do
        if [ -e "$dir/ready" ] && bus_call "$dir" NameHasOwner string:org.freedesktop.secrets \
                2>/dev/null | grep -q 'boolean true'; then
            bus_call "$dir" GetConnectionUnixProcessID string:org.freedesktop.secrets \
                | awk '/uint32/ {print $2}' > "$dir/daemon.pid"
            echo "DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus")" > "$dir/env"
            return 0
        fi
        sleep 0.1
    done
    echo "keyring in $dir did not start:" >&2
    cat "$dir/log" >&2
    return 1
}

stop_instance() {
    local dir=$1 f pid
    for f in keeper.pid daemon.pid session.pid; do
        [ -s "$dir/$f" ] || continue
        pid=$(cat "$dir/$f")
        kill "$pid" 2>/dev/null || true
        rm -f "$dir/$f"
    done
    # A stopped daemon must not leave a stale address behind for the next run's tests.
    rm -f "$dir/env" "$dir/bus" "$dir/ready"
}

wait_gone() { # <pid>: bounded wait for a process to end
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
    return 1
}

case $cmd in
start)
    stop_instance "$root/unlocked"; stop_instance "$root/locked"
    rm -rf "$root"
    start_instance "$root/unlocked" yes

    # The locked instance: create the login keyring with one item, then start a fresh daemon
    # on the same files without the password, as a session whose keyring was never unlocked.
    start_instance "$root/locked" yes
    printf 'locked-secret' | DBUS_SESSION_BUS_ADDRESS=$(cat "$root/locked/bus") \
        secret-tool store --label='Solvane account' service app.solvane.mac account "$locked_account"
    daemon=$(cat "$root/locked/daemon.pid")
    stop_instance "$root/locked"
    wait_gone "$daemon"
    start_instance "$root/locked" no
    ;;
stop)
    stop_instance "$root/unlocked"; stop_instance "$root/locked"
    ;;
*)
    echo "usage: $0 start|stop <state-dir>" >&2; exit 2 ;;
esac
