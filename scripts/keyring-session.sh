#!/usr/bin/env bash
# Runs inside a private D-Bus session: starts gnome-keyring's Secret
# Service, unlocked with a throw-away password, then runs the command.
# XOL_KEYRING_AVAILABLE=1 is exported only when the Secret Service answers
# on the session bus with its default collection unlocked; otherwise the
# credential store tests skip instead of failing.
set -u

# Whether a program owns the Secret Service name on the session bus:
# 0 yes, 1 not yet, 2 no bus answers. Asked of the bus itself: asking the
# service would have the bus start a second, empty keyring daemon.
secrets_owned() {
    local reply
    reply=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null) || return 2
    printf '%s\n' "$reply" | grep -q 'boolean true' || return 1
}

# True when the session bus has a Secret Service whose default collection
# is unlocked. The daemon returns before its Secret Service is on the bus:
# wait for it to take the name (up to 30 s on a loaded machine).
keyring_unlocked() {
    command -v dbus-send >/dev/null 2>&1 || return 1
    local tries=300 owned
    while :; do
        secrets_owned
        owned=$?
        [ $owned = 0 ] && break
        tries=$((tries - 1))
        [ $owned = 1 ] && [ $tries -gt 0 ] || return 1
        sleep 0.1
    done
    local reply
    reply=$(dbus-send --session --print-reply --dest=org.freedesktop.secrets \
        /org/freedesktop/secrets/aliases/default \
        org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null) || return 1
    printf '%s\n' "$reply" | grep -q 'boolean false'
}

if command -v gnome-keyring-daemon >/dev/null 2>&1; then
    export XDG_DATA_HOME
    XDG_DATA_HOME=$(mktemp -d)
    if started=$(printf 'throwaway\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null) \
        && eval "$started" && keyring_unlocked; then
        export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
        export XOL_KEYRING_AVAILABLE=1
    else
        unset XOL_KEYRING_AVAILABLE
        echo "keyring-session: the keyring could not be unlocked; the credential store tests skip" >&2
    fi
fi
"$@"
rc=$?
[ -n "${XDG_DATA_HOME:-}" ] && rm -rf "$XDG_DATA_HOME"
exit $rc
