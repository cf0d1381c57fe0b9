#!/usr/bin/env bash
# The benchmarks: Velmora against the floor clock (the least Qt Widgets clock that draws the same
# picture) and the peer clocks a user could run instead. Each candidate runs alone on a desktop of
# its own (Xvfb on a free display, 3840 x 2160, and openbox), in an order that turns from round to
# round; Velmora's and the floor's tick regularity is recorded meanwhile on two more desktops.
# Everything started is stopped by process id. Writes docs/benchmarks.md, its data and its plots.
#
#   bench/run.sh                 # the full run, about 23 minutes; builds what it needs first
#   bench/run.sh --smoke --out DIR   # a few seconds a phase, into DIR; leaves docs/ alone
#
# Options: --rounds N, --out DIR, --note TEXT (a line for the report, e.g. what else ran), and
# --velmora/--floor/--probe PATH to use executables already built instead of building them.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_dir=$source_dir/bench

smoke=0
rounds=
out=
note=
velmora= floor= probe=
while [[ $# -gt 0 ]]; do
    case $1 in
        --smoke) smoke=1; shift ;;
        --rounds) rounds=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --note) note=$2; shift 2 ;;
        --velmora) velmora=$2; shift 2 ;;
        --floor) floor=$2; shift 2 ;;
        --probe) probe=$2; shift 2 ;;
        *) echo "usage: $0 [--smoke] [--rounds N] [--out DIR] [--note TEXT] [--velmora PATH --floor PATH --probe PATH]" >&2
           exit 2 ;;
    esac
done

if ((smoke)); then
    export BENCH_SETTLE=2 BENCH_CPU=2 BENCH_WAKE=2 BENCH_MAX_SETTLE=2
    ticks_seconds=6
    rounds=${rounds:-1}
    [[ -n $out ]] || { echo "$0: --smoke needs --out DIR (it never writes docs/)" >&2; exit 2; }
else
    # The shortest phases that the figures need: memory at 10 s, wake-ups over 30 s, CPU over
    # 60 s at each size, regularity over five minutes.
    export BENCH_SETTLE=10 BENCH_CPU=60 BENCH_WAKE=30 BENCH_MAX_SETTLE=3
    ticks_seconds=300
    rounds=${rounds:-2}
    out=${out:-$source_dir/docs}
fi
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "$0: --rounds must be a positive whole number" >&2; exit 2; }

missing=()
for tool in Xvfb openbox xwininfo wmctrl strace xclock gnuplot pgrep; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "$0: missing ${missing[*]}; scripts/install-deps.sh installs them" >&2
    exit 1
fi

if [[ -z $velmora || -z $floor || -z $probe ]]; then
    (cd "$source_dir" && cmake --preset dev >/dev/null &&
        cmake --build --preset dev --target velmora velmora-bench-floor velmora-bench-xprobe >/dev/null)
    velmora=$source_dir/build/dev/app/velmora
    floor=$source_dir/build/dev/bench/velmora-bench-floor
    probe=$source_dir/build/dev/bench/velmora-bench-xprobe
fi
for program in "$velmora" "$floor" "$probe"; do
    [[ -x $program ]] || { echo "$0: $program is not an executable" >&2; exit 1; }
done
export BENCH_VELMORA=$velmora BENCH_FLOOR=$floor BENCH_PROBE=$probe

candidates=(velmora floor xclock)
command -v gnome-clocks >/dev/null && command -v dbus-run-session >/dev/null &&
    candidates+=(gnome-clocks)

mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench.XXXXXX")
lane_pids=()
cleanup() {
    local p
    for p in "${lane_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${lane_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "candidates: ${candidates[*]}; $rounds round(s); results in $out"
began=$(date -u '+%Y-%m-%d %H:%M UTC')
SECONDS=0

# The regularity lanes: their clocks cost well under a millisecond a second, so the measured
# candidate does not feel them.
for name in velmora floor; do
    timeout $((ticks_seconds + 120)) "$source_dir/scripts/with-desktop.sh" \
        "$bench_dir/lib/ticks.sh" "$name" "$work/ticks-$name" "$ticks_seconds" \
        >"$work/ticks-$name.log" 2>&1 &
    lane_pids+=($!)
done

# The lanes start first, so that their start-up does not overlap a measured one.
for _ in $(seq 300); do
    [[ -e $work/ticks-velmora/ticks.txt && -e $work/ticks-floor/ticks.txt ]] && break
    sleep 0.1
done

results=$work/results.txt
: >"$results"
per_run=$((BENCH_SETTLE + BENCH_CPU * 2 + BENCH_WAKE + BENCH_MAX_SETTLE + 60))
for ((round = 1; round <= rounds; round++)); do
    count=${#candidates[@]}
    for ((i = 0; i < count; i++)); do
        name=${candidates[$(((i + round - 1) % count))]}
        echo "round $round: $name"
        # A desktop that fails to come up once (an X server slow to start on a busy machine) is
        # tried again; a second failure ends the run.
        for attempt in 1 2; do
            if timeout "$per_run" "$source_dir/scripts/with-desktop.sh" --screen 3840x2160 \
                "$bench_dir/lib/measure.sh" "$name" "$work/$round-$name" \
                >"$work/$round-$name.txt" 2>"$work/$round-$name.err"; then
                break
            fi
            echo "$0: measuring $name failed (attempt $attempt):" >&2
            cat "$work/$round-$name.err" >&2
            ((attempt < 2)) || exit 1
        done
        awk -v r="$round" -v n="$name" '{print r, n, $1, $2}' "$work/$round-$name.txt" >>"$results"
    done
done

status=0
for p in "${lane_pids[@]}"; do wait "$p" || status=1; done
lane_pids=()
for name in velmora floor; do
    if ((status != 0)) || [[ ! -s $work/ticks-$name/ticks.txt ]]; then
        echo "$0: the regularity run of $name failed:" >&2
        cat "$work/ticks-$name.log" >&2
        exit 1
    fi
    cp "$work/ticks-$name/ticks.txt" "$out/benchmarks-ticks-$name.txt"
done
cp "$results" "$out/benchmarks-results.txt"

"$bench_dir/lib/report.sh" "$out" "$began" "$SECONDS" "$rounds" "$smoke" "$note"
echo "wrote $out/benchmarks.md in ${SECONDS}s"
