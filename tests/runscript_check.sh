#!/usr/bin/env bash
# The checks of scripts/run.sh with the demo service built beside the tests:
# a taken port stops it with a clear message, the service's own failure is
# passed on, and a free port gives a listening service. Nothing is
# installed. Usage: runscript_check.sh <xol-demo-service binary>
set -u
demo=$1
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/runlib.sh"

scratch=$(mktemp -d)
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    [ -n "${XOL_DEMO_PID:-}" ] && kill "$XOL_DEMO_PID" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Holds a loopback port (listening or only bound) in the background until
# killed; sets holder (its process) and port.
hold_port() {
    rm -f "$scratch/port"
    /usr/bin/python3 - "$1" "$scratch/port" >/dev/null <<'EOF' &
import socket, sys, time
s = socket.socket()
s.bind(('127.0.0.1', 0))
if sys.argv[1] == 'listen':
    s.listen()
with open(sys.argv[2] + '.tmp', 'w') as f:
    f.write(str(s.getsockname()[1]))
import os
os.rename(sys.argv[2] + '.tmp', sys.argv[2])
while True:
    time.sleep(60)
EOF
    holder=$!
    while [ ! -s "$scratch/port" ]; do
        kill -0 "$holder" 2>/dev/null || { echo "FAIL: the port holder did not start"; exit 1; }
        sleep 0.05
    done
    port=$(cat "$scratch/port")
}

export XOL_DEMO_PASSWORD=runscript-check

# A program listens on the port: the script stops before starting anything.
hold_port listen
if xol_start_demo "$demo" "$port" "$scratch/demo.log" 2>"$scratch/err"; then
    fail "a port in use was taken for the demo"
fi
grep -q "Port $port on 127.0.0.1 is already in use" "$scratch/err" || fail "no clear message: $(cat "$scratch/err")"
[ -z "${XOL_DEMO_PID:-}" ] || fail "a demo was started"
kill "$holder"; wait "$holder" 2>/dev/null; holder=

# The port is bound but not listening: the service itself cannot listen and
# its words are passed on.
hold_port bind
if xol_start_demo "$demo" "$port" "$scratch/demo.log" 2>"$scratch/err"; then
    fail "the demo was taken as started though it could not listen"
fi
grep -q "cannot listen on 127.0.0.1:$port" "$scratch/err" || fail "the service's reason is missing: $(cat "$scratch/err")"
kill "$holder"; wait "$holder" 2>/dev/null; holder=

# A free port: the service listens when the function returns.
hold_port bind
kill "$holder"; wait "$holder" 2>/dev/null; holder=
if ! xol_start_demo "$demo" "$port" "$scratch/demo.log" 2>"$scratch/err"; then
    fail "the demo did not start on a free port: $(cat "$scratch/err")"
elif ! xol_port_in_use "$port"; then
    fail "the demo does not listen on port $port"
else
    # Quiet by default: a request leaves no line in its output.
    /usr/bin/python3 -c "import urllib.request, sys; urllib.request.urlopen('http://127.0.0.1:' + sys.argv[1] + '/api/devices/status').read()" "$port" \
        || fail "the demo did not answer"
    grep -q "/api/devices/status" "$scratch/demo.log" && fail "the demo printed a request line without --log-requests"
fi

# Display numbers: one whose lock file exists is in use and skipped.
free=$(xol_free_display 500)
n=${free#:}
if (set -o noclobber; echo "$$" >"/tmp/.X$n-lock") 2>/dev/null; then
    next=$(xol_free_display "$n")
    rm -f "/tmp/.X$n-lock"
    [ "${next#:}" -gt "$n" ] || fail "display :$n in use was offered"
fi

# The variables: those the README lists for run.sh are the ones run.sh's
# own comment names, and every XOL_ variable the client reads from its
# environment (which run.sh passes on) is among them.
readme_vars=$(awk '/^Variables that `scripts\/run.sh` reads/ { on = 1; next }
    on && /^\|/ { table = 1; if (match($0, /^\| `[A-Z_]+`/)) print substr($0, 4, RLENGTH - 4); next }
    table { exit }' "$here/README.md" | sort -u)
script_vars=$(sed -n '/^# Variables:/,/^[^#]/p' "$here/scripts/run.sh" | grep -oE '\<[A-Z][A-Z_]*[A-Z]( \(|=)' | grep -oE '^[A-Z_]+' | sort -u)
[ -n "$readme_vars" ] || fail "no variables found in the README's table"
[ "$readme_vars" = "$script_vars" ] \
    || fail "README lists '$(echo $readme_vars)' but run.sh names '$(echo $script_vars)'"
client_vars=$(grep -rhoE 'qgetenv\("XOL_[A-Z_]+"\)|qEnvironmentVariable[A-Za-z]*\("XOL_[A-Z_]+"' \
    "$here/app" "$here/mainwindow" "$here/rest" "$here/widgets" "$here/devices" "$here/xol" \
    "$here/alarms" "$here/subscribers" "$here/users" | grep -oE 'XOL_[A-Z_]+' | sort -u)
for v in $client_vars; do
    printf '%s\n' $readme_vars | grep -qx "$v" || fail "the client reads $v, which the README's run.sh variables do not list"
done

[ "$failures" -eq 0 ] && echo "runscript checks passed"
exit "$failures"
