#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# The benchmarks: Velmora against the floor clock (the least Qt Widgets clock that draws the same
# picture), the toolkit's limits (the least Qt Widgets windows that show a change each second),
# itself with its label's saving set aside, and the peer clocks a user could run instead. Four
# phases, one after another, so that nothing else of the harness runs while a figure is taken:
#
#   rounds        each candidate alone on a desktop of its own (Xvfb on a free display,
#                 3840 x 2160, and openbox), in an order that turns from round to round: start-up,
#                 memory, CPU and wake-ups at the default size and maximised;
#   instructions  the Qt programs' instructions per tick under callgrind at both sizes: Velmora
#                 as it is and without its label's saving, the floor and the toolkit's two limits
#                 (counts that do not depend on the load, so the five run side by side);
#   repaints      Velmora, the floor and xclock one after another, each alone: when each repaint
#                 reaches the X server, against the wall clock's second;
#   sessions      the five Qt programs where users run them: X11 and native Wayland (headless
#                 weston), at a scale of 1 and then of 2, the ten lanes of a scale side by side
#                 so that they share the machine's noise: CPU of client and server, wake-ups by
#                 thread, on Wayland the protocol's events, damage and the repaint's phase, then
#                 instructions per tick under callgrind in each lane (bench/lib/session.sh;
#                 the report's table of them comes from bench/lib/sessions_report.py).
#
# Everything started is stopped by process id. Writes docs/benchmarks.md, with the sessions' table
# drawn from their data in docs/benchmarks-sessions.txt, the other phases' data and the plots.
#
#   bench/run.sh                     # the full run (its report says how long it took); builds first
#   bench/run.sh --smoke --out DIR   # a few seconds a phase, into DIR; leaves docs/ alone
#
# Options: --rounds N (3 by default), --out DIR, --note TEXT (a line for the report, e.g. what else
# ran), --candidates A,B,... (the rounds' candidates instead of the default set), --phases
# rounds,instructions,repaints,sessions (a subset, e.g. for a one-off measurement; needs --out), and
# --velmora/--floor/--limit/--label/--probe PATH to use executables already built instead of
# building them.
#
# Exits 3 after writing the report when the run is contaminated: xclock, whose tick costs little
# CPU on an idle machine, measured more than bench/lib/report.py allows at the default size.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_dir=$source_dir/bench

smoke=0
rounds=
out=
note=
chosen=
all_phases=rounds,instructions,repaints,sessions
phases=$all_phases
velmora='' floor='' limit='' label='' probe=''
while [[ $# -gt 0 ]]; do
    case $1 in
        --smoke) smoke=1; shift ;;
        --rounds) rounds=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --note) note=$2; shift 2 ;;
        --candidates) chosen=$2; shift 2 ;;
        --phases) phases=$2; shift 2 ;;
        --velmora) velmora=$2; shift 2 ;;
        --floor) floor=$2; shift 2 ;;
        --limit) limit=$2; shift 2 ;;
        --label) label=$2; shift 2 ;;
        --probe) probe=$2; shift 2 ;;
        *) echo "usage: $0 [--smoke] [--rounds N] [--out DIR] [--note TEXT] [--candidates A,B,...] [--phases P,Q,...] [--velmora PATH --floor PATH --limit PATH --label PATH --probe PATH]" >&2
           exit 2 ;;
    esac
done
has_phase() { [[ ,$phases, == *,$1,* ]]; }
for phase in ${phases//,/ }; do
    [[ $phase =~ ^(rounds|instructions|repaints|sessions)$ ]] ||
        { echo "$0: unknown phase '$phase' (rounds, instructions, repaints, sessions)" >&2; exit 2; }
done

# CI makes the smoke run on one release alone, to keep within its time (.ci/run says which and
# why); it reports itself skipped elsewhere, as CTest shows.
if ((smoke)) && [[ ${VELMORA_BENCH_SMOKE:-1} == 0 ]]; then
    echo "skipped: VELMORA_BENCH_SMOKE=0 asks for no smoke run on this release"
    exit 77
fi
if ((smoke)); then
    export BENCH_SETTLE=2 BENCH_CPU=2 BENCH_WAKE=2 BENCH_MAX_SETTLE=2
    repaint_seconds=5
    instruction_ticks=2
    instruction_align=unaligned
    session_settle=2 session_seconds=3 trace_settle=2 trace_seconds=3
    rounds=${rounds:-1}
    [[ -n $out ]] || { echo "$0: --smoke needs --out DIR (it never writes docs/)" >&2; exit 2; }
else
    # The shortest phases that the figures need (bench/method.md gives the budget): memory at
    # 10 s, CPU and wake-ups over 30 s at each size, poll returns over 15 s, 20 ticks under
    # callgrind at each size, 100 s of repaints per clock.
    export BENCH_SETTLE=10 BENCH_CPU=30 BENCH_WAKE=15 BENCH_MAX_SETTLE=3
    repaint_seconds=100
    instruction_ticks=20
    instruction_align=
    # Each session's lanes: 40 s to settle, 60 s measured side by side; on Wayland 10 s more to
    # settle after restarting with the protocol log, and 30 s of it.
    session_settle=40 session_seconds=60 trace_settle=10 trace_seconds=30
    rounds=${rounds:-3}
    if [[ $phases != "$all_phases" || -n $chosen ]] && [[ -z $out ]]; then
        echo "$0: a partial run needs --out DIR (docs/ holds only full runs)" >&2
        exit 2
    fi
    out=${out:-$source_dir/docs}
fi
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "$0: --rounds must be a positive whole number" >&2; exit 2; }

missing=()
for tool in Xvfb openbox xwininfo wmctrl strace xclock gnuplot pgrep valgrind callgrind_control \
    xprop weston weston-debug python3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "$0: missing ${missing[*]}; scripts/install-deps.sh installs them" >&2
    exit 1
fi

if [[ -z $velmora || -z $floor || -z $limit || -z $label || -z $probe ]]; then
    (cd "$source_dir" && cmake --preset dev >/dev/null &&
        cmake --build --preset dev \
            --target velmora velmora-bench-floor velmora-bench-limit velmora-bench-label \
            velmora-xprobe >/dev/null)
    velmora=$source_dir/build/dev/app/velmora
    floor=$source_dir/build/dev/bench/velmora-bench-floor
    limit=$source_dir/build/dev/bench/velmora-bench-limit
    label=$source_dir/build/dev/bench/velmora-bench-label
    probe=$source_dir/build/dev/tests/tools/velmora-xprobe
fi
for program in "$velmora" "$floor" "$limit" "$label" "$probe"; do
    [[ -x $program ]] || { echo "$0: $program is not an executable" >&2; exit 1; }
done
export BENCH_VELMORA=$velmora BENCH_FLOOR=$floor BENCH_LIMIT=$limit BENCH_LABEL=$label \
    BENCH_PROBE=$probe

# Every round measures these; the peers with nothing to tick are measured in the first round only.
once=()
if [[ -n $chosen ]]; then
    IFS=, read -r -a candidates <<<"$chosen"
else
    candidates=(velmora velmora-plain floor limit limit-digit xclock xclock-big)
    command -v gnome-clocks >/dev/null && command -v dbus-run-session >/dev/null &&
        once+=(gnome-clocks)
fi

# The Qt programs, which the instructions and sessions phases measure side by side; a session's
# lanes (X11 and Wayland, each with every one of them) start two seconds apart.
qt_programs=(velmora velmora-plain floor limit limit-digit)
stagger=$((2 * 2 * ${#qt_programs[@]}))

mkdir -p "$out"
# Where the run ran, for the report that sets runs on two releases side by side.
qt_version=$(dpkg-query -W -f '${source:Upstream-Version}\n' libqt6core6t64 libqt6core6 2>/dev/null |
    grep -m 1 . | sed 's/+.*//') || true
[[ -n $qt_version ]] || { echo "$0: dpkg knows no Qt core library here" >&2; exit 1; }
# The commit measured, which the report names at its top; a tree with changes not committed is no
# commit's, and says so.
commit=$(git -C "$source_dir" rev-parse --short=12 HEAD) ||
    { echo "$0: $source_dir is not a git tree: the report could not say what it measured" >&2; exit 1; }
git -C "$source_dir" diff --quiet HEAD -- || commit+=" with changes not committed"
{
    echo "system $(. /etc/os-release && echo "$PRETTY_NAME")"
    echo "qt $qt_version"
    echo "commit $commit"
} >"$out/benchmarks-release.txt"
# The earlier layout's tick files, which no report refers to any more.
rm -f "$out"/benchmarks-ticks-*.txt "$out/images/benchmarks-ticks.png"
# shellcheck source-path=SCRIPTDIR source=../scripts/lib/cleanup.sh
source "$source_dir/scripts/lib/cleanup.sh"
work=
temp_dir work velmora-bench
job_pids=()
# The lanes run side by side: all are ended before any is waited for.
stop_jobs() {
    local p
    for p in "${job_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${job_pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
on_exit stop_jobs
trap 'exit 130' INT TERM

# The expected length: each measured run, the callgrind phase (about a minute, most of it
# valgrind starting Qt) and the repaint lanes, plus a few seconds a desktop.
per_run=$((BENCH_SETTLE + BENCH_CPU * 2 + BENCH_WAKE + BENCH_MAX_SETTLE + 5))
expected=0
has_phase rounds && expected=$((per_run * (rounds * ${#candidates[@]} + ${#once[@]})))
# callgrind: the first span starts at a :05 30 to 90 s after the start, the second a minute
# later; then its 20 ticks.
align_wait=75
[[ -z $instruction_align ]] || align_wait=0
has_phase instructions && expected=$((expected + 20 + 2 * (instruction_ticks + 5) + align_wait))
has_phase repaints && expected=$((expected + 3 * (repaint_seconds + 8)))
# sessions: two scales, each its lanes' start (staggered), settling, the measured span, the
# traced one, then callgrind at the default size.
has_phase sessions && expected=$((expected + 2 * (stagger + session_settle + session_seconds + 3 +
    trace_settle + trace_seconds + 5) + 2 * (20 + instruction_ticks + 5 + align_wait)))
echo "phases: $phases; candidates: ${candidates[*]} ${once[*]}; $rounds round(s);" \
    "about $((expected / 60)) min $((expected % 60)) s; results in $out"
began=$(date -u '+%Y-%m-%d %H:%M UTC')
SECONDS=0

# on_desktop LOG COMMAND...: runs COMMAND on a fresh 3840 x 2160 desktop with its stdout in LOG
# and its stderr in LOG.err. A desktop that fails to come up once (an X server slow to start on a
# busy machine) is tried again; a second failure ends the run.
on_desktop() {
    local log=$1 limit=$2 attempt
    shift 2
    for attempt in 1 2; do
        if timeout "$limit" "$source_dir/scripts/with-desktop.sh" --screen 3840x2160 "$@" \
            >"$log" 2>"$log.err"; then
            return 0
        fi
        echo "$0: $* failed (attempt $attempt):" >&2
        cat "$log.err" >&2
    done
    exit 1
}

results=$work/results.txt
: >"$results"
if has_phase rounds; then
    for ((round = 1; round <= rounds; round++)); do
        count=${#candidates[@]}
        order=()
        for ((i = 0; i < count; i++)); do order+=("${candidates[$(((i + round - 1) % count))]}"); done
        ((round > 1)) || order+=("${once[@]}")
        for name in "${order[@]}"; do
            echo "round $round: $name"
            on_desktop "$work/$round-$name.txt" $((per_run + 60)) \
                "$bench_dir/lib/measure.sh" "$name" "$work/$round-$name"
            awk -v r="$round" -v n="$name" '{print r, n, $1, $2}' "$work/$round-$name.txt" >>"$results"
        done
    done
    cp "$results" "$out/benchmarks-results.txt"
fi

if has_phase instructions; then
    echo "instructions per tick under callgrind: ${qt_programs[*]}"
    job_pids=()
    for name in "${qt_programs[@]}"; do
        # shellcheck disable=SC2086 # instruction_align is one word or none
        (on_desktop "$work/instructions-$name.txt" $((300 + 10 * instruction_ticks)) \
            "$bench_dir/lib/instructions.sh" "$name" "$work/instructions-$name" \
            "$instruction_ticks" $instruction_align) &
        job_pids+=($!)
        # Two X servers started at the same instant can pick the same free display.
        sleep 2
    done
    status=0
    for p in "${job_pids[@]}"; do wait "$p" || status=1; done
    job_pids=()
    ((status == 0)) || { echo "$0: the callgrind phase failed" >&2; exit 1; }
    for name in "${qt_programs[@]}"; do
        awk -v n="$name" '{print n, $1, $2}' "$work/instructions-$name.txt"
    done >"$out/benchmarks-instructions.txt"
fi

if has_phase repaints; then
    for name in velmora floor xclock; do
        echo "repaints: $name"
        on_desktop "$work/repaints-$name.log" $((repaint_seconds + 120)) \
            "$bench_dir/lib/repaints.sh" "$name" "$work/repaints-$name" "$repaint_seconds"
        [[ -s $work/repaints-$name/repaints.txt ]] ||
            { echo "$0: $name showed no repaints" >&2; exit 1; }
        cp "$work/repaints-$name/repaints.txt" "$out/benchmarks-repaints-$name.txt"
    done
fi

# lanes_side_by_side LABEL LIMIT COMMAND-TEMPLATE...: runs every lane of the current scale (in
# session_lanes; bench/lib/lane.sh starts each lane's display server) with each of the Qt
# programs at once, two seconds apart (two X servers started at the same instant can
# pick the same free display), COMMAND-TEMPLATE with @NAME@ and @WORK@ filled in; the output of
# each in $work/LABEL-LANE-NAME.txt; LIMIT seconds at most. Fails loudly when any lane fails: each
# failed lane's status, errors, output and the logs in its work directory are printed, and kept in
# OUT/failed-LABEL-LANE-NAME, since the run's own work directory goes when it ends.
lanes_side_by_side() {
    local label=$1 limit=$2 lane name i status run args arg failed=() job_names=()
    shift 2
    job_pids=()
    for lane in "${session_lanes[@]}"; do
        for name in "${qt_programs[@]}"; do
            args=()
            for arg in "$@"; do
                arg=${arg//@NAME@/$name}
                args+=("${arg//@WORK@/$work/$label-$lane-$name}")
            done
            timeout "$limit" "$bench_dir/lib/lane.sh" "$lane" "${args[@]}" \
                >"$work/$label-$lane-$name.txt" 2>"$work/$label-$lane-$name.err" &
            job_pids+=($!)
            job_names+=("$label-$lane-$name")
            sleep 2
        done
    done
    for i in "${!job_pids[@]}"; do
        status=0
        wait "${job_pids[i]}" || status=$?
        ((status == 0)) || failed+=("${job_names[i]} $status")
    done
    job_pids=()
    ((${#failed[@]} == 0)) && return 0
    for run in "${failed[@]}"; do
        read -r name status <<<"$run"
        echo "$0: $name failed with status $status$( ((status == 124)) && echo ", out of time")" >&2
        mkdir -p "$out/failed-$name"
        cp -r "$work/$name.txt" "$work/$name.err" "$out/failed-$name/"
        [[ ! -d $work/$name ]] || cp -r "$work/$name" "$out/failed-$name/work"
        for file in "$work/$name.err" "$work/$name.txt" "$work/$name"/*.err "$work/$name"/*.log \
            "$work/$name"/*.out; do
            [[ -s $file ]] || continue
            echo "--- ${file#"$work/"} (its last 40 lines):" >&2
            tail -n 40 "$file" >&2
        done
        echo "--- kept in $out/failed-$name" >&2
    done
    echo "$0: the sessions phase failed ($label)" >&2
    exit 1
}

if has_phase sessions; then
    sessions=$work/sessions.txt
    : >"$sessions"
    for scale in 1 2; do
        session_lanes=("x11-$scale" "wayland-$scale")
        echo "sessions at scale $scale: ${qt_programs[*]} on X11 and Wayland, side by side"
        measure_at=$(($(date +%s) + stagger + session_settle))
        trace_at=$((measure_at + session_seconds + 3 + trace_settle))
        lanes_side_by_side session $((trace_at + trace_seconds - $(date +%s) + 120)) \
            "$bench_dir/lib/session.sh" @NAME@ @WORK@ "$scale" "$measure_at" "$session_seconds" \
            "$trace_at" "$trace_seconds"
        for lane in "${session_lanes[@]}"; do
            for name in "${qt_programs[@]}"; do
                awk -v l="$lane" -v n="$name" '{print l, n, $1, $2}' \
                    "$work/session-$lane-$name.txt" >>"$sessions"
            done
        done
    done
    # Instruction counts do not depend on the load: each scale's four lanes run side by side, at
    # the default size only (a Wayland window cannot be maximised from outside).
    export BENCH_INSTRUCTION_SIZES=default
    for scale in 1 2; do
        session_lanes=("x11-$scale" "wayland-$scale")
        echo "sessions at scale $scale: instructions per tick under callgrind"
        # shellcheck disable=SC2086 # instruction_align is one word or none
        lanes_side_by_side callgrind $((300 + 10 * instruction_ticks)) \
            "$bench_dir/lib/instructions.sh" @NAME@ @WORK@ "$instruction_ticks" $instruction_align
        for lane in "${session_lanes[@]}"; do
            for name in "${qt_programs[@]}"; do
                awk -v l="$lane" -v n="$name" '
                    $1 == "instructions_default" { i = $2 } $1 == "ticks_default" { t = $2 }
                    $1 == "shown_default" { s = $2 }
                    END { if (t > 0) printf "%s %s instructions_per_tick %.0f\n%s %s instructions_shown %s\n",
                        l, n, i / t, l, n, s }' "$work/callgrind-$lane-$name.txt" >>"$sessions"
            done
        done
    done
    unset BENCH_INSTRUCTION_SIZES
    cp "$sessions" "$out/benchmarks-sessions.txt"
fi

# The report holds the guard's threshold: when xclock's CPU per tick in this run's rounds shows
# that something else ran meanwhile, it prints a banner, heads the report with it and exits with
# 3 (a smoke run only warns).
report_args=(--began "$began" --seconds "$SECONDS" --rounds "$rounds" --note="$note"
    --guard "$results")
if ((smoke)); then report_args+=(--smoke); fi
status=0
"$bench_dir/lib/report.py" "$out" "${report_args[@]}" || status=$?
((status == 0 || status == 3)) || exit "$status"
echo "wrote $out/benchmarks.md in ${SECONDS}s"
if ((status == 3)); then
    exit 3
fi
