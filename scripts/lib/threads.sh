# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Sourced by the harness's per-desktop scripts: a process's threads' CPU time and wake-ups, read
# from /proc. schedstat counts nanoseconds where utime and stime count 10 ms ticks; each voluntary
# context switch is one return from a wait.

# threads PID: one line per thread: its id, CPU time in ns, voluntary context switches and its
# name (comm, spaces as "-"). A thread may end between listing and reading; it is left out rather
# than failing the run.
threads() {
    local task cpu wakeups comm
    for task in /proc/"$1"/task/*; do
        { read -r cpu _ <"$task/schedstat" &&
            wakeups=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status") &&
            comm=$(<"$task/comm"); } 2>/dev/null || continue
        echo "${task##*/} $cpu $wakeups ${comm// /-}"
    done
}

# growth BEFORE AFTER: the CPU time (ns) and wake-ups from one listing to another, all threads:
# threads that started meanwhile count from zero; those that ended are lost (a short-lived
# thread's last moments go uncounted, but nothing goes negative).
growth() {
    awk 'NR == FNR { c[$1] = $2; w[$1] = $3; next }
         { dc += $2 - c[$1]; dw += $3 - w[$1] } END { printf "%d %d\n", dc, dw }' "$1" "$2"
}

# growth_by_thread PID BEFORE AFTER: the same, one line per thread: its role, wake-ups and CPU
# time (ns). The roles are those of Qt's threads: "main" (the process's own id), "x-reader" (the
# X event reader), "wayland-events" and "wayland-frames" (the Wayland event threads, which Qt
# starts in that order, both named WaylandEventThread: the first reads for the main thread's
# queue, the second dispatches the frame callbacks itself), "dbus"; any other by its name.
# Threads that share a role (a second thread of an unknown name) are added together.
growth_by_thread() {
    awk -v pid="$1" 'NR == FNR { c[$1] = $2; w[$1] = $3; next }
        {
            role = $4
            if ($1 == pid) role = "main"
            else if ($4 == "QXcbEventQueue") role = "x-reader"
            else if ($4 == "QDBusConnection") role = "dbus"
            else if ($4 ~ /^WaylandEventThr/) role = (wl++ ? "wayland-frames" : "wayland-events")
            dw[role] += $3 - w[$1]; dc[role] += $2 - c[$1]
        }
        END { for (r in dw) print r, dw[r], dc[r] }' "$2" <(sort -n "$3")
}
