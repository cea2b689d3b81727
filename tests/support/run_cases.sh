# What the scripts that run the built vyl on test files share; they source
# it once they have set `vyl`, `case_name` and `run_seconds` (the time limit
# of one run): a temporary home that HOME and XDG_* name, removed at exit,
# the files that keep a run's standard output and error, and the checks.
home=$(mktemp -d /tmp/vyl-run-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache

out=$home/out
err=$home/err
status=0

# run ARGS...: runs vyl, keeping its standard output, error and status.
run() {
    timeout "$run_seconds" "$vyl" "$@" >"$out" 2>"$err"
    status=$?
}

fail() {
    echo "FAIL ($case_name): $*"
    echo "--- stdout"; head -c 4000 "$out"
    echo "--- stderr"; head -c 4000 "$err"
    exit 1
}

expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; }
expect_out() { grep -qF -- "$1" "$out" || fail "standard output lacks: $1"; }
expect_err() { grep -qF -- "$1" "$err" || fail "standard error lacks: $1"; }
