#!/usr/bin/env bash
# Message delivery beside Pd in three code layouts.  The rate of a chain of
# sends moves with where the linker puts the code (as the branch predictor
# and the instruction cache see it), so one binary's figure says little;
# this links the benchmark of the peer's shapes (vyl_peer_shapes_bench)
# three ways and runs each, alternating with Pd (pd-bench.sh), in one run:
#   linked    as the build links it
#   shuffled  linked by lld with every input code section in another order
#   shifted   every function moved by 40 bytes (a padding object linked
#             first: each one not aligned to a cache line starts elsewhere
#             in its line and fetch block, as another alignment of functions
#             would) and the sections of inline and template functions
#             sorted by name
# Each round runs every layout once, each followed by one run of Pd's cases
# a and b.  Printed per layout: Vyl's and the paired Pd runs' best and
# median rates, and their ratios (above 1: Vyl faster), case a in
# deliveries per second (the 9-deep chain), case b in symbol-keyed messages
# per second (small route- and select-like classes; "b-builtin" is Vyl's
# own route and select, beside the same Pd runs).
#   bench/delivery_layouts.sh BUILD [ROUNDS]
# BUILD is a configured build folder with benchmarks (-DVYL_BUILD_BENCH=ON);
# ROUNDS defaults to 5.  PIN=CPU pins every run to one processor (taskset);
# PD_BENCH names pd-bench.sh (default: ../shared/peers/ beside the tree);
# N_A and N_B set Pd's iterations (default 5,000,000 and 2,500,000).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
rounds=${2:-5}
pd_bench=${PD_BENCH:-$here/../../shared/peers/pd-bench.sh}
[ -f "$pd_bench" ] || { echo "pd-bench.sh not found (set PD_BENCH)" >&2; exit 1; }
command -v ld.lld >/dev/null || { echo "ld.lld not found: apt-get install -y lld" >&2; exit 1; }
pin=()
[ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
target=bench/vyl_peer_shapes_bench

cmake --build "$build" --target vyl_peer_shapes_bench >/dev/null

# link NAME EXTRA... : the build's own link line of the benchmark, into
# $work/NAME, with EXTRA flags and inputs before all of its own.
link_line=$(ninja -C "$build" -t commands "$target" | tail -1 | sed -e 's/^: && //' -e 's/ && :$//')
link() {
    local name=$1 line
    shift
    line=${link_line/ -o $target / -o $work/$name }
    (cd "$build" && eval "${line%% *} $* ${line#* }") 2>"$work/$name.link.log" ||
        { cat "$work/$name.link.log" >&2; exit 1; }
}
# 40 bytes ahead of the hot functions (.text.hot) and of the rest.
printf '%s\n' '.section .text.hot,"ax",@progbits' '.skip 40, 0xcc' '.text' '.skip 40, 0xcc' \
    '.section .note.GNU-stack,"",@progbits' | ${CC:-cc} -c -x assembler - -o "$work/pad.o"
cp "$build/$target" "$work/linked"
# lld 14 knows no pack-relative-relocs; the layout is what counts here.
link_line_lld=${link_line/-Wl,-z,pack-relative-relocs/}
link_line_plain=$link_line
link_line=$link_line_lld
link shuffled -fuse-ld=lld "-Wl,--shuffle-sections=.text*=7"
link_line=$link_line_plain
link shifted "$work/pad.o" -Wl,--sort-section=name
layouts=(linked shuffled shifted)

# vyl NAME : one run of the layout; prints "a RATE", "b RATE", "b-builtin RATE"
vyl() {
    "${pin[@]}" "$work/$1" --benchmark_filter='^BM_PeerDispatch$|^BM_PeerSymbols$|^BM_PeerSymbolsBuiltin$' \
        --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
        awk -F'[:,]' '/"name"/ { gsub(/[" ]/, "", $2); name = $2 }
            /"error_occurred"/ { print "error in " name > "/dev/stderr"; exit 1 }
            /"items_per_second"/ && name == "BM_PeerDispatch" { printf "a %.6g\n", $2 }
            /"symbol_msgs_per_s"/ && name == "BM_PeerSymbols" { printf "b %.6g\n", $2 }
            /"symbol_msgs_per_s"/ && name == "BM_PeerSymbolsBuiltin" { printf "b-builtin %.6g\n", $2 }'
}

# pd : one run of Pd's cases a and b; prints "a RATE", "b RATE"
pd() {
    PIN=${PIN:-} RUNS=1 CASES="a b" N_A=${N_A:-5000000} N_B=${N_B:-2500000} bash "$pd_bench" |
        awk '$1 == "pd" && $2 == "a-dispatch" && $3 == "deliveries" { print "a", $4 }
             $1 == "pd" && $2 == "b-symbols" && $3 == "symbol_msgs" { print "b", $4 }
             /FAILED/ { print > "/dev/stderr"; exit 1 }'
}

echo "# delivery_layouts $(date -u +%Y-%m-%dT%H:%M:%SZ) rounds=$rounds pin=${PIN:-none} load=$(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
    for l in "${layouts[@]}"; do
        vyl "$l" | sed "s/^/$l vyl /" >>"$work/rates"
        pd | sed "s/^/$l pd /" >>"$work/rates"
    done
    echo "# round $r done"
done

# The best and median of each layout's runs of each side, and the ratios.
printf '%-9s %-10s %12s %12s %12s %12s %8s %8s\n' layout case vyl_best pd_best vyl_median pd_median best_x median_x
for l in "${layouts[@]}"; do
    for c in a b b-builtin; do
        for side in vyl pd; do
            # Pd has one case b for both of Vyl's
            key=$c
            [ "$side" = pd ] && key=${c%-builtin}
            awk -v l="$l" -v s="$side" -v c="$key" '$1 == l && $2 == s && $3 == c { print $4 }' "$work/rates" |
                sort -g | awk '{ v[NR] = $1 } END {
                    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[NR], m }'
        done | paste -sd' ' |
            awk -v l="$l" -v c="$c" '{ printf "%-9s %-10s %12.4g %12.4g %12.4g %12.4g %8.2f %8.2f\n",
                l, c, $1, $3, $2, $4, $1 / $3, $2 / $4 }'
    done
done
