#!/usr/bin/env bash
# Debian's own checks on the package that check-deb.sh built: lintian must
# report no error and no warning (its informational notes are shown, not
# counted), and hardening-check must pass on the three executables as
# packaged, stripped.
# Usage: lint-deb.sh <folder holding the .deb>
set -euo pipefail

debs=("$1"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb in $1" >&2; exit 1; }
deb=${debs[0]}

status=0
echo "lintian $(lintian --version | awk '{ print $2 }') on $(basename "$deb"):"
lintian --display-info --fail-on error,warning "$deb" || status=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
# Control-flow protection is left out: the linker marks a program with it
# only when every object in it has it, and Debian 12's C start-up files
# (Scrt1.o, crti.o, crtn.o) do not, so no program linked there has it.
hardening-check --nocfprotection "$work"/usr/bin/Quenlow "$work"/usr/bin/Quenlow-23 "$work"/usr/bin/Quenlow-22 ||
    status=1

((status == 0)) && echo "PASS: lintian reports no error or warning, hardening-check passes"
exit "$status"
