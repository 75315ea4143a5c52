#!/bin/sh
# Runs a command on an X server of its own with the openbox window manager,
# as a Windows program under Wine meets a desktop:
#
#   on-desktop.sh command [arguments...]
#
# (Without a window manager, Wine waits about 2 s at every window it
# destroys.) The command's exit code is passed on.
set -eu
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"
rm -f "$fifo"
DISPLAY=":$number"
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
trap 'kill "$openbox" "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done
# Wine's desktop belongs to the X server it was started on: start afresh here.
if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
status=0
"$@" || status=$?
if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
exit "$status"
