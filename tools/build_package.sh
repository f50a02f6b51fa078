#!/bin/bash
# Builds the Debian package as Debian builds one, with dpkg-buildpackage and debian/, from a copy
# of this source: the files git knows and those it would add, as they stand in the working tree
# (all but the build folders where git is not there), so that the build's own files stay out of
# the source.
#
#   build_package.sh OUTPUT_FOLDER
#
# leaves quorvane_<version>_<arch>.deb in OUTPUT_FOLDER and the build, with its log, in
# OUTPUT_FOLDER/package/. JOBS says how many compilers run at once (all the cores unless given).
set -euo pipefail
[ $# = 1 ] || { echo "usage: $0 OUTPUT_FOLDER" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$out/package
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=quorvane_${version}_$arch.deb
tree=$work/quorvane-$version

rm -rf "$work" "${out:?}/$deb"
mkdir -p "$tree"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$source/$file" ] && printf '%s\0' "$file"
        done |
        tar -C "$source" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$source" --exclude='./build*' -cf - . | tar -C "$tree" -xf -
fi

echo "Building $deb in $work"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b "-J${JOBS:-$(nproc)}") >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    exit 1
fi
cp "$work/$deb" "$out/$deb"
echo "$out/$deb"
