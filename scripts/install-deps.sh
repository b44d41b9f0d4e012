#!/usr/bin/env bash
# Installs the Debian packages Quenlow needs to build, run and test, if any
# is missing. Run as root on Debian 12 (or with sudo available).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-l10n-tools
    libpcre3-dev libfontconfig-dev libxcb1-dev
    fonts-dejavu-core fonts-wine fonts-vlgothic qt6-translations-l10n
)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(
        xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick dbus-daemon dbus-bin at-spi2-core openbox
        desktop-file-utils appstream dpkg-dev file lintian devscripts
        weston wayland-utils qt6-wayland
        clang libclang-rt-14-dev
        libbenchmark-dev
        locales
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests run the window on a Japanese and on a right-to-left desktop.
if [[ "${1:-}" == "--test" ]]; then
    wanted=()
    for locale in ja_JP he_IL; do
        locale -a 2>/dev/null | grep -qx "${locale}.utf8" || wanted+=("$locale")
    done
    if [[ ${#wanted[@]} -gt 0 ]]; then
        for locale in "${wanted[@]}"; do
            "${sudo[@]}" sed -i "s/^# *\(${locale}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        done
        "${sudo[@]}" locale-gen
    fi
fi
