#!/usr/bin/env bash
# Turns a run's raw figures into DIR/benchmarks.md and its plots in DIR/images/: medians with
# ranges, ratios to the floor, the goals and how far each is met, tick regularity, the machine,
# and the findings kept in bench/findings.md.
#
#   report.sh DIR BEGAN SECONDS ROUNDS SMOKE NOTE
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$1 began=$2 took=$3 rounds=$4 smoke=$5 note=$6
results=$dir/benchmarks-results.txt
images=$dir/images
mkdir -p "$images"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-report.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# fig NAME KEY [median|min|max]
fig() {
    awk -v n="$1" -v k="$2" -v f="${3:-median}" '$1 == n && $2 == k {
        print (f == "min" ? $4 : f == "max" ? $5 : $3); found = 1 }
        END { if (!found) print "" }' "$tmp/medians.txt"
}

mapfile -t candidates < <(awk '{print $2}' "$results" | awk '!seen[$0]++')

# Tick regularity from the redraw times: intervals, each tick's offset from a whole number of
# seconds after the first, and the last offset as the drift over the run.
tick_stats() {
    local percentiles
    percentiles=$(awk 'NR > 1 { d = $1 - prev - 1000; print (d < 0 ? -d : d) } { prev = $1 }' "$1" |
        sort -g | awk 'function at(q,  p) { p = int(q * NR); if (p < q * NR) p++; if (p < 1) p = 1
                                               return v[p] }
            { v[NR] = $1 } END { if (NR == 0) print "0 0"; else printf "%.2f %.2f\n", at(0.5), at(0.99) }')
    awk -v pc="$percentiles" 'NR == 1 { t0 = $1 } {
            if (NR > 1) { d = $1 - prev; sum += d; if (d < 500 || d > 1500) odd++ }
            prev = $1; last = $1
            k = int(($1 - t0) / 1000 + 0.5); off = $1 - t0 - k * 1000
        }
        END {
            n = NR - 1
            if (n < 1) { print "0 0 0 0 0 0 0"; exit }
            printf "%d %.3f %s %.2f %.2f %d\n", n, sum / n, pc, off, (last - t0) / 1000, odd
        }' "$1"
}
for name in velmora floor; do
    file=$dir/benchmarks-ticks-$name.txt
    read -r n mean p50 p99 drift span odd < <(tick_stats "$file")
    printf '%s %s %s %s %s %s %s %s\n' "$name" "$n" "$mean" "$p50" "$p99" "$drift" "$span" "$odd" \
        >>"$tmp/ticks.txt"
    awk 'NR == 1 { t0 = $1 } NR > 1 { print ($1 - t0) / 1000, $1 - prev - 1000 } { prev = $1 }' \
        "$file" >"$tmp/ticks-$name.dat"
done

ms() { awk -v v="$1" 'BEGIN { if (v == "") print "-"; else printf "%.3f", v / 1000 }'; }
num() { awk -v v="$1" -v f="$2" 'BEGIN { if (v == "") print "-"; else printf f, v }'; }
mib() { awk -v v="$1" 'BEGIN { if (v == "") print "-"; else printf "%.1f", v / 1024 }'; }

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
     END { for (x in d) if (d[x] > 0) print x, "scale", m[x] / d[x] }' "$tmp/totals.txt" >>"$tmp/totals.txt"
cat "$results" "$tmp/totals.txt" | sort -k2,2 -k3,3 -k4,4g | awk '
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

# goal LABEL VALUE TARGET-TEXT MET(0/1)
goal() { echo "| $1 | $2 | $3 | $([[ $4 == 1 ]] && echo met || echo missed) |"; }
cmp() { awk -v a="$1" -v b="$2" "BEGIN { exit !($3) }" && echo 1 || echo 0; }

count=${#candidates[@]}
# The plots: CPU per tick split into the client and its X server at both sizes, and wake-ups.
for name in "${candidates[@]}"; do
    printf '%s %s %s %s %s %s %s\n' "$name" \
        "$(awk -v v="$(fig "$name" cpu_client_default)" 'BEGIN { print v / 1000 }')" \
        "$(awk -v v="$(fig "$name" cpu_server_default)" 'BEGIN { print v / 1000 }')" \
        "$(awk -v v="$(fig "$name" cpu_client_max)" 'BEGIN { print v / 1000 }')" \
        "$(awk -v v="$(fig "$name" cpu_server_max)" 'BEGIN { print v / 1000 }')" \
        "$(fig "$name" wakeups_default)" "$(fig "$name" polls_default)"
done >"$tmp/plot.dat"
gnuplot <<EOF
set terminal pngcairo size 1200,500 font "Liberation Sans,11"
set output "$images/benchmarks-cost.png"
set multiplot layout 1,2
set style fill solid 0.85 border -1
set boxwidth 0.9
set grid ytics
set key top right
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
set style histogram clustered gap 1
set offsets graph 0, graph 0, graph 0.3, 0
set title "Wake-ups per second (1 is the floor of a once-a-second clock)"
set yrange [0:*]
plot "$tmp/plot.dat" using 6:xtic(1) title "context switches" lc rgb "#2ca02c", \
     '' using 7 title "poll returns (strace)" lc rgb "#98df8a", \
     1 with lines dashtype 2 lc rgb "black" title "1 per second"
unset multiplot
set output "$images/benchmarks-ticks.png"
set terminal pngcairo size 1200,400 font "Liberation Sans,11"
set style data linespoints
set title "Interval between ticks minus 1000 ms, as drawn"
set xlabel "seconds since the first tick"
set ylabel "ms"
set yrange [*:*]
set xtics auto
plot "$tmp/ticks-velmora.dat" using 1:2 title "velmora" pt 7 ps 0.4 lc rgb "#d62728", \
     "$tmp/ticks-floor.dat" using 1:2 title "floor" pt 7 ps 0.4 lc rgb "#1f77b4"
EOF

read -r _ vn vmean vp50 vp99 vdrift vspan vodd < <(grep '^velmora ' "$tmp/ticks.txt")
read -r _ fn fmean fp50 fp99 fdrift fspan fodd < <(grep '^floor ' "$tmp/ticks.txt")
v() { fig velmora "$1"; }
f() { fig floor "$1"; }
pct() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0 || a == "" || b == "") print "-"; else printf "%+.1f %%", (a / b - 1) * 100 }'; }

model=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
{
    echo "# Benchmarks"
    echo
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
    echo "- $(. /etc/os-release && echo "$PRETTY_NAME"); Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?'), Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '?'), openbox $(dpkg-query -W -f='${Version}' openbox 2>/dev/null || echo '?'), x11-apps $(dpkg-query -W -f='${Version}' x11-apps 2>/dev/null || echo '?')$(command -v gnome-clocks >/dev/null && echo ", gnome-clocks $(dpkg-query -W -f='${Version}' gnome-clocks 2>/dev/null)")"
    echo "- load average when the run ended (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "## Results"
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
    echo "Tick regularity, over $(printf '%.0f' "$vspan") s for Velmora and $(printf '%.0f' "$fspan") s for the floor, each on a desktop of its own:"
    echo
    echo "| clock | ticks | mean interval, ms | median of \|interval - 1000\|, ms | p99 of it, ms | drift over the run, ms | intervals outside 500-1500 ms |"
    echo "|---|---|---|---|---|---|---|"
    echo "| velmora | $vn | $vmean | $vp50 | $vp99 | $vdrift | $vodd |"
    echo "| floor | $fn | $fmean | $fp50 | $fp99 | $fdrift | $fodd |"
    echo
    echo "![CPU per tick and wake-ups per candidate](images/benchmarks-cost.png)"
    echo
    echo "![Tick intervals of Velmora and the floor](images/benchmarks-ticks.png)"
    echo
    echo "## Goals"
    echo
    echo "| goal | Velmora | target | |"
    echo "|---|---|---|---|"
    goal "wake-ups per second" "$(num "$(v wakeups_default)" %.2f)" "1 +- 2 % (<= 1.02)" \
        "$(cmp "$(v wakeups_default)" 1.02 'a <= b')"
    goal "CPU per tick, default size, both" "$(ms "$(v cpu_total_default)") ms, $(pct "$(v cpu_total_default)" "$(f cpu_total_default)") of the floor" \
        "<= floor + 10 %" "$(cmp "$(v cpu_total_default)" "$(f cpu_total_default)" 'a <= 1.1 * b')"
    goal "CPU per tick, maximised, both" "$(ms "$(v cpu_total_max)") ms, $(pct "$(v cpu_total_max)" "$(f cpu_total_max)") of the floor" \
        "<= floor + 10 %" "$(cmp "$(v cpu_total_max)" "$(f cpu_total_max)" 'a <= 1.1 * b')"
    goal "maximised / default cost" "$(num "$(v scale)" %.2f) (floor $(num "$(f scale)" %.2f))" "<= 1.5" \
        "$(cmp "$(v scale)" 1.5 'a <= b')"
    goal "Pss" "$(mib "$(v pss_kb)") MiB, $(pct "$(v pss_kb)" "$(f pss_kb)") of the floor" "<= floor + 5 %" \
        "$(cmp "$(v pss_kb)" "$(f pss_kb)" 'a <= 1.05 * b')"
    goal "VmRSS" "$(mib "$(v rss_kb)") MiB, $(pct "$(v rss_kb)" "$(f rss_kb)") of the floor" "<= floor + 5 %" \
        "$(cmp "$(v rss_kb)" "$(f rss_kb)" 'a <= 1.05 * b')"
    goal "exec to window mapped" "$(num "$(v mapped_ms)" %.1f) ms, $(pct "$(v mapped_ms)" "$(f mapped_ms)") of the floor" "<= floor + 10 %" \
        "$(cmp "$(v mapped_ms)" "$(f mapped_ms)" 'a <= 1.1 * b')"
    goal "exec to first paint of the time" "$(num "$(v painted_ms)" %.1f) ms, $(pct "$(v painted_ms)" "$(f painted_ms)") of the floor" "<= floor + 10 %" \
        "$(cmp "$(v painted_ms)" "$(f painted_ms)" 'a <= 1.1 * b')"
    goal "ticks, p99 deviation" "$vp99 ms (floor $fp99 ms)" "<= 3 ms" "$(cmp "$vp99" 3 'a <= b')"
    goal "ticks, drift" "$vdrift ms over $(printf '%.0f' "$vspan") s" "none (within 3 ms)" \
        "$(cmp "$vdrift" 3 'a <= b && a >= -b')"
    echo
    cat "$here/../findings.md"
    echo
    cat "$here/../method.md"
} >"$dir/benchmarks.md"
