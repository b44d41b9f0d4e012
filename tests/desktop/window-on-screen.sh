#!/usr/bin/env bash
# Starts Quenlow on a real X screen (Xvfb, no window manager) as a person
# would, and checks its window from outside the program: title, client size,
# class and icon; then ends it with SIGTERM and expects exit status 0.
# Leaves a screenshot in the output folder.
# Usage: window-on-screen.sh <Quenlow executable> <output folder>
set -euo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/on-screen-common.sh"

start_x_server 1280x1024

# As from a desktop session, whatever platform the test run itself asks Qt for.
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
app_pid=$!

window_shown() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
    window=$(xdotool search --onlyvisible --class '^Quenlow$' 2>/dev/null | head -n1)
    [[ -n $window ]]
}
poll 30 window_shown || fail "no Quenlow window appeared"
echo "window $window"

title='Quenlow (ver 24.0)'

[[ $(xprop -id "$window" -notype _NET_WM_NAME) == "_NET_WM_NAME = \"$title\"" ]] ||
    fail "title: $(xprop -id "$window" _NET_WM_NAME)"

# The launchers' StartupWMClass names this class.
[[ $(xprop -id "$window" -notype WM_CLASS) == 'WM_CLASS = "Quenlow", "Quenlow"' ]] ||
    fail "class: $(xprop -id "$window" WM_CLASS)"

# Without a window manager there is no frame: the window is the client area.
xwininfo -id "$window" >"$work/geometry"
width=$(awk '/^ *Width:/ { print $2 }' "$work/geometry")
height=$(awk '/^ *Height:/ { print $2 }' "$work/geometry")
left=$(awk '/Absolute upper-left X:/ { print $4 }' "$work/geometry")
top=$(awk '/Absolute upper-left Y:/ { print $4 }' "$work/geometry")
[[ ${width}x$height == 784x562 ]] || fail "client area ${width}x$height, expected 784x562"

# The icon's window sizes reach the window manager; the launchers' 256 x 256 does not.
xprop -id "$window" -len 100000000 _NET_WM_ICON >"$work/icon"
for size in 16 24 32 48; do
    grep -q "Icon ($size x $size)" "$work/icon" || fail "_NET_WM_ICON lacks the ${size}x$size icon: $(head -c 200 "$work/icon")"
done
! grep -q "Icon (256 x 256)" "$work/icon" || fail "_NET_WM_ICON carries the 256x256 icon"

import -window root "$out/window-on-screen.png"
echo "screenshot: $out/window-on-screen.png"
# A drawn window has its controls on it, not one flat colour.
colours=$(convert "$out/window-on-screen.png" -crop "${width}x$height+$left+$top" +repage -format %k info:)
((colours > 4)) || fail "the window shows only $colours colours"

# Ended as a session ends its programs: the program exits normally.
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || fail "the program exited with status $status after SIGTERM: $(cat "$work/program.log")"

echo "PASS: title, client area 784x562, class and icon as expected, closed with status 0"
