#!/bin/bash
# Builds the Debian package as `make package` does (dpkg-buildpackage on a copy of the source),
# twice, in two folders, and looks inside it: the two builds give the same bytes, every file is
# dated from debian/changelog; the program is linked with immediate binding (BIND_NOW), without a
# search path (RUNPATH or RPATH) and without a .comment section; the menu entry, the icons at every
# size and as a drawing, and the AppStream metadata are where a desktop and a software centre find
# them, the entry passes desktop-file-validate and the metadata `appstreamcli validate`; the
# package depends on the libraries it links (with their versions, from the symbols it uses), on
# Qt's Chinese texts and on the CJK fonts; it carries the manual page, the changelog, the
# copyright and the README, compressed as Debian keeps them; and Debian's own checker, lintian,
# pedantic, reports nothing that debian/ does not explain. cmake --install puts the same program,
# entry, icons, metadata and manual page in place.
#
#   package_test.sh SOURCE_FOLDER BUILD_FOLDER PROJECT_VERSION
set -euo pipefail
source=$1
build=$2
project_version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Two compilers at a time: the other tests run beside this one.
export JOBS=2
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "$version" = "$project_version" ] ||
    fail "debian/changelog gives $version, the project (CMakeLists.txt) $project_version"
"$source/tools/build_package.sh" "$work/first" >/dev/null
"$source/tools/build_package.sh" "$work/second" >/dev/null
debs=("$work"/first/quorvane_*_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "quorvane_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb" ] ||
    fail "the package is named $(basename "$deb")"
sha256sum "$deb" "$work/second/$(basename "$deb")"
cmp "$deb" "$work/second/$(basename "$deb")" || fail "two builds of the same source differ"
echo "built $(basename "$deb") twice, the same bytes"

sizes=(16 22 24 32 48 64 128 256)
metainfo=usr/share/metainfo/com.example.quorvane.metainfo.xml
installed=(
    usr/bin/quorvane
    usr/share/applications/quorvane.desktop
    usr/share/icons/hicolor/scalable/apps/quorvane.svg
    "$metainfo"
    usr/share/man/man1/quorvane.1.gz
)
for size in "${sizes[@]}"; do
    installed+=("usr/share/icons/hicolor/${size}x$size/apps/quorvane.png")
done
documents=(
    usr/share/doc/quorvane/changelog.gz
    usr/share/doc/quorvane/copyright
    usr/share/doc/quorvane/README.md.gz
)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for path in "${installed[@]}" "${documents[@]}"; do
    grep -q " \./$path\$" <<<"$contents" || fail "$path is not in the package"
done
# Every file and folder bears the date of the last changelog entry, not that of the build.
released=$(date -u -d "@$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)" \
    '+%Y-%m-%d %H:%M')
undated=$(grep -v " $released \./" <<<"$contents" || true)
[ -z "$undated" ] || fail "not dated $released: $undated"

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/quorvane
[ -x "$program" ] || fail "the program is not executable"
dynamic=$(readelf -d "$program")
grep -E '\(FLAGS\).*BIND_NOW' <<<"$dynamic" || fail "the program is not linked with BIND_NOW"
grep -E '\(FLAGS_1\).*NOW.*PIE' <<<"$dynamic" || fail "the program is not a PIE bound at once"
! grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" || fail "the program has a search path"
sections=$(readelf -S -W "$program")
! grep -q '\.comment' <<<"$sections" || fail "the program keeps its .comment section"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program is not built with the stack protector"

entry=$work/root/usr/share/applications/quorvane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
grep -qx 'Name=Quorvane' "$entry" || fail "the entry is not named Quorvane"
grep -qx 'Exec=quorvane' "$entry" || fail "the entry does not start the program on the PATH"
grep -qx 'Icon=quorvane' "$entry" || fail "the entry does not name the installed icon"
grep -qE '^Categories=(.*;)?Education;(.*;)?Engineering;' "$entry" || fail "categories"
grep -qP '^Comment=.*\p{Han}' "$entry" || fail "the comment is not in Chinese"
grep -qP '^Keywords=[A-Za-z ;]+$' "$entry" || fail "the entry has no English keywords"
grep -qP '^Keywords\[zh_CN\]=.*\p{Han}' "$entry" || fail "the entry has no Chinese keywords"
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

# Lintian's verdict, pedantic and with its informational notes: any tag fails, but one that
# debian/ overrides, and every override there says why on the comment line above it.
for overrides in "$source"/debian/*lintian-overrides; do
    [ -e "$overrides" ] || continue
    awk '/^#/ { said = 1; next } /^[[:space:]]*$/ { said = 0; next }
         !said { print FILENAME ": no comment says why: " $0; bad = 1 } END { exit bad }' \
        "$overrides" || fail "an override in debian/ does not say why"
done
verdict=0
lintian --pedantic --info --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    verdict=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$verdict" = 0 ] || fail "lintian reports tags that debian/ does not override"

manual=$work/root/usr/share/man/man1/quorvane.1.gz
page=$(MANWIDTH=80 man --warnings -l "$manual" 2>"$work/man.err") || fail "man cannot show quorvane(1)"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man warns about quorvane(1)"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS PRINTING FILES; do
    grep -qx "$section" <<<"$page" || fail "quorvane(1) has no $section section"
done
grep -q 'takes no options' <<<"$page" || fail "quorvane(1) does not say that it takes no options"
grep -q '/usr/share/doc/quorvane/README.md.gz' <<<"$page" ||
    fail "quorvane(1) does not name the README where the package puts it"
zcat "$work/root/usr/share/doc/quorvane/README.md.gz" | cmp -s - "$source/README.md" ||
    fail "the packaged README is not the source's"
zcat "$work/root/usr/share/doc/quorvane/changelog.gz" | head -n 1 |
    grep -q "^quorvane ($version)" || fail "the changelog does not begin with this release"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The libraries with the lowest version whose symbols the program uses (from the shared-library
# symbol files), and what it loads without linking it.
for package in 'libc6 (>= ' 'libgcc-s1 (>= ' 'libstdc++6 (>= ' 'libqt6core6 (>= 6.4' \
    'libqt6gui6 (>= 6.4' 'libqt6widgets6 (>= 6.4' 'libqt6printsupport6 (>= 6.4' \
    qt6-translations-l10n fonts-wqy-microhei fonts-noto-cjk; do
    found=0
    while IFS= read -r item; do
        if [[ $item == "$package"* ]]; then found=1; fi
    done <<<"${depends//, /$'\n'}"
    [ "$found" = 1 ] || fail "the package does not depend on $package"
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
    path=${path#usr/}
    [ -f "$work/prefix/${path%.gz}" ] || fail "cmake --install did not put ${path%.gz} in place"
done
! readelf -d "$work/prefix/bin/quorvane" | grep -E '\((RUNPATH|RPATH)\)' ||
    fail "the program cmake installs has a search path"
echo "PASS: the package, built twice alike, and cmake --install put the program, its entry, its icons and its metadata in place"
