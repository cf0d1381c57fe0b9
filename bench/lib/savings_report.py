"""The label's two savings weighed: Velmora as it is, without drawing from glyph images (the
changed characters still repainted alone) and with neither, in the same run, as Markdown lines for
the main report. Only the standard library, so that it can be folded into the main report.
"""

# A saving is kept only where it saves at least this share of a tick's cost, client plus server,
# on some session and size that users run.
SAVING_MIN = 0.2

# The three ways the run measures the clock, as bench/lib/candidate.sh names them.
AS_IT_IS, WITHOUT_GLYPH_IMAGES, WITHOUT_EITHER = "velmora", "velmora-changed", "velmora-plain"

# Each saving: its words, the program without it and the program with it.
SAVINGS = (
    ("drawing from glyph images", WITHOUT_GLYPH_IMAGES, AS_IT_IS),
    ("repainting only the changed characters", WITHOUT_EITHER, WITHOUT_GLYPH_IMAGES),
)


def share(costs, without, with_it):
    """The share of the cost without a saving that the saving takes away, or None."""
    before, after = costs.get(without), costs.get(with_it)
    if before is None or after is None or float(before) <= 0:
        return None
    return 1 - float(after) / float(before)


def section(settings):
    """Return the section's lines, or nothing where the run did not measure the three ways.

    SETTINGS is a list of (where, {program: cost per tick in µs, or None}): a session and size."""
    settings = [(where, costs) for where, costs in settings
                if all(costs.get(name) is not None for name in (AS_IT_IS, WITHOUT_GLYPH_IMAGES,
                                                                WITHOUT_EITHER))]
    if not settings:
        return []
    lines = [
        "## The label's savings",
        "",
        "Velmora measured three ways in the same run (`bench/label`): as it is; without drawing"
        " from glyph images, QLabel drawing the changed characters; and with neither, QLabel"
        " repainting the whole label at each new caption. CPU in µs per tick, client plus"
        " server; each saving's share is what it takes off the cost without it. A saving is kept"
        f" only where it takes off at least {SAVING_MIN * 100:.0f} % somewhere users run the"
        " clock.",
        "",
        "| session and size | as it is | without glyph images | without either | "
        + " | ".join(f"{words} saves" for words, _, _ in SAVINGS) + " |",
        "|---|---|---|---|" + "---|" * len(SAVINGS),
    ]
    best = {words: (None, None) for words, _, _ in SAVINGS}
    for where, costs in settings:
        cells = []
        for words, without, with_it in SAVINGS:
            saved = share(costs, without, with_it)
            cells.append("-" if saved is None else f"{saved * 100:.0f} %")
            if saved is not None and (best[words][0] is None or saved > best[words][0]):
                best[words] = (saved, where)
        lines.append(
            f"| {where} | {float(costs[AS_IT_IS]):.0f} | {float(costs[WITHOUT_GLYPH_IMAGES]):.0f}"
            f" | {float(costs[WITHOUT_EITHER]):.0f} | " + " | ".join(cells) + " |")
    lines.append("")
    for words, _, _ in SAVINGS:
        saved, where = best[words]
        if saved is not None and saved >= SAVING_MIN:
            lines.append(f"- **{words}: kept**, it saves {saved * 100:.0f} % in {where}.")
        else:
            most = "nothing" if saved is None else f"at most {saved * 100:.0f} % ({where})"
            lines.append(f"- **{words}: below the rule**, it saves {most}.")
    return lines + [""]
