#!/usr/bin/env bash
# Builds Voltira and starts its window, on a Debian machine as root:
#
#   bash tools/run-voltira.sh
#
# 1. finds the display: X11 ($DISPLAY), or Wayland through XWayland;
# 2. installs the Debian packages that are missing;
# 3. builds the window program into build-run/ and starts it.
# With no display to show the window on it says so, builds only the
# command-line companion voltira-calc (no Qt needed) and shows how to use it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

source "$root/tools/install-packages.sh"

build_tools=(build-essential cmake)

# The window is an X11 client; on a Wayland desktop it runs through XWayland,
# which sets DISPLAY as well.
have_display=0
if [[ -n "${DISPLAY:-}" ]]; then
  install_missing x11-utils
  if xdpyinfo >/dev/null 2>&1; then
    have_display=1
  else
    echo "DISPLAY is $DISPLAY, but no X server answers there (or root may not use it:"
    echo "run 'xhost +si:localuser:root' as the desktop user, or start this as that user)."
  fi
fi

if ((have_display == 0)); then
  echo "No display: this machine has no graphical session that this shell can reach,"
  echo "so the Voltira window cannot be shown here. The same calculation, with the"
  echo "window's number rules, is available on the command line as voltira-calc."
  install_missing "${build_tools[@]}"
  cmake -S "$root" -B "$root/build-run-cli" -DCMAKE_BUILD_TYPE=Release \
    -DVOLTIRA_GUI=OFF -DVOLTIRA_TESTS=OFF >/dev/null
  cmake --build "$root/build-run-cli" -j "$jobs" --target voltira-calc >/dev/null
  calc="$root/build-run-cli/cli/voltira-calc"
  echo
  echo "Entries in the window's order: Un (V), load current max and min (mA),"
  echo "input deviation lower and upper (%), Zener current max and min (mA), Rd (ohm):"
  echo
  echo "  \$ $calc 9 20 5 10 10 40 5 10"
  "$calc" 9 20 5 10 10 40 5 10 | sed 's/^/  /'
  echo
  echo "One design per line, eight tab-separated entries: $calc --batch < designs.tsv"
  echo "All options: $calc --help"
  exit 1
fi

# Qt 6 Widgets with its X11 platform plugin, OpenGL headers that Qt's CMake
# files ask for, fontconfig's (the window loads the font configuration while
# Qt starts), and Liberation fonts, metric twins of the window's faces.
install_missing "${build_tools[@]}" qt6-base-dev qt6-qpa-plugins libgl-dev libfontconfig-dev fonts-liberation

echo "== building the window program"
cmake -S "$root" -B "$root/build-run" -DCMAKE_BUILD_TYPE=Release -DVOLTIRA_TESTS=OFF >/dev/null
cmake --build "$root/build-run" -j "$jobs" --target Voltira voltira-calc

echo "== starting Voltira on $DISPLAY"
QT_QPA_PLATFORM=xcb exec "$root/build-run/app/Voltira"
