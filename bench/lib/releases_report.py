"""The releases side by side: the same figures of full runs on two Debian releases (two Qt
versions), as Markdown lines for the main report.

A run on another release keeps its data and its own report in a folder of the main run's
(bench/run.sh --out docs/releases/debian-13), with benchmarks-release.txt saying where it ran. Each
figure is given for both, with the later release's over the earlier's, and whether that moved by
more than the runs' own noise. Only the standard library, so that it can be folded into the main
report.
"""

from judging import ReportError, verdict

# Two full runs of the same release differ by up to about 15 % in a CPU figure (the ratios between
# programs of one run read to within about 0.2); a release's figure that moves further than this
# is called a change.
NOISE = 0.15


def read_release(path):
    """Return {"system": ..., "qt": ...} from a run's benchmarks-release.txt."""
    release = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        key, _, value = line.partition(" ")
        if key not in ("system", "qt") or not value:
            raise ReportError(f"{path}:{number}: expected 'system TEXT' or 'qt VERSION', got '{line}'")
        release[key] = value
    if set(release) != {"system", "qt"}:
        raise ReportError(f"{path}: names no system or no Qt version")
    return release


def change(earlier, later):
    """Return the later figure over the earlier, and whether that is a change, as two cells."""
    if earlier is None or later is None or float(earlier) == 0:
        return "-", "not measured on both"
    moved = float(later) / float(earlier)
    if abs(moved - 1) <= NOISE:
        return f"{moved:.2f}", "same"
    return f"{moved:.2f}", "dearer" if moved > 1 else "cheaper"


def section(runs, rows, goals):
    """Return the section's lines.

    RUNS is a list of release dicts, earliest first, each as read_release returns it. ROWS is a
    list of (figure's words, [value per run, text or None]); GOALS of (goal's words, limit,
    [ratio per run]). A figure whose value is None in every run is left out."""
    if len(runs) < 2:
        return []
    names = [f"{run['system']}, Qt {run['qt']}" for run in runs]
    lines = [
        "## Qt 6.4 and Qt 6.8 side by side" if [r["qt"][:3] for r in runs] == ["6.4", "6.8"]
        else "## The releases side by side",
        "",
        "The same full run on each release, on the same kind of machine. Each figure is a median"
        " over its run's rounds, or its sessions' lane; the last columns give the later release's"
        f" figure over the earlier's and call it a change where it moved by more than"
        f" {NOISE * 100:.0f} %, the runs' own noise.",
        "",
        "| figure | " + " | ".join(names) + " | later / earlier | |",
        "|---|" + "---|" * len(names) + "---|---|",
    ]
    for words, values in rows:
        if all(value is None for value in values):
            continue
        cells = " | ".join("-" if value is None else value for value in values)
        lines.append(f"| {words} | {cells} | " + " | ".join(change(values[0], values[-1])) + " |")
    lines += ["", "Each goal on each release, a ratio between programs of the same run:", ""]
    lines += ["| goal | " + " | ".join(names) + " |", "|---|" + "---|" * len(names)]
    for words, limit, ratios in goals:
        cells = " | ".join(
            verdict(None if ratio is None else float(ratio), limit, "{:.2f}") for ratio in ratios
        )
        lines.append(f"| {words} (<= {limit:g}) | {cells} |")
    return lines + [""]
