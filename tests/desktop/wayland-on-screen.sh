#!/usr/bin/env bash
# Starts a build of Quenlow natively on Wayland, under Weston with its
# headless backend, and checks its window from the compositor's side: Weston
# logs every request a client makes, so the title, the application id, the
# window's size and its minimum size are read there, and the window is found
# again in a screenshot. Then asks the program to end as a desktop does
# (SIGTERM) and expects it to exit with status 0.
# Usage: wayland-on-screen.sh <executable> <title> <application id> <decorated|undecorated> <output folder>
set -euo pipefail

program=$1
title=$2
app_id=$3
decoration=$4
out=$5
mkdir -p "$out"
source "$(dirname "$0")/on-screen-common.sh"

# A compositor of our own: its socket in a private runtime folder, a flat
# background and no panel, so that anything else on the screen is the
# window; the debug extension lets weston-screenshooter in.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=quenlow-test
background=#204060
cat >"$work/weston.ini" <<EOF
[shell]
background-color=0xff${background#\#}
panel-position=none
EOF
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
    --socket="$WAYLAND_DISPLAY" --config="$work/weston.ini" --idle-time=0 --debug \
    --logger-scopes=log,proto --log="$work/weston.log" >"$work/weston.out" 2>&1 &
server_pid=$!
compositor_ready() {
    kill -0 "$server_pid" 2>/dev/null || fail "weston ended: $(cat "$work/weston.out" "$work/weston.log" 2>/dev/null)"
    wayland-info >/dev/null 2>&1
}
poll 20 compositor_ready || fail "weston did not start: $(cat "$work/weston.out")"

# Wayland only, with no X display to fall back on.
env_args=(-u DISPLAY QT_QPA_PLATFORM=wayland)
[[ $decoration == undecorated ]] && env_args+=(QT_WAYLAND_DISABLE_WINDOWDECORATION=1)
env "${env_args[@]}" "$program" >"$work/program.log" 2>&1 &
app_pid=$!

# A client as the log names it: its address, and from Weston 12 on its
# process id.
client_pattern='client (0x[0-9a-f]+)( \(PID [0-9]+\))?'

# The requests of the client that made the program's toplevel, without the
# log's time stamp and client address.
requests() {
    grep -E "client $client( \(PID [0-9]+\))? rq " "$work/weston.log" | sed 's/^.* rq //'
}

toplevel_made() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    local line
    line=$(grep -m1 -E "\] $client_pattern rq xdg_surface@[0-9]+\.get_toplevel\(" "$work/weston.log") || return 1
    client=$(sed -E "s/.* $client_pattern rq .*/\1/" <<<"$line")
    xdg_surface=$(sed -E 's/.* rq (xdg_surface@[0-9]+)\..*/\1/' <<<"$line")
    toplevel=$(sed -E 's/.*new id (xdg_toplevel@[0-9]+).*/\1/' <<<"$line")
}
poll 30 toplevel_made || fail "no toplevel window was made"
requests >"$work/requests"
surface=$(grep -m1 -F ".get_xdg_surface(new id $xdg_surface, " "$work/requests" | sed -E 's/.*, (wl_surface@[0-9]+)\)$/\1/')

# Shown once the surface has a buffer after the compositor's configure.
mapped() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    # Every reader reads to the end: one that stopped early would fail the
    # pipeline with SIGPIPE.
    requests >"$work/requests"
    sed -n "/^$xdg_surface\.ack_configure(/,\$p" "$work/requests" | grep -c "^$surface\.attach(wl_buffer@" >/dev/null
}
poll 30 mapped || fail "the window was never shown"
echo "window: $toplevel of client $client"

last_request() { requests | grep -F "$toplevel.$1(" | tail -n1 | sed -E "s/^[^(]*\((.*)\)$/\1/"; }

[[ $(last_request set_title) == "\"$title\"" ]] || fail "title: $(last_request set_title)"
# The launcher of the same name gives the window its name and icon in a
# Wayland desktop's task bar.
[[ $(last_request set_app_id) == "\"$app_id\"" ]] || fail "application id: $(last_request set_app_id)"

# The window's geometry is all the client draws: the client area, plus the
# frame where Qt draws one. The minimum size is the outer window's, frame
# included, as on a desktop that frames its windows.
geometry=$(requests | grep -F "$xdg_surface.set_window_geometry(" | tail -n1 | sed -E 's/.*\(0, 0, ([0-9]+), ([0-9]+)\)$/\1x\2/')
minimum=$(last_request set_min_size | sed 's/, /x/')
echo "window geometry $geometry, minimum size $minimum"
[[ $minimum == 680x400 ]] || fail "minimum size $minimum, expected 680x400"
width=${geometry%x*}
height=${geometry#*x}
if [[ $decoration == undecorated ]]; then
    [[ $geometry == 784x562 ]] || fail "window $geometry, expected the client area alone, 784x562"
else
    frame_width=$((width - 784))
    frame_height=$((height - 562))
    ((frame_width >= 0 && frame_width < 40 && frame_height > 0 && frame_height < 80)) ||
        fail "window $geometry is not a 784x562 client area in a frame"
fi

# The screenshot: whatever is not the background is the window, as large as
# its geometry, and drawn (not one flat colour).
shot=$out/wayland-$(basename "$program")-$decoration.png
screenshot_ready() {
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && weston-screenshooter >/dev/null 2>&1) || return 1
    local file
    file=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n1)
    [[ -n $file ]] || return 1
    mv "$file" "$shot"
    box=$(convert "$shot" -fill "#010101" -opaque black -fill black -opaque "$background" -fill white +opaque black -trim -format "%wx%h" info:)
    [[ $box == "$geometry" ]]
}
poll 20 screenshot_ready || fail "the screenshot shows ${box:-nothing} where the window should be $geometry"
colours=$(convert "$shot" -trim +repage -format %k info:)
echo "screenshot: $shot ($box, $colours colours)"
((colours > 4)) || fail "the window shows only $colours colours"

# Ended as a session ends its programs: the program exits normally. (Qt
# leaves the compositor to drop the window when the client goes.)
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || fail "the program exited with status $status after SIGTERM"

echo "PASS: $title ($app_id) on Wayland, $decoration: window $geometry, minimum $minimum, closed with status 0"
