#!/usr/bin/env bash
# Where one build's time went, read from ninja's log of it: the time from
# its first job's start to its last one's end, and the time of its jobs
# summed by kind (compiling, precompiling headers, linking with what runs
# after a link, such as a test program's listing of its tests, the rest).
# The log's first SKIP lines are those of earlier builds (make.sh counts
# them before it builds).
#   build_times.sh BUILD_DIR [SKIP]
set -euo pipefail
log=$1/.ninja_log
skip=${2:-0}
[ -f "$log" ] || { echo "build_times.sh: no $log" >&2; exit 1; }
tail -n +"$((skip + 1))" "$log" | awk '
/^#/ { next }
{
    # A job with several outputs has a line for each.
    key = $1 " " $2 " " $5
    if (!(key in took)) {
        took[key] = ($2 - $1) / 1000
        if (n == 0 || $1 < first) first = $1
        if ($2 > last) last = $2
        n++
    }
    outs[key] = outs[key] " " $4
}
END {
    if (n == 0) { print "no jobs"; exit }
    for (key in took) {
        o = outs[key]
        if (o ~ /\.gch( |$)/) kind = "precompile"
        else if (o ~ /\.(a|so)( |$)/ || o ~ /(^| )[^ .]*\/[^ .\/]+( |$)/) kind = "link"
        else if (o ~ /\.o( |$)/) kind = "compile"
        else kind = "other"
        sum[kind] += took[key]; jobs[kind]++
    }
    printf "%d s from first job to last;", (last - first) / 1000
    split("compile precompile link other", kinds, " ")
    for (k = 1; k <= 4; k++)
        if (jobs[kinds[k]])
            printf " %s %d s (%d jobs);", kinds[k], sum[kinds[k]], jobs[kinds[k]]
    printf "\n"
}'
