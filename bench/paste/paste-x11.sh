#!/usr/bin/env bash
# Times a paste of large texts through a real X11 clipboard owner into
# Quenlow, with its resident peak, on a private X screen under openbox with
# the AT-SPI bus, and once more without assistive technology; the texts are
# made here, once, in the folder given.
# Usage: bench/paste/paste-x11.sh <Quenlow executable> [folder] [sizes in MiB...]
# Needs xclip, xdotool, openbox, Xvfb, at-spi2-core and python3-pyatspi.
set -euo pipefail
program=$(realpath "$1")
folder=${2:-/tmp/quenlow-paste}
shift $(( $# > 1 ? 2 : 1 ))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1024 2049)
here=$(dirname "$(realpath "$0")")
mkdir -p "$folder"
files=()
for mib in "${sizes[@]}"; do
    file="$folder/$mib.txt"
    if [[ ! -f $file || $(stat -c %s "$file") -ne $((mib << 20)) ]]; then
        # Log lines with an accented letter and a euro sign, LF breaks.
        head -c $((mib << 20)) < <(yes '2027-01-02 08:00:00 INFO request handled in 12 ms, café € ok') > "$file"
    fi
    files+=("$file")
done
exec dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    sleep 1
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    program=$1 here=$2
    shift 2
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c "
        openbox & sleep 1
        status=0
        for file in \"\$@\"; do
            /usr/bin/python3 \"$here/measure.py\" \"$program\" \"\$file\" || status=1
            /usr/bin/python3 \"$here/measure.py\" --no-at \"$program\" \"\$file\" || status=1
        done
        exit \$status" paste "$@"
' paste "$program" "$here" "${files[@]}"
