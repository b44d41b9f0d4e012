# What the on-screen checks share, sourced by each: a scratch folder, the
# display server and the program, ended on every way out with the script's
# own exit status kept, failing with a message, and waiting for a condition.
work=$(mktemp -d)
server_pid=
app_pid=
# Anything else started for the display (a window manager), ended before it.
helper_pids=

cleanup() {
    local status=$?
    set +e
    for pid in $app_pid $helper_pids $server_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/program.log ]] && echo "program's output: $(cat "$work/program.log")" >&2
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Starts an X server (Xvfb) with one screen of the given size, and any
# further Xvfb options, and exports its DISPLAY. Xvfb picks a free display
# itself and writes its number once it accepts clients.
start_x_server() {
    local screen=$1
    shift
    rm -f "$work/display"
    Xvfb -displayfd 3 "$@" -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server_pid=$!
    display_known() {
        kill -0 "$server_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
        [[ -s $work/display ]]
    }
    poll 20 display_known || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

# Starts an X screen of size $2 at the desktop scale $3 (the Xft.dpi a
# desktop's scale setting publishes), openbox on it, and the program $1,
# and waits until openbox has framed its window, which is left in $window.
start_under_openbox() {
    # -noreset: the resources set below must outlive the client that sets them.
    start_x_server "$2" -noreset
    printf 'Xft.dpi: %s\n' "$3" | xrdb -nocpp -merge
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    helper_pids=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    poll 20 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"

    QT_QPA_PLATFORM=xcb "$1" >"$work/program.log" 2>&1 &
    app_pid=$!
    window_framed() {
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
        window=$(xdotool search --onlyvisible --class '^Quenlow$' 2>/dev/null | head -n1)
        [[ -n $window ]] && xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '='
    }
    poll 30 window_framed || fail "no framed Quenlow window appeared"
}
