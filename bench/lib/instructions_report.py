# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""The benchmark report's instructions per tick, counted by callgrind, before and now."""

from formats import millions, prose, quotient
from run_data import per_tick


INSTRUCTIONS_INTRO = """\
Counted by callgrind over {ticks} ticks at each size, all threads of the client; they do not depend
on the machine's load. A full run shows the same times in every run (libfaketime, spans from
10:09:05 and 10:10:05); in this one Velmora's spans began at
{velmora_default} at the default size and {velmora_max} maximised, the floor's at {floor_default} and {floor_max}."""


def instructions_section(now, before, before_note):
    """Return the table of instructions per tick, before and now, at both sizes."""

    def first(name, key):
        """The values of NAME's KEY, one a line, as the report has always listed them."""
        return "\n".join(v for n, k, v in now if n == name and k == key)

    ticks = next((v for _, k, v in now if k == "ticks_default"), "")
    lines = ["## Instructions per tick", ""] + prose(
        INSTRUCTIONS_INTRO, ticks=ticks,
        velmora_default=first("velmora", "shown_default"), velmora_max=first("velmora", "shown_max"),
        floor_default=first("floor", "shown_default"), floor_max=first("floor", "shown_max"))
    if before_note:
        lines.append(f'"Before" is {before_note}.')
    # Velmora without its label's savings and the toolkit's limits, where the run counted them.
    limits = [name for name in ("velmora-plain", "limit", "limit-digit")
              if any(n == name for n, _, _ in now)]
    lines += [
        "",
        "| size | Velmora before | Velmora now | floor before | floor now | Velmora / floor now |"
        + "".join(f" {name} now |" for name in limits)
        + (" Velmora / limit now |" if "limit" in limits else ""),
        "|---|---|---|---|---|---|" + "---|" * (len(limits) + ("limit" in limits)),
    ]
    for size in ("default", "max"):
        label = "default size"
        if size == "max":
            width = [v for n, k, v in now if n == "velmora" and k == "max_width"]
            height = [v for n, k, v in now if n == "velmora" and k == "max_height"]
            label = f"maximised, {(width or [''])[-1]} x {(height or [''])[-1]}"
        vb, vn = per_tick(before, "velmora", size), per_tick(now, "velmora", size)
        fb, fn = per_tick(before, "floor", size), per_tick(now, "floor", size)
        cells = "".join(f" {millions(per_tick(now, name, size))} |" for name in limits)
        if "limit" in limits:
            cells += f" {quotient(vn, per_tick(now, 'limit', size))} |"
        lines.append(f"| {label} | {millions(vb)} | {millions(vn)} | {millions(fb)} |"
                     f" {millions(fn)} | {quotient(vn, fn)} |{cells}")
    scale = quotient(per_tick(now, "velmora", "max"), per_tick(now, "velmora", "default"))
    if before is not None:
        before_scale = quotient(per_tick(before, "velmora", "max"),
                                per_tick(before, "velmora", "default"))
        scale += f" in instructions (before: {before_scale})"
    else:
        scale += " in instructions"
    lines += [
        "",
        f"Velmora maximised / default size: {scale}.",
        "",
        "![Instructions per tick, before and now](images/benchmarks-instructions.png)",
        "",
    ]
    return lines
