#!/usr/bin/env bash
# Installs the Debian packages Quenlow needs to build, run and test, if any
# is missing, for the release the machine runs (Debian 12 or 13, read from
# /etc/os-release). Run as root (or with sudo available); a bare system
# (debootstrap --variant=minbase) is enough.
#
# Debian 13 no longer ships PCRE 8, which the program's engine is written
# for. There the script fetches the source of Debian 12's own pcre3 package
# (PCRE 8.39 with Debian's patches) from Debian's archive, through an apt
# configuration of its own in the cache folder, so that the system's apt
# sources stay as they are; the build compiles it into the program (see
# docs/packaging.md). QUENLOW_CACHE names another cache folder than
# /var/cache/quenlow.
set -euo pipefail

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

release=$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}")
# Where PCRE 8 comes from: Debian's libpcre3-dev, or Debian 12's source
# package built with the program.
case $release in
    debian:12) pcre=system clang_runtime=libclang-rt-14-dev ;;
    debian:13) pcre=source clang_runtime=libclang-rt-19-dev ;;
    *)
        echo "Quenlow is built on Debian 12 or 13; /etc/os-release says ${release:-nothing}" >&2
        exit 1
        ;;
esac

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-l10n-tools
    libfontconfig-dev libxcb1-dev
    fonts-dejavu-core fonts-wine fonts-vlgothic qt6-translations-l10n
)
if [[ $pcre == system ]]; then
    packages+=(libpcre3-dev)
else
    # dpkg-source, which unpacks the source package, comes with dpkg-dev.
    packages+=(dpkg-dev)
fi
if [[ "${1:-}" == "--test" ]]; then
    packages+=(
        xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick dbus-daemon dbus-bin at-spi2-core openbox
        desktop-file-utils appstream dpkg-dev file lintian devscripts
        weston wayland-utils qt6-wayland
        clang "$clang_runtime"
        libbenchmark-dev
        locales
        debootstrap
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# PCRE 8.39 as Debian 12 ships it: the source package of bookworm, which
# stays in Debian's archive, unpacked with Debian's patches applied into
# $cache/pcre3/pcre3-8.39, where the build looks for it. apt checks the
# archive's signature with the keys the system already trusts (Debian 13's
# keyring holds Debian 12's keys).
if [[ $pcre == source ]]; then
    cache=${QUENLOW_CACHE:-/var/cache/quenlow}
    source_dir=$cache/pcre3/pcre3-8.39
    if [[ ! -f $source_dir/pcre_compile.c ]]; then
        apt_dir=$cache/apt
        "${sudo[@]}" mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/pcre3"
        echo "deb-src ${QUENLOW_PCRE_MIRROR:-http://deb.debian.org/debian} bookworm main" |
            "${sudo[@]}" tee "$apt_dir/sources.list" >/dev/null
        apt_private=(
            -o "Dir::Etc::SourceList=$apt_dir/sources.list"
            -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
            -o "Dir::State::Lists=$apt_dir/lists"
            -o "Dir::Cache=$apt_dir/cache"
        )
        echo "Fetching Debian 12's pcre3 source package into $cache/pcre3"
        "${sudo[@]}" apt-get "${apt_private[@]}" update
        "${sudo[@]}" rm -rf "$cache/pcre3.partial"
        "${sudo[@]}" mkdir "$cache/pcre3.partial"
        (cd "$cache/pcre3.partial" && "${sudo[@]}" apt-get "${apt_private[@]}" source pcre3)
        [[ -f $cache/pcre3.partial/pcre3-8.39/pcre_compile.c ]] ||
            { echo "Debian 12's pcre3 source package did not unpack into pcre3-8.39" >&2; exit 1; }
        # Whole or not at all: a build never finds half a source tree.
        "${sudo[@]}" rm -rf "$cache/pcre3"
        "${sudo[@]}" mv "$cache/pcre3.partial" "$cache/pcre3"
    fi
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
