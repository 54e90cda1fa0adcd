#!/usr/bin/env bash
# The set-up of ./test-all on machines it cannot be tried on here: a fresh Debian machine, one
# that has everything, a user without root and with or without sudo, a step that fails. A copy
# of the script runs in a scratch tree beside stand-ins for dpkg-query, id, sudo, apt-get, cmake
# and .ci/check-packages that note how they were called; PATH holds only them and a few basic
# tools, so the machine's own packages and sudo play no part. Last, the README's install line
# and test command must be the script's.
set -uo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

bin="$scratch/bin"
mkdir -p "$bin" "$scratch/repo/.ci"
for tool in basename bash cat dirname env grep; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
cp "$source_dir/test-all" "$scratch/repo/test-all"
cp "$source_dir/.ci/run" "$scratch/repo/.ci/run"

# dpkg-query -W -f='${Package} ${Status}\n' PACKAGE...: the packages in STUB_INSTALLED are
# installed, those in STUB_REMOVED removed with their configuration files left, the others
# unknown.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
status=0
for package in "${@:3}"; do
    if [[ " $STUB_INSTALLED " == *" $package "* ]]; then
        echo "$package install ok installed"
    elif [[ " ${STUB_REMOVED:-} " == *" $package "* ]]; then
        echo "$package deinstall ok config-files"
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
# Each stand-in notes its command line; cmake fails for the preset named in STUB_FAILING.
for tool in sudo apt-get cmake check-packages; do
    cat >"$bin/$tool" <<'EOF'
#!/bin/bash
echo "$(basename "$0") $*" >>"$STUB_LOG"
[[ -z "${STUB_FAILING:-}" || "$*" != *"--preset $STUB_FAILING" ]] || exit 1
[ "$(basename "$0")" != sudo ] || exec "$@"
EOF
done
mv "$bin/check-packages" "$scratch/repo/.ci/check-packages"
chmod +x "$bin"/* "$scratch/repo/.ci/check-packages"

all_packages=$(sed -n '/^packages=(/,/)/p' "$source_dir/test-all" | tr -d '()' | sed 's/packages=//' | tr -s ' \n' ' ')
all_packages=${all_packages# }
all_packages=${all_packages% }
workflows=(test sanitize fuzz windows package)

# Runs the script (or .ci/run, the first argument) as STUB_UID with STUB_INSTALLED; leaves its
# exit status in $status, its output in $output and the stand-ins' calls in $calls.
run() {
    local script=$1
    shift
    : >"$scratch/log"
    output=$(cd "$scratch" && PATH="$bin" STUB_LOG="$scratch/log" "$bin/bash" "repo/$script" "$@" 2>&1)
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
}
expect() {  # what, expected, actual
    [ "$2" = "$3" ] || fail "$1: expected
$2
got
$3
(output: $output)"
}

# A fresh Debian machine: only CMake, Ninja and g++ are there (and what is left of a wine taken
# away); a dry run names the rest, in the script's order, and the steps, and calls nothing.
export STUB_UID=1000 STUB_INSTALLED="cmake ninja-build g++"
STUB_REMOVED="wine wine64" run test-all --dry-run
expect "dry run's status" 0 "$status"
expect "dry run's calls" "" "$calls"
expected_missing=${all_packages#cmake ninja-build g++ }
grep -qx "test-all: would install $expected_missing" <<<"$output" ||
    fail "dry run on a fresh machine names not what it lacks ($expected_missing): $output"
expect "dry run's steps" "$(expected_steps | sed 's/^check-packages $/.ci\/check-packages/; s/^/test-all: would run /')" \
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
rm "$bin/sudo"
run test-all
[ "$status" -ne 0 ] || fail "no root and no sudo: status 0"
expect "calls without root and sudo" "" "$calls"
grep -qx "  apt-get install $expected_missing" <<<"$output" || fail "no root and no sudo: no install line: $output"

# A failing step ends the run there, with its name.
export STUB_UID=0 STUB_INSTALLED="$all_packages" STUB_FAILING=fuzz
run test-all
[ "$status" -ne 0 ] || fail "a failing step: status 0"
expect "calls up to a failing step" "$(expected_steps fuzz)" "$calls"
grep -q "failed: cmake --workflow --preset fuzz" <<<"$output" || fail "a failing step is not named: $output"

# CI runs exactly the script.
export STUB_FAILING=
run .ci/run
expect "status of .ci/run" 0 "$status"
expect "calls of .ci/run" "$(expected_steps)" "$calls"

# CI installs the same packages as the script, so that a fresh CI machine has them all.
ci_packages=$(sed -n '/^packages=(/,/)/p' "$source_dir/.ci/run" | tr -d '()' | sed 's/packages=//' | tr -s ' \n' ' ')
ci_packages=${ci_packages# }
expect ".ci/run's packages" "$all_packages" "${ci_packages% }"

# An unknown option changes nothing.
run test-all --install
[ "$status" -eq 2 ] || fail "unknown option: status $status"
expect "calls with an unknown option" "" "$calls"

# The README's install-by-hand line lists the script's packages and the Performance section's
# tools, and its test command is the script.
readme_line=$(grep -E '^(sudo )?apt-get install ' "$source_dir/README.md")
expect "README's install line" "sudo apt-get install $all_packages hyperfine time" "$readme_line"
grep -qx './test-all' "$source_dir/README.md" || fail "the README does not give ./test-all as its test command"

[ "$failures" -eq 0 ] || exit 1
echo "every case passed"
