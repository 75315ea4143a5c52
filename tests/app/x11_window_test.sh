#!/bin/sh
# Runs the real Voltira on a real X server the way a person and a screen
# reader meet it: its own Xvfb, the openbox window manager and a D-Bus session
# with the accessibility bus, all started here and ended with the test.
#
#   x11_window_test.sh <Voltira executable> [--screenshot <png>]
set -eu
here=$(cd "$(dirname "$0")" && pwd)

# Without the desktop pieces the test cannot run; say which are missing and
# fail, so that a machine without them never passes for one that checked.
missing=""
for tool in Xvfb xdpyinfo openbox xdotool wmctrl xprop import dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || missing="$missing python3-pyatspi"
[ -x /usr/libexec/at-spi-bus-launcher ] || missing="$missing at-spi2-core"
if [ -n "$missing" ]; then
    echo "cannot run, missing:$missing"
    echo "apt-get install -y xvfb openbox xdotool wmctrl x11-utils imagemagick dbus at-spi2-core python3-pyatspi"
    exit 1
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
# The accessibility bus puts its socket under XDG_RUNTIME_DIR: a private one
# keeps this run apart from any other session on the machine.
export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# The Debian python3 that carries pyatspi, whatever python3 comes first in PATH.
dbus-run-session -- /usr/bin/python3 "$here/x11_window_test.py" "$@"
