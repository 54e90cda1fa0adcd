# What the tests written in bash share, sourced by each: a scratch folder, removed when the
# test ends; fail, which notes a failed case and lets the others run; and finish, which ends
# the test, failed if any case failed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "every case passed"
}
