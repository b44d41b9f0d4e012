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
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
' on-x11 "$@"
