# Sourced by run.sh (and by the run-script test): the checks that let
# run.sh say only what is true. Each function prints what went wrong to
# standard error and returns non-zero; none of them installs anything.

# Whether something accepts connections on 127.0.0.1:<port>.
xol_port_in_use() {
    local port=$1
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

# Fails, saying why, when <port> on 127.0.0.1 is taken.
xol_check_port_free() {
    if xol_port_in_use "$1"; then
        echo "Port $1 on 127.0.0.1 is already in use by another program, so the demo service cannot" \
             "start there. Stop that program, or choose another port: XOL_PORT=<port> bash scripts/run.sh" >&2
        return 1
    fi
}

# Starts the demo REST service <binary> on 127.0.0.1:<port> in the
# background, with its output in <log>, and waits until it listens. On
# success XOL_DEMO_PID holds its process id; the caller stops it. Fails,
# with the service's own words, when the port is taken or the service ends.
xol_start_demo() {
    local binary=$1 port=$2 log=$3
    XOL_DEMO_PID=
    xol_check_port_free "$port" || return 1
    "$binary" --user operator --port "$port" >"$log" 2>&1 &
    XOL_DEMO_PID=$!
    # The service prints its address once it listens.
    local waited=0
    while ! grep -q '^XOL demo service on ' "$log" 2>/dev/null; do
        if ! kill -0 "$XOL_DEMO_PID" 2>/dev/null; then
            wait "$XOL_DEMO_PID" 2>/dev/null || true
            XOL_DEMO_PID=
            echo "The demo service did not start:" >&2
            sed 's/^/    /' "$log" >&2
            return 1
        fi
        if [ "$waited" -ge 300 ]; then
            kill "$XOL_DEMO_PID" 2>/dev/null || true
            XOL_DEMO_PID=
            echo "The demo service did not start listening on port $port within 30 seconds." >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Whether X display :<n> is in use (a server's socket or lock file).
xol_display_in_use() {
    local n=${1#:}
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]
}

# Fails, saying why, when the display the operator chose is in use.
xol_check_display_free() {
    if xol_display_in_use "$1"; then
        echo "Display $1 is in use. Choose another with XOL_DISPLAY, or leave it unset" \
             "to take the first free one." >&2
        return 1
    fi
}

# Prints the first free display number from <first> on.
xol_free_display() {
    local n=${1#:}
    while xol_display_in_use "$n"; do
        n=$((n + 1))
        if [ "$n" -gt 999 ]; then
            echo "No free X display number found." >&2
            return 1
        fi
    done
    echo ":$n"
}
