# Sourced by the harness's per-desktop scripts: how to start each candidate, and how to start,
# find and stop it by process id. Needs BENCH_VELMORA, BENCH_FLOOR and BENCH_PROBE.

# candidate_command NAME: sets `command` (the argv to run) and `ink` (the colour of its time text,
# or "any" where the first screen shows no time).
candidate_command() {
    case $1 in
        velmora) command=(env LC_ALL=C "$BENCH_VELMORA") ink=ff0000 ;;
        floor) command=(env LC_ALL=C "$BENCH_FLOOR") ink=ff0000 ;;
        xclock) command=(env LC_ALL=C xclock -digital -update 1) ink=000000 ;;
        # It wants a session bus; a private one ends with it.
        gnome-clocks) command=(env LC_ALL=C dbus-run-session -- gnome-clocks) ink=any ;;
        *)
            echo "unknown candidate: $1" >&2
            return 2
            ;;
    esac
}

probe_pid=
launcher_pid=
pid=
window=

# candidate_start NAME WORKDIR: starts it under the probe and waits for its first paint. Sets pid
# (the candidate's own process), window, mapped_ms and painted_ms.
candidate_start() {
    local name=$1 work=$2
    candidate_command "$name"
    "$BENCH_PROBE" start "$ink" 30 "${command[@]}" >"$work/probe.txt" 2>"$work/probe.err" &
    probe_pid=$!
    local _
    for _ in $(seq 400); do
        grep -q '^painted_ms' "$work/probe.txt" && break
        kill -0 "$probe_pid" 2>/dev/null || break
        sleep 0.1
    done
    launcher_pid=$(awk '$1 == "pid" {print $2}' "$work/probe.txt")
    window=$(awk '$1 == "window" {print $2}' "$work/probe.txt")
    mapped_ms=$(awk '$1 == "mapped_ms" {print $2}' "$work/probe.txt")
    painted_ms=$(awk '$1 == "painted_ms" {print $2}' "$work/probe.txt")
    if [[ -z $painted_ms ]]; then
        echo "$name did not show its window and time:" >&2
        cat "$work/probe.err" >&2
        return 1
    fi
    pid=$launcher_pid
    if [[ $name == gnome-clocks ]]; then
        # The launcher is the session bus's wrapper; the clock is its child.
        pid=
        for _ in $(seq 50); do
            pid=$(pgrep -P "$launcher_pid" -x gnome-clocks || true)
            [[ -n $pid ]] && break
            sleep 0.1
        done
        [[ -n $pid ]] || { echo "gnome-clocks: no process under $launcher_pid" >&2; return 1; }
    fi
}

# Stops the candidate by its pid (the probe reaps it), then the launcher and the probe.
candidate_stop() {
    local p _
    for p in $pid $launcher_pid; do
        kill "$p" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$p" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$p" 2>/dev/null || true
    done
    if [[ -n $probe_pid ]]; then
        kill "$probe_pid" 2>/dev/null || true
        wait "$probe_pid" 2>/dev/null || true
    fi
    probe_pid= launcher_pid= pid=
}
