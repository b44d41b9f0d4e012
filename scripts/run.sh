#!/usr/bin/env bash
# Builds Quenlow and starts it (build 24.0), from a fresh Debian 12 or 13 machine
# with a display on. Pass 23 or 22 to start one of the other builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
case "${1:-24}" in
    24) target=Quenlow ;;
    23) target=Quenlow-23 ;;
    22) target=Quenlow-22 ;;
    *) echo "usage: $0 [24|23|22]" >&2; exit 2 ;;
esac
cmake --build build -j"$(nproc)" --target "$target"
exec "build/$target"
