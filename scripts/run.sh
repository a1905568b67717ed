#!/usr/bin/env bash
# Installs what the client needs, builds it and starts it together with the
# bundled demo REST service on 127.0.0.1, port 3000 (the client's default
# address). With XOL_SERVER=none no demo service is started: the client
# then signs in to the server address given in its login dialog.
# With a desktop (DISPLAY set) the client opens there; without one a
# virtual screen with a light window manager (window titles, moving and
# stacking windows) and a tray host is started so that the client can run.
#
# Variables: XOL_PORT (demo port, default 3000), XOL_DISPLAY (virtual
# screen, default the first free one from :77), JOBS (build jobs, default
# all cores), BUILD_DIR (default build), XOL_DEMO_PASSWORD (default a fresh
# one), XOL_SERVER=none (no demo), XOL_CONTROLLER_PORT (passed on to the
# client: its port for older XOL controllers, default 7500; a second client
# on the same machine needs another one).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/runlib.sh

XOL_PORT=${XOL_PORT:-3000}
case "$XOL_PORT" in
    '' | *[!0-9]*) echo "XOL_PORT must be a port number, not '$XOL_PORT'." >&2; exit 2 ;;
esac
if [ "$XOL_PORT" -lt 1 ] || [ "$XOL_PORT" -gt 65535 ]; then
    echo "XOL_PORT must be a port number from 1 to 65535, not $XOL_PORT." >&2
    exit 2
fi

# What can be told at once is told before the long install and build.
if [ "${XOL_SERVER:-demo}" = demo ]; then
    xol_check_port_free "$XOL_PORT" || exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -n "${XOL_DISPLAY:-}" ]; then
    xol_check_display_free "$XOL_DISPLAY" || exit 1
fi

# shellcheck disable=SC2086
xol_install $XOL_BUILD_PACKAGES $XOL_DESKTOP_PACKAGES

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXOL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target XOLClient xol-demo-service

pids=()
logs=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for f in "${logs[@]}"; do rm -f "$f"; done
}
trap cleanup EXIT

if [ "${XOL_SERVER:-demo}" = demo ]; then
    # A fresh password for each run, unless one is given.
    export XOL_DEMO_PASSWORD=${XOL_DEMO_PASSWORD:-$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')}
    demo_log=$(mktemp)
    logs+=("$demo_log")
    if ! xol_start_demo "$BUILD_DIR/tools/demoservice/xol-demo-service" "$XOL_PORT" "$demo_log"; then
        echo "Nothing was started." >&2
        exit 1
    fi
    pids+=("$XOL_DEMO_PID")
    echo "Demo service on http://127.0.0.1:$XOL_PORT - sign in as: operator / $XOL_DEMO_PASSWORD"
    if [ "$XOL_PORT" != 3000 ]; then
        echo "The client looks for its server at port 3000 unless told otherwise: press the arrow in the" \
             "login dialog and enter http://127.0.0.1:$XOL_PORT as the server."
    fi
fi

if [ -z "${DISPLAY:-}" ]; then
    if [ -n "${XOL_DISPLAY:-}" ]; then
        xol_check_display_free "$XOL_DISPLAY" || exit 1
        export DISPLAY=":${XOL_DISPLAY#:}"
    else
        DISPLAY=$(xol_free_display 77)
        export DISPLAY
    fi
    xvfb_log=$(mktemp)
    logs+=("$xvfb_log")
    Xvfb "$DISPLAY" -screen 0 1400x900x24 -nolisten tcp >"$xvfb_log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "The virtual screen $DISPLAY did not start:" >&2
        sed 's/^/    /' "$xvfb_log" >&2
        exit 1
    fi
    # The window manager draws the window titles, in which the login dialog
    # shows a failed sign-in.
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=($!)
    echo "No desktop found: the client runs on the virtual screen $DISPLAY."
fi
"$BUILD_DIR/XOLClient" "$@"
