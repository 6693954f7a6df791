# Shared by the e2e scripts (sourced): a temporary folder removed on exit,
# and a count of the failed checks that becomes the exit status.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# finish WHAT: says every check passed when none failed; exits with the count.
finish() {
    [ "$failures" -eq 0 ] && echo "$1: every check passed"
    exit "$failures"
}
