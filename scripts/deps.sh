# Sourced by run.sh and test.sh: installs the Debian 12 packages the client
# needs. Run as root (or with sudo available).

# fonts-wine holds Tahoma-metric fonts (outside the font configuration's
# folders; the program registers them): the forms are laid out for the
# Windows dialog font, and the program and the tests draw with it.
# libasound2-plugins holds ALSA's "pulse" device, through which the alarm
# sound reaches a sound server that started after the program;
# libasound2-dev lets the program keep the ALSA library's messages off the
# terminal.
XOL_BUILD_PACKAGES="cmake ninja-build g++ pkg-config \
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools qtmultimedia5-dev \
  libqt5multimedia5-plugins libasound2-plugins libasound2-dev libqt5svg5 qt5keychain-dev \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good python3 fonts-wine"
XOL_DESKTOP_PACKAGES="xvfb xauth x11-utils trayer openbox imagemagick"
# The alarm sound tests play to a private PulseAudio server of their own.
XOL_TEST_PACKAGES="xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools openssl poppler-utils \
  pulseaudio pulseaudio-utils"

xol_install() {
    local sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    # Another package manager at work (an automatic update, say) holds the
    # package lock: wait for it rather than fail at once.
    local wait_lock="-o DPkg::Lock::Timeout=600"
    # That option covers the dpkg lock only: the update takes the package
    # lists' lock, and fails at once while another update holds it. It is
    # tried again then, for as long.
    local give_up=$((SECONDS + 600)) out
    # shellcheck disable=SC2086
    until out=$($sudo env LC_ALL=C apt-get $wait_lock update -qq 2>&1); do
        if [[ $out != *"Could not get lock "*"lists/lock"* ]] || [ "$SECONDS" -ge "$give_up" ]; then
            printf '%s\n' "$out" >&2
            return 1
        fi
        sleep 1
    done
    [ -z "$out" ] || printf '%s\n' "$out" >&2
    # shellcheck disable=SC2086
    $sudo apt-get $wait_lock install -y -qq --no-install-recommends "$@" >/dev/null
}
