#!/bin/sh
# Voltira started where there is no display: Qt cannot start, the reason is
# written to standard error, and the exit code is still 0.
#   no_display_test.sh <Voltira executable>
set -u
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$1" 2>&1 >/dev/null)
code=$?
status=0
if [ "$code" -ne 0 ]; then
    echo "exit code $code, want 0"
    status=1
fi
case $errors in
    *"could not connect to display"*) ;;
    *) echo "standard error does not give the reason; it holds: $errors"; status=1 ;;
esac
exit $status
