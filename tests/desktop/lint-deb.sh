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
# only when every object in it has it, and the C start-up files (Scrt1.o,
# crti.o, crtn.o) of Debian 12 and 13 do not, so no program linked there
# has it. Branch protection, which Debian 13's hardening-check also looks
# for, is asked for only where dpkg-buildflags gives it (on arm64).
skipped=(--nocfprotection)
if [[ $(hardening-check --help 2>&1) == *--nobranchprotection* &&
    $(dpkg-buildflags --get CXXFLAGS) != *-mbranch-protection* ]]; then
    skipped+=(--nobranchprotection)
fi
hardening-check "${skipped[@]}" "$work"/usr/bin/Quenlow "$work"/usr/bin/Quenlow-23 "$work"/usr/bin/Quenlow-22 ||
    status=1

((status == 0)) && echo "PASS: lintian reports no error or warning, hardening-check passes"
exit "$status"
