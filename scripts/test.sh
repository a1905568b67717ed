#!/usr/bin/env bash
# Installs what the test suite needs, builds it with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
xol_install $XOL_BUILD_PACKAGES $XOL_TEST_PACKAGES

BUILD_DIR=${BUILD_DIR:-build-test}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXOL_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
# The toolkit keeps process-wide allocations until exit; leaks are not
# what this suite is after, memory errors are.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that need the credential store get a private D-Bus session with an
# unlocked gnome-keyring (scripts/keyring-session.sh).
exec dbus-run-session -- bash scripts/keyring-session.sh \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
