#!/bin/sh
# Compiler launcher of the precompiled-header anchors (cmake/VeltraneBuildSpeed.cmake). The
# compiler cache hashes a precompiled header it finds in place of the one being made, so a build
# folder that made it before would key its making apart from a fresh clone, and the clone would
# miss the header and every file compiled with it. Removing the old one first keys them alike.
out=""
previous=""
for argument in "$@"; do
    if [ "$previous" = "-o" ]; then
        out="$argument"
    fi
    previous="$argument"
done
case "$out" in
    *.gch) rm -f "$out" ;;
esac
exec "$@"
