#!/usr/bin/env bash
# Turns a run's raw figures into DIR/benchmarks.md and its plots in DIR/images/: medians with
# ranges, ratios to the floor, instructions per tick before and now, the phase of each repaint
# after the wall clock's second, the goals and how far each is met, the machine, and the findings
# kept in bench/findings.md. Sections whose phase did not run are left out.
#
#   report.sh DIR BEGAN SECONDS ROUNDS SMOKE NOTE CONTAMINATED
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$1 began=$2 took=$3 rounds=$4 smoke=$5 note=$6 contaminated=$7
results=$dir/benchmarks-results.txt
instructions=$dir/benchmarks-instructions.txt
before=$here/../instructions-before.txt
images=$dir/images
mkdir -p "$images"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-report.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
[[ -e $results ]] || : >"$tmp/no-results.txt"
[[ -e $results ]] || results=$tmp/no-results.txt

# fig NAME KEY [median|min|max]
fig() {
    awk -v n="$1" -v k="$2" -v f="${3:-median}" '$1 == n && $2 == k {
        print (f == "min" ? $4 : f == "max" ? $5 : $3); found = 1 }
        END { if (!found) print "" }' "$tmp/medians.txt"
}

mapfile -t candidates < <(awk '{print $2}' "$results" | awk '!seen[$0]++')

ms() { awk -v v="$1" 'BEGIN { if (v == "") print "-"; else printf "%.3f", v / 1000 }'; }
num() { awk -v v="$1" -v f="$2" 'BEGIN { if (v == "") print "-"; else printf f, v }'; }
mib() { awk -v v="$1" 'BEGIN { if (v == "") print "-"; else printf "%.1f", v / 1024 }'; }
millions() { awk -v v="$1" 'BEGIN { if (v == "") print "-"; else printf "%.2f M", v / 1e6 }'; }

# cell NAME KEY FORMAT: "median (min-max)" in FORMAT (us -> ms with "ms", kB -> MiB with "mib").
cell() {
    local m lo hi conv=$3
    m=$(fig "$1" "$2") lo=$(fig "$1" "$2" min) hi=$(fig "$1" "$2" max)
    [[ -n $m ]] || { echo "-"; return; }
    case $conv in
        ms) echo "$(ms "$m") ($(ms "$lo")-$(ms "$hi"))" ;;
        mib) echo "$(mib "$m") ($(mib "$lo")-$(mib "$hi"))" ;;
        *) echo "$(num "$m" "$conv") ($(num "$lo" "$conv")-$(num "$hi" "$conv"))" ;;
    esac
}
ratio() {
    local a b
    a=$(fig velmora "$1") b=$(fig floor "$1")
    awk -v a="$a" -v b="$b" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'
}

# Totals (client + its X server) per run, so that their medians come from the same runs.
awk '$3 ~ /^cpu_(client|server)_/ { k = $3; sub(/_(client|server)/, "_total", k); s[$1 " " $2 " " k] += $4 }
     END { for (x in s) print x, s[x] }' "$results" >"$tmp/totals.txt"
awk '$3 == "cpu_total_default" { d[$1 " " $2] = $4 } $3 == "cpu_total_max" { m[$1 " " $2] = $4 }
     END { for (x in d) if (d[x] > 0) print x, "scale", m[x] / d[x] }' "$tmp/totals.txt" >"$tmp/scales.txt"
# The goals' ratios, each between figures of the same round, so that what the machine did in that
# round weighs on both sides: under the name "goal".
cat "$results" "$tmp/totals.txt" "$tmp/scales.txt" | awk '{ v[$1 " " $2 " " $3] = $4; r[$1] = 1 }
    function q(name, a, b, r,  x, y) {
        x = v[r " " a]; y = v[r " " b]
        if (x != "" && y != "" && y > 0) print r, "goal", name, x / y
    }
    END {
        for (k in r) {
            q("wake_default", "velmora wakeups_default", "floor wakeups_default", k)
            q("wake_max", "velmora wakeups_max", "floor wakeups_max", k)
            q("scale", "velmora cpu_total_max", "velmora cpu_total_default", k)
            q("xclock_default", "velmora cpu_total_default", "xclock cpu_total_default", k)
            q("big_max", "velmora cpu_total_max", "xclock-big cpu_total_max", k)
        }
    }' >"$tmp/goals.txt"
cat "$results" "$tmp/totals.txt" "$tmp/scales.txt" "$tmp/goals.txt" | sort -k2,2 -k3,3 -k4,4g | awk '
    function flush() {
        if (n == 0) return
        m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        print name, key, m, v[1], v[n]
        n = 0
    }
    { if ($2 != name || $3 != key) { flush(); name = $2; key = $3 } v[++n] = $4 }
    END { flush() }' >"$tmp/medians.txt"

row() {
    local label=$1 key=$2 conv=$3 line="| $1 |" name
    for name in "${candidates[@]}"; do line+=" $(cell "$name" "$key" "$conv") |"; done
    echo "$line $(ratio "$key") |"
}

# goal LABEL VALUE TARGET-TEXT MET(0/1, or empty when a figure is missing)
goal() {
    local verdict=missed
    [[ $4 == 1 ]] && verdict=met
    [[ -n $4 ]] || verdict="not measured"
    echo "| $1 | $2 | $3 | $verdict |"
}
cmp() {
    [[ -n $1 && -n $2 ]] || return 0
    awk -v a="$1" -v b="$2" "BEGIN { exit !($3) }" && echo 1 || echo 0
}

# The phase of each repaint after the wall clock's second, in ms (the fraction of the seconds
# since the epoch, read as text so that no precision is lost), and the intervals between repaints.
for name in velmora floor xclock; do
    file=$dir/benchmarks-repaints-$name.txt
    [[ -s $file ]] || continue
    awk '{ split($1, p, "."); f = substr(p[2] "000000", 1, 6); print p[1], f / 1000 }' "$file" \
        >"$tmp/phase-$name.txt"
    awk 'NR == 1 { t0 = $1 } { print ($1 - t0) + $2 / 1000, $2 }' "$tmp/phase-$name.txt" \
        >"$tmp/phase-$name.dat"
    sort -g -k2,2 "$tmp/phase-$name.txt" | awk '
        function at(q,  p) { p = int(q * NR); if (p < q * NR) p++; if (p < 1) p = 1; return v[p] }
        { v[NR] = $2 } END { if (NR) printf "%.2f %.2f %.2f\n", at(0.5), at(0.99), v[NR] }' \
        >"$tmp/phase-stats-$name.txt"
    # Intervals, in ms, and the drift: the last repaint's offset from a whole number of seconds
    # after the first.
    awk '{ t = ($1 - s0) * 1000 + $2 } NR == 1 { s0 = $1; t = $2; t0 = t }
        NR > 1 { d = t - prev; sum += d; if (d < 500 || d > 1500) odd++ }
        { prev = t; k = int((t - t0) / 1000 + 0.5); off = t - t0 - k * 1000 }
        END { n = NR - 1; if (n < 1) print "0 0 0 0 0"
              else printf "%d %.3f %.2f %.0f %d\n", NR, sum / n, off, (prev - t0) / 1000, odd }' \
        "$tmp/phase-$name.txt" >"$tmp/interval-stats-$name.txt"
done
phase_of() { [[ -s $tmp/phase-stats-$1.txt ]] && awk -v i="$2" '{ print $i }' "$tmp/phase-stats-$1.txt"; }
interval_of() {
    [[ -s $tmp/interval-stats-$1.txt ]] && awk -v i="$2" '{ print $i }' "$tmp/interval-stats-$1.txt"
}

# Instructions per tick: NAME KEY from a file of "name key value" lines.
ir() {
    [[ -s $1 ]] || return 0
    awk -v n="$2" -v s="$3" '$1 == n && $2 == "instructions_" s { i = $3 }
        $1 == n && $2 == "ticks_" s { t = $3 } END { if (t > 0) printf "%.0f\n", i / t }' "$1"
}
irratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }

count=${#candidates[@]}
# The plots: CPU per tick split into the client and its X server at both sizes, and wake-ups.
if ((count > 0)); then
    for name in "${candidates[@]}"; do
        printf '%s %s %s %s %s %s %s %s\n' "$name" \
            "$(awk -v v="$(fig "$name" cpu_client_default)" 'BEGIN { print v / 1000 }')" \
            "$(awk -v v="$(fig "$name" cpu_server_default)" 'BEGIN { print v / 1000 }')" \
            "$(awk -v v="$(fig "$name" cpu_client_max)" 'BEGIN { print v / 1000 }')" \
            "$(awk -v v="$(fig "$name" cpu_server_max)" 'BEGIN { print v / 1000 }')" \
            "$(fig "$name" wakeups_default)" "$(fig "$name" wakeups_max)" "$(fig "$name" polls_default)"
    done >"$tmp/plot.dat"
    gnuplot <<EOF
set terminal pngcairo size 1400,500 font "Liberation Sans,11"
set output "$images/benchmarks-cost.png"
set multiplot layout 1,2
set style fill solid 0.85 border -1
set boxwidth 0.9
set grid ytics
set key top left
set xrange [-1:3 * $count - 1]
set yrange [0:*]
set title "CPU per tick, ms: default size (red), maximised 3840 x 2160 (blue)"
plot "$tmp/plot.dat" using (3 * \$0):(\$2 + \$3) with boxes lc rgb "#ff9896" title "X server, default", \
     '' using (3 * \$0):2 with boxes lc rgb "#d62728" title "client, default", \
     '' using (3 * \$0 + 1):(\$4 + \$5) with boxes lc rgb "#aec7e8" title "X server, maximised", \
     '' using (3 * \$0 + 1):4 with boxes lc rgb "#1f77b4" title "client, maximised", \
     '' using (3 * \$0 + 0.5):(NaN):xtic(1) notitle
set style data histograms
set style histogram clustered gap 1
set xrange [*:*]
set key top right
set offsets graph 0, graph 0, graph 0.3, 0
set title "Wake-ups per second (1 is the floor of a once-a-second clock)"
set yrange [0:*]
plot "$tmp/plot.dat" using 6:xtic(1) title "context switches, default size" lc rgb "#2ca02c", \
     '' using 7 title "context switches, maximised" lc rgb "#17becf", \
     '' using 8 title "poll returns (strace), default size" lc rgb "#98df8a", \
     1 with lines dashtype 2 lc rgb "black" title "1 per second"
unset multiplot
EOF
fi
if [[ -s $tmp/phase-stats-velmora.txt || -s $tmp/phase-stats-floor.txt || -s $tmp/phase-stats-xclock.txt ]]; then
    plots=()
    for clock in "velmora #d62728" "floor #1f77b4" "xclock #2ca02c"; do
        read -r name colour <<<"$clock"
        [[ -s $tmp/phase-$name.dat ]] &&
            plots+=("\"$tmp/phase-$name.dat\" using 1:2 title \"$name\" pt 7 ps 0.5 lc rgb \"$colour\"")
    done
    joined=$(IFS=,; echo "${plots[*]}")
    gnuplot <<EOF
set terminal pngcairo size 1200,450 font "Liberation Sans,11"
set output "$images/benchmarks-repaints.png"
set title "When each repaint reaches the X server: ms after the wall clock's second"
set xlabel "seconds since the first repaint"
set ylabel "ms after the second"
set logscale y
set yrange [0.1:1000]
set grid ytics
set key outside right
plot $joined
EOF
fi
if [[ -s $instructions ]]; then
    for name in velmora floor; do
        for size in default max; do
            b=$(ir "$before" "$name" "$size") n=$(ir "$instructions" "$name" "$size")
            echo "$name-$size ${b:--} ${n:--}"
        done
    done | awk '{ printf "%s %s %s\n", $1, ($2 == "-" ? "NaN" : $2 / 1e6), ($3 == "-" ? "NaN" : $3 / 1e6) }' \
        >"$tmp/instructions.dat"
    gnuplot <<EOF
set terminal pngcairo size 800,400 font "Liberation Sans,11"
set output "$images/benchmarks-instructions.png"
set title "Instructions per tick, millions (callgrind, all threads)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set grid ytics
set yrange [0:*]
set key top left
plot $(if [[ -s $before ]]; then echo "'$tmp/instructions.dat' using 2:xtic(1) title 'before' lc rgb '#c7c7c7', '' using 3 title 'this run' lc rgb '#d62728'"; else echo "'$tmp/instructions.dat' using 3:xtic(1) title 'this run' lc rgb '#d62728'"; fi)
EOF
fi

v() { fig velmora "$1"; }
f() { fig floor "$1"; }
g() { fig goal "$1"; }
pct() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0 || a == "" || b == "") print "-"; else printf "%+.1f %%", (a / b - 1) * 100 }'; }
range() {
    local lo hi
    lo=$(fig "$1" "$2" min) hi=$(fig "$1" "$2" max)
    if [[ -n $lo ]]; then echo "$(num "$lo" "$3")-$(num "$hi" "$3")"; else echo "-"; fi
}

model=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
before_note=
[[ -s $before ]] && before_note=$(sed -n 's/^# //p' "$before" | head -n 1)
{
    echo "# Benchmarks"
    echo
    if [[ -n $contaminated ]]; then
        echo "> **CONTAMINATED RUN.** xclock's CPU per tick at the default size exceeded 0.5 ms"
        echo "> ($contaminated); alone on this kind of machine it costs 0.14 to 0.21 ms. Something else"
        echo "> ran during the measurements: no figure below can be trusted."
        echo
    fi
    if ((smoke)); then
        echo "**Smoke run**: a few seconds per phase, only to show that the harness works; the figures mean nothing."
        echo
    fi
    echo "What Velmora costs while it runs, beside the floor (the least Qt 6 Widgets clock that draws the"
    echo "same picture) and the clocks a user could run instead. Written by \`bench/run.sh\` on $began, in"
    echo "$((took / 60)) min $((took % 60)) s, $rounds round(s). Figures are medians over the rounds with the range (min-max)"
    echo "in brackets; the last column is Velmora divided by the floor. These are benchmarks, not tests: no"
    echo "figure fails a build."
    [[ -z $note ]] || { echo; echo "$note"; }
    echo
    echo "## Machine"
    echo
    echo "- $model, $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), Linux $(uname -r)"
    echo "- $(. /etc/os-release && echo "$PRETTY_NAME"); Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?'), Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '?'), openbox $(dpkg-query -W -f='${Version}' openbox 2>/dev/null || echo '?'), x11-apps $(dpkg-query -W -f='${Version}' x11-apps 2>/dev/null || echo '?'), valgrind $(dpkg-query -W -f='${Version}' valgrind 2>/dev/null || echo '?')$(command -v gnome-clocks >/dev/null && echo ", gnome-clocks $(dpkg-query -W -f='${Version}' gnome-clocks 2>/dev/null)")"
    echo "- load average when the run ended (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    if ((count > 0)); then
        echo "## Results"
        echo
        echo "Each candidate alone on its desktop; \`xclock-big\` is \`xclock -digital -update 1 -render -face"
        echo "'Liberation Sans:pixelsize=768' -strftime '%H:%M:%S'\`, text of Velmora's maximised size drawn by"
        echo "the X server."
        echo
        printf '| figure |'; printf ' %s |' "${candidates[@]}"; echo ' velmora / floor |'
        printf '|---|'; printf -- '---|%.0s' "${candidates[@]}"; echo '---|'
        row "exec to window mapped, ms" mapped_ms "%.1f"
        row "exec to first paint of the time, ms" painted_ms "%.1f"
        row "VmRSS after 10 s, MiB" rss_kb mib
        row "Pss after 10 s, MiB" pss_kb mib
        row "wake-ups/s, default size" wakeups_default "%.2f"
        row "wake-ups/s, maximised" wakeups_max "%.2f"
        row "poll returns/s under strace" polls_default "%.2f"
        row "CPU per tick, client, default size, ms" cpu_client_default ms
        row "CPU per tick, X server, default size, ms" cpu_server_default ms
        row "CPU per tick, both, default size, ms" cpu_total_default ms
        row "CPU per tick, client, maximised, ms" cpu_client_max ms
        row "CPU per tick, X server, maximised, ms" cpu_server_max ms
        row "CPU per tick, both, maximised, ms" cpu_total_max ms
        row "maximised / default, both" scale "%.2f"
        row "maximised client width, px" max_width "%.0f"
        echo
        echo "![CPU per tick and wake-ups per candidate](images/benchmarks-cost.png)"
        echo
    fi
    if [[ -s $instructions ]]; then
        echo "## Instructions per tick"
        echo
        echo "Counted by callgrind over $(awk '$2 == "ticks_default" { print $3; exit }' "$instructions") ticks at each size, all threads of the client; they do not depend"
        echo "on the machine's load. A full run shows the same times in every run (libfaketime, spans from"
        echo "10:09:05 and 10:10:05); in this one Velmora's spans began at"
        echo "$(awk '$1 == "velmora" && $2 == "shown_default" { print $3 }' "$instructions") at the default size and $(awk '$1 == "velmora" && $2 == "shown_max" { print $3 }' "$instructions") maximised, the floor's at $(awk '$1 == "floor" && $2 == "shown_default" { print $3 }' "$instructions") and $(awk '$1 == "floor" && $2 == "shown_max" { print $3 }' "$instructions")."
        [[ -z $before_note ]] || echo "\"Before\" is $before_note."
        echo
        echo "| size | Velmora before | Velmora now | floor before | floor now | Velmora / floor now |"
        echo "|---|---|---|---|---|---|"
        for size in default max; do
            label="default size"
            [[ $size == max ]] && label="maximised, $(awk '$1 == "velmora" && $2 == "max_width" { w = $3 }
                $1 == "velmora" && $2 == "max_height" { h = $3 } END { print w " x " h }' "$instructions")"
            vb=$(ir "$before" velmora "$size") vn=$(ir "$instructions" velmora "$size")
            fb=$(ir "$before" floor "$size") fn=$(ir "$instructions" floor "$size")
            echo "| $label | $(millions "$vb") | $(millions "$vn") | $(millions "$fb") | $(millions "$fn") | $(irratio "$vn" "$fn") |"
        done
        vmax=$(ir "$instructions" velmora max) vdef=$(ir "$instructions" velmora default)
        echo
        echo "Velmora maximised / default size: $(irratio "$vmax" "$vdef") in instructions$([[ -s $before ]] && echo " (before: $(irratio "$(ir "$before" velmora max)" "$(ir "$before" velmora default)"))")."
        echo
        echo "![Instructions per tick, before and now](images/benchmarks-instructions.png)"
        echo
    fi
    if [[ -e $tmp/phase-stats-velmora.txt || -e $tmp/phase-stats-floor.txt || -e $tmp/phase-stats-xclock.txt ]]; then
        echo "## When the new second appears"
        echo
        echo "Each clock alone on its desktop at its default size: the wall-clock time (CLOCK_REALTIME) at"
        echo "which each repaint reached the X server (its first DAMAGE event), as ms after the whole second."
        echo "The floor's timer keeps whatever phase it started with, by design; Velmora aims at each second."
        echo
        echo "| clock | repaints | phase, median, ms | p99, ms | worst, ms | mean interval, ms | drift over the run, ms | intervals outside 500-1500 ms |"
        echo "|---|---|---|---|---|---|---|---|"
        for name in velmora floor xclock; do
            [[ -s $tmp/phase-stats-$name.txt ]] || continue
            echo "| $name | $(interval_of "$name" 1) | $(phase_of "$name" 1) | $(phase_of "$name" 2) | $(phase_of "$name" 3) | $(interval_of "$name" 2) | $(interval_of "$name" 3) | $(interval_of "$name" 5) |"
        done
        echo
        echo "![Phase of each repaint after the second](images/benchmarks-repaints.png)"
        echo
    fi
    echo "## Goals"
    echo
    echo "Each goal is a ratio between figures of the same round (median over the rounds, range in"
    echo "brackets), or Velmora against the floor measured the same way."
    echo
    echo "| goal | Velmora | target | |"
    echo "|---|---|---|---|"
    goal "wake-ups, default size, against the floor" "$(num "$(v wakeups_default)" %.2f)/s, floor $(num "$(f wakeups_default)" %.2f)/s: $(num "$(g wake_default)" %.3f) x ($(range goal wake_default %.3f))" \
        "not above the floor's (<= 1.02 x)" "$(cmp "$(g wake_default)" 1.02 'a <= b')"
    goal "wake-ups, maximised, against the floor" "$(num "$(v wakeups_max)" %.2f)/s, floor $(num "$(f wakeups_max)" %.2f)/s: $(num "$(g wake_max)" %.3f) x ($(range goal wake_max %.3f))" \
        "not above the floor's (<= 1.02 x)" "$(cmp "$(g wake_max)" 1.02 'a <= b')"
    goal "CPU per tick, client + server, maximised / default size" "$(num "$(g scale)" %.2f) ($(range goal scale %.2f)); floor $(num "$(f scale)" %.2f)" \
        "<= 1.3" "$(cmp "$(g scale)" 1.3 'a <= b')"
    goal "CPU per tick, client + server, default size, against xclock" "$(ms "$(v cpu_total_default)") ms, xclock $(ms "$(fig xclock cpu_total_default)") ms: $(num "$(g xclock_default)" %.2f) x ($(range goal xclock_default %.2f))" \
        "<= 2 x xclock's" "$(cmp "$(g xclock_default)" 2 'a <= b')"
    goal "CPU per tick, client + server, maximised, against xclock-big" "$(ms "$(v cpu_total_max)") ms, xclock-big $(ms "$(fig xclock-big cpu_total_max)") ms: $(num "$(g big_max)" %.2f) x ($(range goal big_max %.2f))" \
        "<= xclock-big's (<= 1 x)" "$(cmp "$(g big_max)" 1 'a <= b')"
    goal "Pss" "$(mib "$(v pss_kb)") MiB, $(pct "$(v pss_kb)" "$(f pss_kb)") of the floor" "<= floor + 5 %" \
        "$(cmp "$(v pss_kb)" "$(f pss_kb)" 'a <= 1.05 * b')"
    goal "VmRSS" "$(mib "$(v rss_kb)") MiB, $(pct "$(v rss_kb)" "$(f rss_kb)") of the floor" "<= floor + 5 %" \
        "$(cmp "$(v rss_kb)" "$(f rss_kb)" 'a <= 1.05 * b')"
    goal "exec to window mapped" "$(num "$(v mapped_ms)" %.1f) ms, $(pct "$(v mapped_ms)" "$(f mapped_ms)") of the floor" "<= floor + 10 %" \
        "$(cmp "$(v mapped_ms)" "$(f mapped_ms)" 'a <= 1.1 * b')"
    goal "exec to first paint of the time" "$(num "$(v painted_ms)" %.1f) ms, $(pct "$(v painted_ms)" "$(f painted_ms)") of the floor" "<= floor + 10 %" \
        "$(cmp "$(v painted_ms)" "$(f painted_ms)" 'a <= 1.1 * b')"
    vdrift=$(interval_of velmora 3 || true)
    goal "ticks, drift against the wall clock" "$(num "$vdrift" %.2f) ms over $(num "$(interval_of velmora 4 || true)" %.0f) s" \
        "none (within 3 ms)" "$(cmp "$vdrift" 3 'a <= b && a >= -b')"
    echo
    cat "$here/../findings.md"
    echo
    cat "$here/../method.md"
} >"$dir/benchmarks.md"
