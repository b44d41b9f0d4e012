#!/usr/bin/env bash
# Tests Quenlow as a newcomer on a bare Debian release would meet it: in a
# fresh root made with debootstrap (--variant=minbase, Debian's own archive,
# nothing else), from a copy of this clone's tracked files as they are in
# the work tree, it runs the README's test command (or another command);
# then it makes the package there with the README's commands, installs it
# with apt in a second fresh root of the same release, and starts it.
#
# Usage: scripts/test-in-debian.sh [--keep] [--no-package] <12|13> [command]
#   command   what runs as root in the copy of the clone, through bash -c;
#             by default scripts/test.sh (suite, sanitizer suite, fuzzing)
#   --keep    leave the roots in place (their names are printed)
#   --no-package  stop after the command
#
# Runs as root (through sudo otherwise). Keeps a base root per release and
# the packages apt fetched in QUENLOW_CACHE (/var/cache/quenlow), outside the
# clone, so that a later run downloads little; without them it makes them.
# QUENLOW_MIRROR names another Debian mirror than deb.debian.org.
set -euo pipefail

usage() {
    echo "usage: $0 [--keep] [--no-package] <12|13> [command]" >&2
    exit 2
}

arguments=("$@")
keep=false
package=true
while [[ ${1:-} == --* ]]; do
    case $1 in
        --keep) keep=true ;;
        --no-package) package=false ;;
        *) usage ;;
    esac
    shift
done
[[ $# -ge 1 ]] || usage
release=$1
shift
case $release in
    12) codename=bookworm ;;
    13) codename=trixie ;;
    *) usage ;;
esac
command=${1:-scripts/test.sh}
# Making and entering a root takes root, as the install script does.
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "${arguments[@]}"
command -v debootstrap >/dev/null || { echo "debootstrap is missing: apt-get install debootstrap" >&2; exit 1; }

clone=$(cd "$(dirname "$0")/.." && pwd)
mirror=${QUENLOW_MIRROR:-http://deb.debian.org/debian}
cache=${QUENLOW_CACHE:-/var/cache/quenlow}/debian-$release
mkdir -p "$cache/apt-archives/partial"

# Every mount below is made in a mount namespace of this script's own, so
# that none can outlive it or reach the host's own folders.
if [[ -z ${QUENLOW_IN_NAMESPACE:-} ]]; then
    QUENLOW_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "${arguments[@]}"
fi

started=$SECONDS
step() { printf '\n=== [%d:%02d] %s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)) "$*"; }

# The base root, made once: debootstrap into a scratch folder, renamed when
# whole, so that a broken run leaves no half root behind to be reused.
base=$cache/base
if [[ ! -x $base/usr/bin/apt-get ]]; then
    step "debootstrap --variant=minbase $codename into $base"
    rm -rf "$base.partial"
    debootstrap --variant=minbase "$codename" "$base.partial" "$mirror"
    mv "$base.partial" "$base"
fi

roots=()
mounts=()

# Ends what is still running in a root (a display server a failed test left
# behind), then unmounts its folders, newest first.
release_root() {
    local root=$1 pid i
    for pid in /proc/[0-9]*; do
        [[ $(readlink "$pid/root" 2>/dev/null) == "$root" ]] && kill -KILL "${pid#/proc/}" 2>/dev/null
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        if [[ ${mounts[i]} == "$root"/* ]]; then
            umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
            unset 'mounts[i]'
        fi
    done
    mounts=("${mounts[@]}")
}

cleanup() {
    local status=$? root
    set +e
    for root in "${roots[@]}"; do
        release_root "$root"
        if $keep; then
            echo "kept: $root"
        # Never delete through a folder that is still mounted.
        elif grep -qF " $root/" /proc/self/mounts; then
            echo "left in place, still mounted: $root" >&2
        else
            rm -rf --one-file-system "$root"
        fi
    done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A fresh root from the base, with the kernel's folders a build and the
# display servers need, and apt's package folder shared between runs.
new_root() {
    local root
    root=$(mktemp -d "$cache/root.XXXXXX")
    chmod 755 "$root"
    roots+=("$root")
    cp -a "$base/." "$root/"
    mount -t proc proc "$root/proc" && mounts+=("$root/proc")
    mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
    mount --bind /dev "$root/dev" && mounts+=("$root/dev")
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounts+=("$root/dev/shm")
    mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
    # The host's name servers, as debootstrap's own root has them.
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    new_root=$root
}

# Runs bash -c "$2" in root $1 as root, with a clean environment.
in_root() {
    chroot "$1" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "$2"
}

new_root
root=$new_root
step "Debian $release ($codename) in $root: $(cat "$root/etc/debian_version")"

# The clone's tracked files as they are in the work tree, changes not yet
# committed included: what a stash of them would hold, as an archive.
# (Run through sudo, git is to trust a clone another user owns, and a stash
# needs a name to be made under.)
git=(git -C "$clone" -c safe.directory="$clone" -c user.name=test-in-debian -c user.email=test-in-debian@localhost)
snapshot=$("${git[@]}" stash create)
mkdir "$root/root/quenlow"
"${git[@]}" archive "${snapshot:-HEAD}" | tar -C "$root/root/quenlow" -xf -

step "$command"
in_root "$root" "cd /root/quenlow && $command"

$package || { step "done"; exit 0; }

# The README's "Install and package" commands, in the same root.
step "the package, as the README makes it"
in_root "$root" 'cd /root/quenlow && scripts/install-deps.sh && cmake -S . -B build &&
    cmake --build build -j"$(nproc)" && (cd build && cpack)'
deb=$root/root/quenlow/build/quenlow_1.0.0.0_amd64.deb
[[ -f $deb ]] || { echo "FAIL: cpack made no $deb" >&2; exit 1; }
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# Installed as a user would, in a second bare root, and started: with the
# offscreen platform, which needs no display, it must load every library it
# links, show its window and end with status 0 when asked to.
new_root
step "apt-get install of the package in a second bare root, $new_root"
cp "$deb" "$new_root/tmp/"
in_root "$new_root" 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./tmp/quenlow_1.0.0.0_amd64.deb'
in_root "$new_root" '
    set -e
    for program in Quenlow Quenlow-23 Quenlow-22; do
        if ldd /usr/bin/$program | grep "not found"; then echo "FAIL: $program misses a library"; exit 1; fi
    done
    QT_QPA_PLATFORM=offscreen /usr/bin/Quenlow >/tmp/quenlow.log 2>&1 &
    pid=$!
    sleep 3
    kill -0 $pid || { echo "FAIL: Quenlow ended: $(cat /tmp/quenlow.log)"; exit 1; }
    kill -TERM $pid
    status=0
    wait $pid || status=$?
    [[ $status -eq 0 ]] || { echo "FAIL: Quenlow exited with status $status: $(cat /tmp/quenlow.log)"; exit 1; }
    echo "PASS: the package installs with apt on a bare Debian '"$release"', Quenlow starts and ends with status 0"
'
step "done"
