# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The label's saving weighed, as Markdown lines for the main report: Velmora as it is against
Velmora with its saving (repainting only the changed characters) set aside, in the same run. Only
the standard library, so that it can be folded into the main report.
"""

import sessions_report

# A saving is kept only where it saves at least this share of a tick's cost, client plus server,
# on some session and size that users run.
SAVING_MIN = 0.2

# The ways a run measures the clock, as scripts/lib/candidate.sh names them.
AS_IT_IS, WITHOUT_IT = "velmora", "velmora-plain"

# What the section weighs: the programs with the words of their columns, the saving as its words,
# the program without it and the program with it, and the section's heading and introduction.
WAYS = (
    ((AS_IT_IS, "as it is"), (WITHOUT_IT, "without it")),
    (("repainting only the changed characters", WITHOUT_IT, AS_IT_IS),),
    "## The label's saving",
    "Velmora measured two ways in the same run (`bench/label`): as it is, QLabel drawing only the"
    " changed characters; and without its saving, QLabel repainting the whole label at each new"
    " caption. CPU in µs per tick, client plus server; the saving's share is what it takes off"
    f" the cost without it. It is kept only where it takes off at least {SAVING_MIN * 100:.0f} %"
    " somewhere users run the clock.",
)


def share(costs, without, with_it):
    """The share of the cost without a saving that the saving takes away, or None."""
    before, after = costs.get(without), costs.get(with_it)
    if before is None or after is None or float(before) <= 0:
        return None
    return 1 - float(after) / float(before)


def section(settings):
    """Return the section's lines, or nothing where the run did not measure the clock with its
    savings set aside.

    SETTINGS is a list of (where, {program: cost per tick in µs, or None}): a session and size."""
    programs, savings, heading, intro = WAYS
    settings = [(where, costs) for where, costs in settings
                if all(costs.get(name) is not None for name, _ in programs)]
    if not settings:
        return []
    lines = [
        heading,
        "",
        intro,
        "",
        "| session and size | " + " | ".join(words for _, words in programs) + " | "
        + " | ".join(f"{words} saves" for words, _, _ in savings) + " |",
        "|---|" + "---|" * len(programs) + "---|" * len(savings),
    ]
    best = {words: (None, None) for words, _, _ in savings}
    for where, costs in settings:
        cells = []
        for words, without, with_it in savings:
            saved = share(costs, without, with_it)
            cells.append("-" if saved is None else f"{saved * 100:.0f} %")
            if saved is not None and (best[words][0] is None or saved > best[words][0]):
                best[words] = (saved, where)
        lines.append(f"| {where} | " + " | ".join(f"{float(costs[name]):.0f}"
                                                  for name, _ in programs)
                     + " | " + " | ".join(cells) + " |")
    lines.append("")
    for words, _, _ in savings:
        saved, where = best[words]
        if saved is not None and saved >= SAVING_MIN:
            lines.append(f"- **{words}: kept**, it saves {saved * 100:.0f} % in {where}.")
        else:
            most = "nothing" if saved is None else f"at most {saved * 100:.0f} % ({where})"
            lines.append(f"- **{words}: below the rule**, it saves {most}.")
    return lines + [""]


def savings_section(run):
    """Return the section that weighs the label's savings, where the run measured them: alone on
    X11 at both sizes, and in each session side by side."""
    names = (AS_IT_IS, WITHOUT_IT)
    settings = [(f"X11 alone, {label}", {name: run.figures.get(name, f"cpu_total_{size}")
                                         for name in names})
                for size, label in (("default", "default size"), ("max", "maximised"))]
    if run.sessions is not None:
        settings += [(f"{title}, side by side", {name: sessions_report.total(run.sessions, lane, name)
                                                 for name in names})
                     for lane, title in sessions_report.LANES]
    return section(settings)
