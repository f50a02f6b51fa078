#!/bin/bash
# Builds the Debian package from this build, as `cpack` does for a release, and looks inside it:
# the program, the menu entry, the icons at every size and as a drawing, and the AppStream
# metadata are where a desktop and a software centre find them, the entry passes
# desktop-file-validate and the metadata `appstreamcli validate`, and the package depends on
# Debian's Qt runtime with Qt's Chinese texts and on the CJK fonts; it carries the manual page,
# the changelog and the copyright Debian asks for, and Debian's own checker, lintian, reports
# neither an error nor a warning. The same files come out of `cmake --install`.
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

sizes=(16 22 24 32 48 64 128 256)
metainfo=usr/share/metainfo/com.example.quorvane.metainfo.xml
installed=(
    usr/bin/quorvane
    usr/share/applications/quorvane.desktop
    usr/share/icons/hicolor/scalable/apps/quorvane.svg
    "$metainfo"
    usr/share/man/man1/quorvane.1.gz
    usr/share/doc/quorvane/changelog.gz
    usr/share/doc/quorvane/copyright
    usr/share/doc/quorvane/README.md
)
for size in "${sizes[@]}"; do
    installed+=("usr/share/icons/hicolor/${size}x$size/apps/quorvane.png")
done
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
grep -qP '^Keywords=[A-Za-z ;]+$' "$entry" || fail "the entry has no English keywords"
grep -qP '^Keywords\[zh_CN\]=.*\p{Han}' "$entry" || fail "the entry has no Chinese keywords"
[ -x "$work/root/usr/bin/quorvane" ] || fail "the program is not executable"
for size in "${sizes[@]}"; do
    icon=$work/root/usr/share/icons/hicolor/${size}x$size/apps/quorvane.png
    cmp -s "$source/resources/icon-$size.png" "$icon" ||
        fail "the ${size}x$size icon is not the program's icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] ||
        fail "the ${size}x$size icon is $(identify -format '%wx%h' "$icon")"
done
svg=$work/root/usr/share/icons/hicolor/scalable/apps/quorvane.svg
rsvg-convert --width 48 --height 48 "$svg" >"$work/from-svg.png" ||
    fail "the scalable icon does not render"
# The pixel icons are rendered from the drawing that is installed.
rsvg-convert --width 48 --height 48 "$source/resources/quorvane.svg" | cmp -s - "$work/from-svg.png" ||
    fail "the scalable icon is not the drawing the pixel icons come from"

info=$work/root/$metainfo
appstreamcli validate --no-net "$info" || fail "appstreamcli rejects the metadata"
grep -q '<launchable type="desktop-id">quorvane.desktop</launchable>' "$info" ||
    fail "the metadata does not name the menu entry"
grep -qP '<summary xml:lang="zh_CN">.*\p{Han}' "$info" || fail "no Chinese summary"
grep -qP '<summary>[^<]*[A-Za-z]' "$info" || fail "no English summary"
grep -q '<screenshot type="default">' "$info" || fail "no screenshot"
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$info" ||
    fail "the metadata does not give this release, $(dpkg-deb -f "$deb" Version)"

# Lintian's verdict, with its tags shown; informational notes are not asked about.
verdict=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || verdict=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$verdict" = 0 ] || fail "lintian reports errors or warnings"

manual=$work/root/usr/share/man/man1/quorvane.1.gz
page=$(MANWIDTH=80 man --warnings -l "$manual" 2>"$work/man.err") || fail "man cannot show quorvane(1)"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man warns about quorvane(1)"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS PRINTING FILES; do
    grep -qx "$section" <<<"$page" || fail "quorvane(1) has no $section section"
done
grep -q 'takes no options' <<<"$page" || fail "quorvane(1) does not say that it takes no options"
grep -q '/usr/share/doc/quorvane/README.md' <<<"$page" || fail "quorvane(1) does not name the README"
zcat "$work/root/usr/share/doc/quorvane/changelog.gz" | head -n 1 |
    grep -q "^quorvane ($(dpkg-deb -f "$deb" Version))" ||
    fail "the changelog does not begin with this release"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins \
    qt6-translations-l10n fonts-wqy-microhei fonts-noto-cjk; do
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
echo "PASS: the package and cmake --install put the program, its entry, its icons and its metadata in place"
