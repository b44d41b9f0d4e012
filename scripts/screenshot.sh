#!/usr/bin/env bash
# Makes the pictures of the window that the README shows: starts each build
# on its own X screen (Xvfb, no window manager, as the on-screen tests do),
# types a pattern with groups and a short subject as a person would, presses
# Match and saves the window as docs/window-24.png, -23.png and -22.png.
# Usage: scripts/screenshot.sh [build folder [output folder]]
# (by default build/ and docs/; the build folder must hold the three
# executables, `cmake --build build --target Quenlow Quenlow-23 Quenlow-22`).
# Needs xvfb, xdotool, x11-utils and imagemagick (scripts/install-deps.sh --test).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
out=${2:-$root/docs}
mkdir -p "$out"
out=$(realpath "$out")

# Three groups, a match that is not the first thing in the subject and a
# second line, so that the grid's offsets show something worth reading.
pattern='(\w+)@(\w+)\.(org|com)'
subject_lines=('Reviewers: Ada <ada@example.org>,' 'Linus <linus@kernel.com>')

# The window's client area; the buttons lie at fixed places from its right
# edge, the subject box below the top strip.
width=784
height=562
match_x=$((width - 14 - 129 / 2))
match_y=$((70 + 25 / 2))
subject_x=$((width / 2))
subject_y=$((130 + 290 / 2))
status_bar=${width}x19+0+$((height - 19))

# The scratch folder, the X server and the program, ended on every way out,
# as the on-screen tests have them.
source "$root/tests/desktop/on-screen-common.sh"

for tool in Xvfb xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh --test installs it"
done

# Captures the window into $1.
capture() {
    import -window "$window" "$1" 2>>"$work/import.log"
}

# The number of pixels in which two pictures differ, within the geometry
# $3 (all of them without it).
differing() {
    local a=$1 b=$2
    if [[ -n ${3:-} ]]; then
        convert "$1" -crop "$3" +repage "$work/a.png"
        convert "$2" -crop "$3" +repage "$work/b.png"
        a=$work/a.png b=$work/b.png
    fi
    compare -metric AE "$a" "$b" null: 2>&1 || true
}

# True once the status bar no longer looks as in $1: the search has ended.
status_changed() {
    capture "$work/now.png" && [[ $(differing "$1" "$work/now.png" "$status_bar") != 0 ]]
}

# True once two captures in a row agree: the window is drawn.
settled() {
    capture "$work/now.png" || return 1
    if [[ -f $work/last.png ]] && [[ $(differing "$work/last.png" "$work/now.png") == 0 ]]; then
        return 0
    fi
    mv "$work/now.png" "$work/last.png"
    return 1
}

# Sets window once the program started as $1 shows one.
window_shown() {
    kill -0 "$app_pid" 2>/dev/null || fail "$1 ended"
    window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1)
    [[ -n $window ]]
}

shoot() {
    local program=$1 picture=$2
    [[ -x $program ]] || fail "$program is not built"

    start_x_server 1024x768

    QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    poll 30 window_shown "$program" || fail "no window of $program appeared"
    local size
    size=$(xwininfo -id "$window" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    [[ $size == ${width}x$height ]] || fail "the window of $program is $size, not ${width}x$height"

    # Without a window manager nobody gives the window the keyboard; the
    # pattern box has it inside the window from the start.
    xdotool windowfocus --sync "$window"
    capture "$work/before.png"
    xdotool type --delay 20 "$pattern"
    xdotool mousemove --window "$window" "$subject_x" "$subject_y" click 1
    local i
    for i in "${!subject_lines[@]}"; do
        ((i == 0)) || xdotool key Return
        xdotool type --delay 20 "${subject_lines[$i]}"
    done
    # X delivers these in order, so the click lands after the last key.
    xdotool mousemove --window "$window" "$match_x" "$match_y" click 1
    poll 20 status_changed "$work/before.png" || fail "$program wrote no status after Match"
    # Out of the way of the pointer, which would light up the button.
    xdotool mousemove 1023 767
    rm -f "$work/last.png"
    poll 20 settled || fail "$program did not settle after Match"
    # No names, times or other chunks that change from run to run, so that
    # a picture only changes in git when the window does.
    convert "$work/last.png" -strip "$picture"
    echo "$picture"

    kill -TERM "$app_pid"
    wait "$app_pid" || fail "$program exited with status $? after SIGTERM"
    app_pid=
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=
}

shoot "$build/Quenlow" "$out/window-24.png"
shoot "$build/Quenlow-23" "$out/window-23.png"
shoot "$build/Quenlow-22" "$out/window-22.png"
