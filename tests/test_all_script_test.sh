#!/usr/bin/env bash
# The set-up of ./test-all on machines it cannot be tried on here: a fresh Debian machine, one
# with packages an interrupted install left behind, one that has everything, a user without
# root and with or without sudo, a step that fails, a step that skips tests, CI. A copy of the
# script runs in a scratch tree beside stand-ins for dpkg-query, id, sudo, apt-get, cmake and
# the package checks that note how they were called; PATH holds only them and a few basic
# tools, so the machine's own packages and sudo play no part. Last, the README's install line
# and test command must be the script's.
set -uo pipefail
source_dir=$1

source "$(dirname "$0")/support/script_test.sh"

bin="$scratch/bin"
mkdir -p "$bin" "$scratch/repo/.ci" "$scratch/repo/tests"
for tool in awk basename bash cat dirname env grep mkdir; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
cp "$source_dir/test-all" "$scratch/repo/test-all"
cp "$source_dir/.ci/run" "$scratch/repo/.ci/run"
cp "$source_dir/.ci/packages" "$scratch/repo/.ci/packages"

# dpkg-query -W -f='${Package} ${Status}\n' PACKAGE...: the packages in STUB_INSTALLED are
# installed; STUB_LEFT holds PACKAGE=STATUS words, with _ for the blanks of the status, for
# packages in any other state dpkg knows; the others are unknown.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
status=0
for package in "${@:3}"; do
    state=" ${STUB_LEFT:-} "
    state=${state#* "$package"=}
    state=${state%% *}
    if [[ " $STUB_INSTALLED $(cat "$STUB_LOG.installed" 2>/dev/null) " == *" $package "* ]]; then
        echo "$package install ok installed"
    elif [[ " ${STUB_LEFT:-} " == *" $package="* ]]; then
        echo "$package ${state//_/ }"
    else
        echo "dpkg-query: no packages found matching $package" >&2
        status=1
    fi
done
exit $status
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "$STUB_UID"
EOF
# Each stand-in notes its command line, and CI's value where it is set; apt-get install notes
# what it installed, which dpkg-query then lists as installed; cmake fails for the
# preset named in STUB_FAILING, and for the one in STUB_SKIPPING leaves the log of a ctest run
# in which one test was skipped.
for tool in sudo apt-get cmake check-packages check_packages_test.sh; do
    cat >"$bin/$tool" <<'EOF'
#!/bin/bash
echo "$(basename "$0") $*${CI:+ (CI=$CI)}" >>"$STUB_LOG"
[[ "$(basename "$0") $1" != "apt-get install" ]] || echo "${@:4}" >>"$STUB_LOG.installed"
[[ -z "${STUB_FAILING:-}" || "$*" != *"--preset $STUB_FAILING" ]] || exit 1
if [[ -n "${STUB_SKIPPING:-}" && "$*" == *"--preset $STUB_SKIPPING" ]]; then
    mkdir -p "build/$STUB_SKIPPING/Testing/Temporary"
    cat >"build/$STUB_SKIPPING/Testing/Temporary/LastTest.log" <<'LOG'
1/2 Test: Period.FarLines
Output:
----------------------------------------------------------
[ RUN      ] Period.FarLines
/src/tests/period_test.cpp:126: Skipped
250 million lines take minutes here

[  SKIPPED ] Period.FarLines (0 ms)
[----------] 1 test from Period (0 ms total)
[  PASSED  ] 0 tests.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Period.FarLines
<end of output>
2/2 Test: Period.NearLines
Output:
----------------------------------------------------------
[ RUN      ] Period.NearLines
[       OK ] Period.NearLines (0 ms)
<end of output>
LOG
fi
[ "$(basename "$0")" != sudo ] || exec "$@"
EOF
done
mv "$bin/check-packages" "$scratch/repo/.ci/check-packages"
mv "$bin/check_packages_test.sh" "$scratch/repo/tests/check_packages_test.sh"
chmod +x "$bin"/* "$scratch/repo/.ci/check-packages" "$scratch/repo/tests/check_packages_test.sh"

workflows=(test sanitize fuzz windows package)

# Runs the script (or .ci/run, the first argument) as STUB_UID with STUB_INSTALLED and CI
# unset; leaves its exit status in $status, its output in $output and the stand-ins' calls in
# $calls.
run() {
    local script=$1
    shift
    : >"$scratch/log"
    rm -f "$scratch/log.installed"
    rm -rf "$scratch/repo/build"
    output=$(cd "$scratch" && env -u CI PATH="$bin" STUB_LOG="$scratch/log" \
        "$bin/bash" "repo/$script" "$@" 2>&1)
    status=$?
    calls=$(cat "$scratch/log")
}
expected_steps() {  # the calls of every step up to and including the one named, in order
    local workflow
    for workflow in "${workflows[@]}"; do
        echo "cmake --workflow --preset $workflow"
        [ "$workflow" != "${1:-}" ] || return
    done
    echo "check-packages "
    echo "check_packages_test.sh "
}
expect() {  # what, expected, actual
    [ "$2" = "$3" ] || fail "$1: expected
$2
got
$3
(output: $output)"
}

# The dry run prints the line that installs every package by hand: the packages are named in
# the script alone, and the cases below take them from that line.
export STUB_UID=1000 STUB_INSTALLED=""
run test-all --dry-run
all_packages=$(sed -n 's/^test-all: everything, installed by hand: sudo apt-get install //p' <<<"$output")
[ -n "$all_packages" ] || fail "the dry run prints no install line: $output"
expected_missing=${all_packages#cmake ninja-build g++ }
[ "$expected_missing" != "$all_packages" ] || fail "the packages do not begin with cmake ninja-build g++: $all_packages"

# A fresh Debian machine: only CMake, Ninja and g++ are there, with what is left of a wine
# taken away and of an interrupted install (a package left unpacked, one half-configured, which
# do not work yet); a dry run names the rest, in the script's order, and the steps, and calls
# nothing.
export STUB_UID=1000 STUB_INSTALLED="cmake ninja-build g++"
STUB_LEFT="wine=deinstall_ok_config-files wine64=deinstall_ok_config-files lintian=install_ok_unpacked
    file=install_ok_half-configured" run test-all --dry-run
expect "dry run's status" 0 "$status"
expect "dry run's calls" "" "$calls"
grep -qx "test-all: would install $expected_missing" <<<"$output" ||
    fail "dry run on a fresh machine names not what it lacks ($expected_missing): $output"
expect "dry run's steps" "$(expected_steps | sed 's/^check-packages $/.ci\/check-packages/;
    s/^check_packages_test.sh $/tests\/check_packages_test.sh/; s/^/test-all: would run /')" \
    "$(grep 'would run' <<<"$output")"

# Everything installed: nothing is installed, every step runs.
export STUB_UID=0 STUB_INSTALLED="$all_packages"
run test-all
expect "status with everything installed" 0 "$status"
expect "calls with everything installed" "$(expected_steps)" "$calls"

# As root on a fresh machine: apt-get itself installs what is missing, then the steps run.
export STUB_UID=0 STUB_INSTALLED="cmake ninja-build g++"
run test-all
expect "status as root" 0 "$status"
expect "calls as root" "apt-get update -qq
apt-get install -y -qq $expected_missing
$(expected_steps)" "$calls"

# Another user: through sudo.
export STUB_UID=1000 STUB_INSTALLED="cmake ninja-build g++"
run test-all
expect "status through sudo" 0 "$status"
expect "calls through sudo" "sudo apt-get update -qq
apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $expected_missing
apt-get install -y -qq $expected_missing
$(expected_steps)" "$calls"

# Another user without sudo: the install line to run as root, and no step.
mv "$bin/sudo" "$scratch/sudo"
run test-all
[ "$status" -ne 0 ] || fail "no root and no sudo: status 0"
expect "calls without root and sudo" "" "$calls"
grep -qx "  apt-get install $expected_missing" <<<"$output" || fail "no root and no sudo: no install line: $output"
mv "$scratch/sudo" "$bin/sudo"

# A failing step ends the run there, with its name.
export STUB_UID=0 STUB_INSTALLED="$all_packages" STUB_FAILING=fuzz
run test-all
[ "$status" -ne 0 ] || fail "a failing step: status 0"
expect "calls up to a failing step" "$(expected_steps fuzz)" "$calls"
grep -q "failed: cmake --workflow --preset fuzz" <<<"$output" || fail "a failing step is not named: $output"
export STUB_FAILING=

# A test skipped in a step is named right after the step, with the reason it gave; a test that
# ran is not.
STUB_SKIPPING=sanitize run test-all
expect "status with a skipped test" 0 "$status"
expect "what is said of a skipped test" \
    "test-all: skipped Period.FarLines: 250 million lines take minutes here" "$(grep 'skipped' <<<"$output")"
[[ "$output" == *"preset sanitize"$'\n'"test-all: skipped Period.FarLines"* ]] ||
    fail "the skipped test is not named right after its step: $output"

# CI installs what a fresh machine lacks, then runs the script with CI set to true, which
# finds everything installed.
export STUB_UID=0 STUB_INSTALLED="cmake ninja-build g++"
run .ci/run
expect "status of .ci/run" 0 "$status"
expect "calls of .ci/run" "$(sed 's/$/ (CI=true)/' <<<"apt-get update -qq
apt-get install -y -qq $expected_missing
$(expected_steps)")" "$calls"

# A list that has lost a package CI must have is refused before anything is installed.
for required in qemu-user g++-mingw-w64-x86-64-posix wine wine64; do
    grep -v "^$required " "$source_dir/.ci/packages" >"$scratch/repo/.ci/packages"
    run .ci/run
    expect "status of .ci/run without $required" 1 "$status"
    expect "calls of .ci/run without $required" "" "$calls"
    grep -q "lacks $required" <<<"$output" || fail ".ci/run without $required does not say so: $output"
done
cp "$source_dir/.ci/packages" "$scratch/repo/.ci/packages"

# An unknown word, an empty one or one too many is a usage error that changes nothing.
for arguments in "--install" "''" "--dry-run --bogus" "--dry-run --dry-run"; do
    eval "words=($arguments)"
    run test-all "${words[@]}"
    expect "status with arguments $arguments" 2 "$status"
    expect "calls with arguments $arguments" "" "$calls"
    grep -q '^usage: ' <<<"$output" || fail "no usage line with arguments $arguments: $output"
done

# The packages are those of .ci/packages, one a line after its comments, in its order; a last
# line without its line end counts too.
listed=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$source_dir/.ci/packages" | tr '\n' ' ')
expect "the packages of .ci/packages" "${listed% }" "$all_packages"
printf '%s' "$(cat "$source_dir/.ci/packages")" >"$scratch/repo/.ci/packages"
export STUB_UID=1000 STUB_INSTALLED=""
run test-all --dry-run
expect "the packages of a list without its last line end" "sudo apt-get install $all_packages" \
    "$(sed -n 's/^test-all: everything, installed by hand: //p' <<<"$output")"
cp "$source_dir/.ci/packages" "$scratch/repo/.ci/packages"

# Every package that the steps' table in docs/developing.md says a step needs is in the list.
needed=$(awk -F'|' '/^\| step \| what it does/ { table = 1; next } table && !/^\|/ { exit } table { print $4 }' \
    "$source_dir/docs/developing.md" | grep -o '`[^`]*`' | tr -d '`' | tr ' ' '\n' | grep -E '^[a-z0-9][a-z0-9+.-]+$')
for package in $needed; do
    [[ " $all_packages " == *" $package "* ]] || fail "docs/developing.md names $package for a step; .ci/packages lacks it"
done
[ -n "$needed" ] || fail "no package found in the steps' table of docs/developing.md"

# The README's install-by-hand line is the one the dry run prints, and its test command is the
# script.
readme_line=$(grep -E '^(sudo )?apt-get install ' "$source_dir/README.md")
expect "README's install line" "sudo apt-get install $all_packages" "$readme_line"
grep -qx './test-all' "$source_dir/README.md" || fail "the README does not give ./test-all as its test command"

finish
