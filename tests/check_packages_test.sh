#!/usr/bin/env bash
# .ci/check-packages against packages spoilt on purpose, each made from the good ones that the
# package and Windows steps left in build/: a .deb in which lintian finds one warning and nothing
# else, a second .deb beside the first, a .tar.gz whose README names the commands as built, one
# whose README writes its charts into docs/, and one that lacks a chart its README shows. Each runs in a tree of its own that holds the check
# and links to the packages; the check must fail, and say why.
set -uo pipefail
cd "$(dirname "$0")/.."

source tests/support/script_test.sh

packages=(build/release/martingale_*_amd64.deb build/release/martingale-*-Linux.tar.gz build/windows/martingale-*-win64.zip)
for package in "${packages[@]}"; do
    [ -f "$package" ] || {
        echo "FAILED: no $package: run the package and Windows steps first" >&2
        exit 1
    }
done
deb=${packages[0]}
tarball=${packages[1]}

# tree NAME: a tree in $scratch/NAME with the check and links to the good packages.
tree() {
    local package
    mkdir -p "$scratch/$1/.ci" "$scratch/$1/build/release" "$scratch/$1/build/windows"
    cp .ci/check-packages "$scratch/$1/.ci/"
    for package in "${packages[@]}"; do
        ln -s "$PWD/$package" "$scratch/$1/$package"
    done
}
# The spoilt packages: each function makes a tree named after itself.
lintian_warning() {  # a doc file with mode 0664: lintian's warning non-standard-file-perm
    tree lintian_warning
    dpkg-deb -R "$deb" "$scratch/unpacked-deb"
    chmod 664 "$scratch/unpacked-deb/usr/share/doc/martingale/changelog.gz"
    rm "$scratch/lintian_warning/$deb"
    dpkg-deb --root-owner-group -b "$scratch/unpacked-deb" "$scratch/lintian_warning/$deb" >/dev/null
}
two_debs() {
    tree two_debs
    ln -s "$PWD/$deb" "$scratch/two_debs/build/release/martingale_0.9.9_amd64.deb"
}
# spoilt_tarball NAME COMMAND: the tarball unpacked, COMMAND run in its top folder, packed again.
spoilt_tarball() {
    local unpacked=$scratch/unpacked-$1
    tree "$1"
    mkdir "$unpacked"
    tar -xzf "$tarball" -C "$unpacked"
    (cd "$unpacked"/martingale-*-Linux && eval "$2")
    rm "$scratch/$1/$tarball"
    tar -czf "$scratch/$1/$tarball" -C "$unpacked" .
}
readme_as_built() {
    spoilt_tarball readme_as_built "cp '$PWD/README.md' share/doc/martingale/README.md"
}
readme_charts_into_docs() {
    spoilt_tarball readme_charts_into_docs \
        "sed -i 's/plot-capital -o capital/plot-capital -o docs\\/capital/' share/doc/martingale/README.md"
}
chart_missing() {
    spoilt_tarball chart_missing "rm share/doc/martingale/docs/capital.png"
}

cases=(
    "lintian_warning|lintian finds errors or warnings in build/release/martingale_"
    "two_debs|expected one package, found: build/release/martingale_"
    "readme_as_built|$tarball's README names commands as built, not as installed"
    "readme_charts_into_docs|$tarball's README writes charts into docs/, which only the sources have"
    "chart_missing|$tarball lacks docs/capital.png, which its README links"
)
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    message=${entry#*|}
    "$name"
    output=$(cd "$scratch/$name" && .ci/check-packages 2>&1)
    status=$?
    [ "$status" -ne 0 ] || fail "$name: the check passes: $output"
    grep -qF "check-packages: $message" <<<"$output" || fail "$name: the check does not say \"$message\": $output"
done

# The spoilt .deb holds one warning and nothing else for lintian, so that the check fails for a
# warning alone.
lintian_output=$(lintian --allow-root "$scratch/lintian_warning/$deb" 2>&1)
[ "$(grep -c '^[EW]: ' <<<"$lintian_output")" -eq 1 ] && grep -q '^W: martingale: non-standard-file-perm' <<<"$lintian_output" ||
    fail "lintian finds in the spoilt .deb not one warning alone: $lintian_output"

finish
