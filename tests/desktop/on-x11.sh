#!/usr/bin/env bash
# Runs a test program as in a desktop session: on an X screen (Xvfb) through
# Qt's xcb platform, with a session bus and the AT-SPI accessibility bus, so
# that what the offscreen platform lacks (the primary selection, events to
# assistive technology) is there.
# Usage: on-x11.sh <test program> [test functions...]
set -euo pipefail

exec dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    trap "kill $launcher 2>/dev/null; wait $launcher 2>/dev/null" EXIT
    # Qt looks for the accessibility bus once, at start: a program that
    # starts before the launcher is on the session bus has no bridge.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
' on-x11 "$@"
