#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack and checks what it
# holds and what it depends on, without installing it.
# Usage: check-deb.sh <build folder> <output folder> <maintainer> <shared|static>
# The last says how the build linked PCRE.
set -euo pipefail

build=$1
out=$2
maintainer=$3
pcre=$4
rm -rf "$out"
mkdir -p "$out"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$out/cpack.log")"
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb in $out: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb"
[[ $(basename "$deb") == quenlow_1.0.0.0_amd64.deb ]] || fail "file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == quenlow ]] || fail "Package: $(field Package)"
[[ $(field Version) == 1.0.0.0 ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == "$maintainer" ]] || fail "Maintainer: $(field Maintainer), configured $maintainer"

id=io.github.quenlow.Quenlow
expected=(
    ./usr/bin/Quenlow ./usr/bin/Quenlow-23 ./usr/bin/Quenlow-22
    ./usr/share/applications/$id.desktop
    ./usr/share/applications/${id}23.desktop
    ./usr/share/applications/${id}22.desktop
    ./usr/share/metainfo/$id.metainfo.xml
    ./usr/share/doc/quenlow/copyright
    ./usr/share/doc/quenlow/changelog.gz
    ./usr/share/man/man1/Quenlow.1.gz
)
for size in 16 24 32 48 256; do
    expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
dpkg-deb --contents "$deb" | awk '{ print $6 }' >"$out/contents"
for path in "${expected[@]}"; do
    grep -qxF "$path" "$out/contents" || fail "$path missing from the package"
done
files=$(dpkg-deb --contents "$deb" | grep -c '^-' || true)
[[ $files -eq ${#expected[@]} ]] || fail "the package holds $files files, expected ${#expected[@]}: $(cat "$out/contents")"
# Read from a file: a reader stopping early would fail the pipeline.
dpkg-deb --contents "$deb" >"$out/listing"
grep -E ' \./usr/bin/Quenlow(-2[23])?$' "$out/listing" | grep -qv '^-rwxr-xr-x' &&
    fail "an executable is not mode 755"
# The other two commands' manual pages lead to the one page.
for name in Quenlow-23 Quenlow-22; do
    grep -qE "^l.* \./usr/share/man/man1/$name\.1\.gz -> Quenlow\.1\.gz$" "$out/listing" ||
        fail "no link from $name.1.gz to Quenlow.1.gz"
done

# What it depends on follows from what its executables link, as
# dpkg-shlibdeps finds it on the release the package is built on (Debian 13
# names its libraries with t64): every library they link comes from a package
# Depends names, and Depends names nothing else but Qt's platform plugins,
# which Qt loads at run time. PCRE is among the libraries where the build
# linked the system's; linked in statically, no PCRE package is named.
depends=$(field Depends)
echo "Depends: $depends"
declare -A names
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
    IFS='|' read -ra alternatives <<<"$entry"
    for alternative in "${alternatives[@]}"; do
        name=${alternative%%(*}
        name=${name// /}
        names[$name]=1
    done
done
for name in "${!names[@]}"; do
    [[ $name != *-dev ]] || fail "Depends names a development package: $name"
done
[[ -n ${names[qt6-qpa-plugins]:-} ]] || fail "Depends lacks qt6-qpa-plugins"

mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
for program in Quenlow Quenlow-23 Quenlow-22; do
    readelf -d "$out/root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
done | sort -u >"$out/needed"
echo "linked: $(tr '\n' ' ' <"$out/needed")"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
declare -A providers=([qt6-qpa-plugins]=1)
while read -r soname; do
    owners=$(dpkg-query -S "*/$multiarch/$soname" 2>/dev/null | sed 's/:.*//' | sort -u) ||
        fail "no installed package holds $soname"
    named=false
    for owner in $owners; do
        providers[$owner]=1
        [[ -n ${names[$owner]:-} ]] && named=true
    done
    $named || fail "Depends names none of the packages holding $soname: $owners"
done <"$out/needed"
for name in "${!names[@]}"; do
    [[ -n ${providers[$name]:-} ]] || fail "Depends names $name, which holds no library the executables link"
done
case $pcre in
    shared) grep -qx 'libpcre\.so\.3' "$out/needed" || fail "built with the system's PCRE, yet not linked with libpcre.so.3" ;;
    static)
        ! grep -q '^libpcre' "$out/needed" || fail "PCRE is built in, yet the executables link $(grep '^libpcre' "$out/needed")"
        [[ -z ${names[libpcre3]:-} ]] || fail "PCRE is built in, yet Depends names libpcre3"
        ;;
    *) fail "PCRE linked '$pcre': expected shared or static" ;;
esac

# Natively on a Wayland desktop when its Qt plugin is there, in the
# designed face when Wine's fonts are.
[[ $(field Recommends) == "qt6-wayland, qt6-translations-l10n, fonts-wine, fonts-vlgothic | fonts-ipafont-gothic | fonts-takao-gothic | fonts-noto-cjk" ]] || fail "Recommends: $(field Recommends)"

echo "PASS: $(basename "$deb") holds ${#expected[@]} files and depends on what Quenlow runs with"
