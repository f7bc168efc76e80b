#!/bin/sh
# Runs a command of the suite that is no test program (a tool, a benchmark's smoke run, a fuzz
# replay) in a HOME of its own, as every test program runs (OwnTestRoot.cpp): a fresh folder under
# the temp folder, with the XDG data, config and state folders and the plug-in's data root in it,
# removed when the command ends. The cache stays the caller's. The command's status is kept.
#
#     tests/support/own-home.sh COMMAND [ARGUMENT...]
root="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-test-home-XXXXXX")" || exit 1
if [ -z "${XDG_CACHE_HOME:-}" ] && [ -n "${HOME:-}" ]; then
    XDG_CACHE_HOME="$HOME/.cache"
    export XDG_CACHE_HOME
fi
HOME="$root"
export HOME
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME VELTRANE_DATA_ROOT
"$@"
status=$?
rm -rf "$root"
exit "$status"
