#!/usr/bin/env bash
# The checks of scripts/keyring-session.sh: the credential store tests are
# told the keyring is there only when its Secret Service answers unlocked,
# not when the keyring daemon merely started (or failed) without it.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
script="$here/scripts/keyring-session.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What the command run by the script sees in XOL_KEYRING_AVAILABLE. It is
# written to a file, not read from the output: a keyring daemon that the
# session bus starts on demand prints its own variables there.
seen() {
    rm -f "$scratch/seen"
    "$@" bash "$script" bash -c 'printf %s "${XOL_KEYRING_AVAILABLE:-unset}" >"$1"' _ "$scratch/seen" >/dev/null
    cat "$scratch/seen" 2>/dev/null || printf 'not run'
}

# A stand-in keyring daemon: "ok" says it started but unlocks nothing,
# "fail" exits with an error.
stub() {
    mkdir -p "$scratch/$1"
    case $1 in
        ok)   printf '#!/bin/sh\ncat >/dev/null\necho GNOME_KEYRING_CONTROL=%s\n' "$scratch" ;;
        fail) printf '#!/bin/sh\ncat >/dev/null\nexit 1\n' ;;
    esac >"$scratch/$1/gnome-keyring-daemon"
    chmod +x "$scratch/$1/gnome-keyring-daemon"
}

# No session bus answers: the daemon's word alone is not enough.
nobus="unix:path=$scratch/no-bus"
for kind in ok fail; do
    stub $kind
    got=$(seen env PATH="$scratch/$kind:$PATH" DBUS_SESSION_BUS_ADDRESS="$nobus" XOL_KEYRING_AVAILABLE=)
    [ "$got" = unset ] || fail "a daemon that says '$kind' without a Secret Service gave XOL_KEYRING_AVAILABLE=$got"
done

# The command's status is passed on either way.
env PATH="$scratch/ok:$PATH" DBUS_SESSION_BUS_ADDRESS="$nobus" bash "$script" bash -c 'exit 7' 2>/dev/null
rc=$?
[ $rc = 7 ] || fail "the command's status 7 came back as $rc"

# A real, unlocked keyring in a private session bus, every time: the
# daemon's Secret Service comes on the bus a moment after the daemon
# returns, and asking it too soon starts a second, empty one.
if command -v gnome-keyring-daemon >/dev/null 2>&1 && command -v dbus-run-session >/dev/null 2>&1; then
    for run in 1 2 3 4 5; do
        got=$(seen dbus-run-session -- 2>/dev/null)
        [ "$got" = 1 ] || fail "an unlocked keyring gave XOL_KEYRING_AVAILABLE=$got (run $run)"
    done
else
    echo "SKIP: no gnome-keyring-daemon or dbus-run-session for the unlocked case"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "keyring-session checks passed"
