#!/bin/bash
# Shows the main window with its harness in an X server of its own, checks that
# the window was mapped where and as large as designed, waits (bounded) until
# it has been drawn, and saves screen.png and window.png in OUTPUT_DIR.
#
#   window_screenshot.sh HARNESS CHECKER OUTPUT_DIR
set -euo pipefail

if [[ "${VOLTIRA_INSIDE_XVFB:-}" != 1 ]]; then
    export VOLTIRA_INSIDE_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

harness=$1
checker=$2
out=$3
mkdir -p "$out"

export QT_QPA_PLATFORM=xcb
"$harness" &
harness_pid=$!
trap 'kill "$harness_pid" 2>/dev/null || true; wait "$harness_pid" 2>/dev/null || true' EXIT

# xdotool polls until a viewable window with the caption exists.
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Voltira$' | head -n 1) || true
if [[ -z "$window" ]]; then
    echo "no window captioned Voltira was mapped within 30 s"
    exit 1
fi

info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
expect() {
    if [[ "$2" != "$3" ]]; then
        echo "$1: $2, expected $3"
        exit 1
    fi
}
left=$(field 'Absolute upper-left X')
top=$(field 'Absolute upper-left Y')
width=$(field 'Width')
height=$(field 'Height')
expect "map state" "$(field 'Map State')" "IsViewable"
expect "client size" "${width}x${height}" "683x427"
# Without a window manager there is no frame: the client's corner is the
# window's outer corner.
expect "position" "${left},${top}" "52,68"

# No window manager runs here to activate the window, as a desktop would:
# give it the keyboard focus, so it shows its start state with E1 focused.
xdotool windowfocus --sync "$window"

# Capture until the window shows as drawn, for at most 30 s.
deadline=$((SECONDS + 30))
until import -window root "$out/screen.png" &&
    "$checker" "$out/screen.png" "$left" "$top" "$width" "$height" "$out/window.png" >"$out/check.log" 2>&1; do
    if ((SECONDS >= deadline)); then
        echo "the window was not drawn as designed within 30 s:"
        cat "$out/check.log"
        exit 1
    fi
done
cat "$out/check.log"
