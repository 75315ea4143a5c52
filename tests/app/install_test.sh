#!/bin/sh
# Installs the build into a fresh prefix and checks what a desktop needs:
# both programs, the desktop entry, the 32x32 icon in the hicolor theme and
# the AppStream metadata, which must also validate as an installed tree.
#   install_test.sh <build dir>
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for path in \
    bin/Voltira \
    bin/voltira-calc \
    share/applications/org.voltira.voltira.desktop \
    share/metainfo/org.voltira.voltira.metainfo.xml \
    share/icons/hicolor/32x32/apps/org.voltira.voltira.png
do
    if [ ! -f "$prefix/$path" ]; then
        echo "missing after install: $path"
        status=1
    fi
done
for program in bin/Voltira bin/voltira-calc; do
    if [ -f "$prefix/$program" ] && [ ! -x "$prefix/$program" ]; then
        echo "not executable after install: $program"
        status=1
    fi
done
[ $status -eq 0 ] || { echo "installed files:"; (cd "$prefix" && find . -type f | sort); exit 1; }

# The icon must be a 32x32 PNG: the PNG signature, then IHDR width and height.
size=$(od -An -tx1 -j0 -N24 "$prefix/share/icons/hicolor/32x32/apps/org.voltira.voltira.png" | tr -d ' \n')
case $size in
    89504e470d0a1a0a0000000d494844520000002000000020) ;;
    *) echo "icon is not a 32x32 PNG, header: $size"; exit 1 ;;
esac

# The metadata, desktop entry and icon as a software centre would read them.
appstreamcli validate-tree --no-net "$prefix"
