#!/usr/bin/env bash
# Installs what the client needs, builds it and starts it. With a desktop
# (DISPLAY set) the client opens there; without one it starts a virtual
# screen with a tray host so that the client can run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
xol_install $XOL_BUILD_PACKAGES $XOL_DESKTOP_PACKAGES

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXOL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target XOLClient

if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:77
    Xvfb "$DISPLAY" -screen 0 1400x900x24 >/dev/null 2>&1 &
    sleep 1
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    sleep 1
    echo "No desktop found: the client runs on the virtual screen $DISPLAY."
fi
exec "$BUILD_DIR/XOLClient" "$@"
