#!/usr/bin/env bash
# Installs what the client needs, builds it and starts it together with the
# bundled demo REST service on 127.0.0.1:3000 (the client's default
# address). With XOL_SERVER=none no demo service is started: the client
# then signs in to the server address given in its login dialog.
# With a desktop (DISPLAY set) the client opens there; without one a
# virtual screen with a light window manager (window titles, moving and
# stacking windows) and a tray host is started so that the client can run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
xol_install $XOL_BUILD_PACKAGES $XOL_DESKTOP_PACKAGES

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXOL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target XOLClient xol-demo-service

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ "${XOL_SERVER:-demo}" = demo ]; then
    # A fresh password for each run, unless one is given.
    export XOL_DEMO_PASSWORD=${XOL_DEMO_PASSWORD:-$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')}
    "$BUILD_DIR/tools/demoservice/xol-demo-service" --user operator &
    pids+=($!)
    echo "Demo service on http://127.0.0.1:3000 - sign in as: operator / $XOL_DEMO_PASSWORD"
fi

if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:77
    Xvfb "$DISPLAY" -screen 0 1400x900x24 >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    # The window manager draws the window titles, in which the login dialog
    # shows a failed sign-in.
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=($!)
    echo "No desktop found: the client runs on the virtual screen $DISPLAY."
fi
"$BUILD_DIR/XOLClient" "$@"
