#!/usr/bin/env bash
# Runs inside a private D-Bus session: starts gnome-keyring's Secret
# Service, unlocked with a throw-away password, then runs the command.
set -u
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
    export XDG_DATA_HOME
    XDG_DATA_HOME=$(mktemp -d)
    eval "$(printf 'throwaway\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
    export XOL_KEYRING_AVAILABLE=1
fi
"$@"
rc=$?
[ -n "${XDG_DATA_HOME:-}" ] && rm -rf "$XDG_DATA_HOME"
exit $rc
