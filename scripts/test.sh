#!/usr/bin/env bash
# Builds Quenlow and runs every test, from a fresh Debian 12 or 13 machine on.
# With --suite, only the suite (no sanitizer build, no fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 0 || $1 == --suite ]] || { echo "usage: $0 [--suite]" >&2; exit 2; }

scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
[[ ${1:-} == --suite ]] && exit 0

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (the packaging checks add nothing there). Any report fails the test it
# comes from.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLOW_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E '^desktop_'

# Under libFuzzer for a minute in all, split between the engine (starting
# from the corpus kept in fuzz/corpus), the bytes other programs hand the
# subject box, and its text store's edits; what they grow stays in the
# build folder.
cmake -S fuzz -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)"
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus && cp fuzz/corpus/* build-fuzz/corpus/
build-fuzz/fuzz_perlregex -max_total_time=30 -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
    -dict=fuzz/regex.dict -artifact_prefix=build-fuzz/ build-fuzz/corpus
for target in peerdata textstore; do
    rm -rf "build-fuzz/corpus-$target" && mkdir -p "build-fuzz/corpus-$target"
    "build-fuzz/fuzz_$target" -max_total_time=15 -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
        -artifact_prefix="build-fuzz/$target-" "build-fuzz/corpus-$target"
done
