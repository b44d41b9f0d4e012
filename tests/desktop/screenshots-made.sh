#!/usr/bin/env bash
# Runs the script that makes the README's pictures of the window into a
# scratch folder and checks what it leaves there: for each build a PNG the
# size of the window's client area, taken after a search (the status bar,
# empty until then, carries text).
# Usage: screenshots-made.sh <screenshot script> <build folder>
set -euo pipefail

script=$1
build=$2
source "$(dirname "$0")/on-screen-common.sh"

bash "$script" "$build" "$work/pictures" >"$work/script.log" 2>&1 ||
    fail "the script failed: $(cat "$work/script.log")"

for n in 24 23 22; do
    picture=$work/pictures/window-$n.png
    [[ -f $picture ]] || fail "no window-$n.png; the script said: $(cat "$work/script.log")"
    [[ $(identify -format '%m %wx%h' "$picture") == 'PNG 784x562' ]] ||
        fail "window-$n.png: $(identify "$picture")"
    # The left of the status bar, clear of the size grip.
    colours=$(convert "$picture" -crop 200x19+0+543 +repage -format %k info:)
    ((colours > 1)) || fail "window-$n.png shows an empty status bar: no search was made"
done

echo "PASS: window-24.png, -23.png and -22.png, 784x562 each, after a search"
