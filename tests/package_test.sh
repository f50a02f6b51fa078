#!/bin/bash
# Builds the Debian package from this build, as `cpack` does for a release, and looks inside it:
# the program, the menu entry and the icons are where a desktop finds them, the entry passes
# desktop-file-validate, and the package depends on Debian's Qt runtime and CJK fonts. The same
# files come out of `cmake --install`.
set -euo pipefail
cpack=$1
build=$2
source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
debs=("$work"/package/quorvane_*_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

installed=(
    usr/bin/quorvane
    usr/share/applications/quorvane.desktop
    usr/share/icons/hicolor/16x16/apps/quorvane.png
    usr/share/icons/hicolor/32x32/apps/quorvane.png
)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for path in "${installed[@]}"; do
    grep -q " \./$path\$" <<<"$contents" || fail "$path is not in the package"
done

dpkg-deb -x "$deb" "$work/root"
entry=$work/root/usr/share/applications/quorvane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
grep -qx 'Name=Quorvane' "$entry" || fail "the entry is not named Quorvane"
grep -qx 'Exec=quorvane' "$entry" || fail "the entry does not start the program on the PATH"
grep -qx 'Icon=quorvane' "$entry" || fail "the entry does not name the installed icon"
grep -qE '^Categories=(.*;)?Education;(.*;)?Engineering;' "$entry" || fail "categories"
grep -qP '^Comment=.*\p{Han}' "$entry" || fail "the comment is not in Chinese"
[ -x "$work/root/usr/bin/quorvane" ] || fail "the program is not executable"
for size in 16 32; do
    cmp -s "$source/resources/icon-$size.png" \
        "$work/root/usr/share/icons/hicolor/${size}x$size/apps/quorvane.png" ||
        fail "the ${size}x$size icon is not the program's icon"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins \
    fonts-noto-cjk; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package does not depend on $package"
done
# Every dependency resolves against this machine's Debian archive and installed packages.
if command -v apt-get >/dev/null; then
    apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; fail "apt cannot install the package"; }
    grep -q '^Inst quorvane\|quorvane is already the newest' "$work/apt.log" ||
        { cat "$work/apt.log"; fail "apt would not install quorvane"; }
fi

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for path in "${installed[@]}"; do
    [ -f "$work/prefix/${path#usr/}" ] || fail "cmake --install did not put ${path#usr/} in place"
done
echo "PASS: the package and cmake --install put the program, its entry and its icons in place"
