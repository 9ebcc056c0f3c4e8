#!/usr/bin/env bash
# A host and a client on 127.0.0.1, each bounded in time: passes when the client has joined the host's match
# (the host logs a remote player's login and the client loads LevelGeneration) and both players' ready commands
# have moved the match on to its second phase on both machines.
# usage: scripts/loopback-demo.sh [path/to/orvalis] [seconds]
set -u

program="${1:-build/app/orvalis}"
seconds="${2:-10}"
if [[ ! -x "$program" ]]; then
	echo "loopback-demo: no program at $program" >&2
	exit 2
fi

# A free UDP port in the high range, asked of the system rather than guessed.
port="$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export ORVALIS_LOG=log
# Each player declares himself ready once the client has had time to join, with room for a loaded machine.
printf 'wait 5\nReady\n' >"$work/host.txt"
printf 'wait 4.5\nReady\n' >"$work/client.txt"
timeout --kill-after=2 $((seconds + 10)) "$program" --name host --host --port "$port" --exec "$work/host.txt" --run-for "$seconds" >"$work/host.log" 2>&1 &
host_pid=$!
sleep 1
timeout --kill-after=2 $((seconds + 10)) "$program" --name client --join "127.0.0.1:$port" --port "$port" --exec "$work/client.txt" --run-for "$((seconds - 2))" >"$work/client.log" 2>&1 &
client_pid=$!
wait "$client_pid"; client_status=$?
wait "$host_pid"; host_status=$?

failed=0
check() {
	local file="$1" pattern="$2" what="$3"
	if grep -q -- "$pattern" "$work/$file"; then
		echo "loopback-demo: ok: $what"
	else
		echo "loopback-demo: FAILED: $what" >&2
		failed=1
	fi
}
check host.log "map LevelGeneration loaded (listen server" "the host listens on LevelGeneration"
check host.log "player logged in: .*remote" "the host logged the client's player in"
check client.log "map LevelGeneration loaded (client" "the client loaded the host's map"
check host.log "round 1, phase 2: Destruction" "both ready: the host began the second phase"
check client.log "round 1, phase 2: Destruction" "the client saw the second phase begin"
if [[ $host_status -ne 0 || $client_status -ne 0 ]]; then
	echo "loopback-demo: FAILED: exit status host $host_status, client $client_status" >&2
	failed=1
fi
if [[ $failed -ne 0 ]]; then
	echo "---- host ----" >&2; tail -n 40 "$work/host.log" >&2
	echo "---- client ----" >&2; tail -n 40 "$work/client.log" >&2
fi
exit $failed
