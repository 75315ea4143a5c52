#!/bin/sh
# Runs a Windows program under Wine, as the cross build's emulator:
#
#   wine-run.sh [--prefix DIR] program.exe [arguments...]
#
# With --prefix the program runs in that Wine prefix, which the first run
# creates (about 10 s): a plain 64-bit prefix in which "Times New Roman" and
# "MS Sans Serif" stand for the metric-compatible Liberation faces. Without
# it, in WINEPREFIX or Wine's own default. The program's exit code is
# passed on.
set -eu

prefix=""
if [ "${1:-}" = "--prefix" ]; then
    prefix=$(realpath -m "$2")
    shift 2
fi
if [ -n "$prefix" ]; then
    WINEPREFIX=$prefix
    export WINEPREFIX
fi
: "${WINEDEBUG:=-all}"
export WINEDEBUG
# A program that crashes ends at once, instead of waiting in Wine's debugger.
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
export WINEDLLOVERRIDES

if [ -n "$prefix" ] && [ ! -e "$prefix/.voltira-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    # One creator at a time; the others wait for the finished prefix.
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$prefix/.voltira-ready" ]; then
        rm -rf "$prefix"
        # No .NET or HTML engine is needed; leaving them out keeps the
        # installers from asking.
        WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
        fonts=$(mktemp)
        cat >"$fonts" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Times New Roman"="Liberation Serif"
"MS Sans Serif"="Liberation Sans"
REG
        wine regedit /S "Z:$(printf '%s' "$fonts" | tr / '\\')" >/dev/null 2>&1
        rm -f "$fonts"
        wineserver -w
        touch "$prefix/.voltira-ready"
    fi
    exec 9>&-
fi
# Each start of Wine's server costs seconds: one that stays for half a minute
# after its last program serves a whole test run. When this starts it, Wine's
# own background programs are started here too, away from the caller's
# output: left to the program below, they would inherit its standard output
# and hold it open for as long as the server stays.
if wineserver -p30 >/dev/null 2>&1; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
exec wine "$@"
