"""The play-test report: one table row a stage, printed and as HTML, with a chart a stage
of its plays' ends over their main parameter and links to the script of every play that
stranded or failed to run."""

import html
import os
import statistics
from collections import Counter
from dataclasses import dataclass, field

import outcome as oc
import plays

# Where each end goes in tables and charts, and its colour.
COLOURS = {oc.CLEAR: "#3a9d4f", oc.OPEN: "#9aa5b1", oc.PLAYGROUND: "#c9d1d9", oc.STRANDED: "#6a1b9a",
           oc.ERROR: "#111111"}
FAIL_COLOURS = ["#d9534f", "#f0ad4e", "#a94442", "#e67e22", "#c0392b"]
BINS = 12


@dataclass
class StageSummary:
    stage: str
    row: dict
    judged: list = field(default_factory=list)
    clear_script: object = None  # runner.ScriptCheck, or None when the stage has no script

    @property
    def counts(self):
        return Counter(j.outcome.label for j in self.judged)

    def fail_kinds(self):
        return sorted({j.outcome.kind for j in self.judged if j.outcome.end == oc.FAIL})

    def labels(self):
        """The ends that occurred, in the report's order."""
        order = [oc.CLEAR] + [oc.fail_label(k) for k in self.fail_kinds()] + [oc.OPEN, oc.PLAYGROUND, oc.STRANDED,
                                                                               oc.ERROR]
        counts = self.counts
        return [label for label in order if counts[label]]

    def colour(self, label):
        fails = [oc.fail_label(k) for k in self.fail_kinds()]
        if label in fails:
            return FAIL_COLOURS[fails.index(label) % len(FAIL_COLOURS)]
        return COLOURS[label]

    def share(self, *ends):
        n = len(self.judged)
        return sum(1 for j in self.judged if j.outcome.end in ends) / n if n else 0.0

    def end_times(self):
        """Seconds of game from the stage's start to the end, over the plays that ended."""
        return [j.outcome.step / plays.STEPS_PER_SECOND for j in self.judged
                if j.outcome.end in (oc.CLEAR, oc.FAIL)]

    def time_text(self):
        times = self.end_times()
        if not times:
            return "-", "-"
        if len(times) == 1:
            return f"{times[0]:.1f}", "-"
        deciles = statistics.quantiles(times, n=10, method="inclusive")
        return f"{statistics.median(times):.1f}", f"{deciles[0]:.1f}-{deciles[-1]:.1f}"

    def stranded(self):
        return [j for j in self.judged if j.outcome.end in (oc.STRANDED, oc.ERROR)]

    def failed_text(self):
        counts, n = self.counts, len(self.judged)
        kinds = self.fail_kinds()
        if not kinds:
            return "0%"
        if kinds == [""]:
            return percent(self.share(oc.FAIL))
        parts = ", ".join(f"{k or 'other'} {percent(counts[oc.fail_label(k)] / n)}" for k in kinds)
        return f"{percent(self.share(oc.FAIL))} ({parts})"


COLUMNS = ["stage", "plays", "clear", "failed (by kind)", "no end, could act", "stranded", "error",
           "end s (median)", "spread s (p10-p90)", "clearing script"]


def percent(share):
    """Whole percents, but a share that is there never reads as none."""
    return "<1%" if 0 < share < 0.01 else f"{100 * share:.0f}%"


def table_rows(summaries):
    rows = []
    for s in summaries:
        median, spread = s.time_text()
        script = "-" if s.clear_script is None else ("clears" if s.clear_script.cleared else "NO LONGER CLEARS")
        open_share = s.share(oc.OPEN) + s.share(oc.PLAYGROUND)
        rows.append([s.stage, str(len(s.judged)), percent(s.share(oc.CLEAR)), s.failed_text(), percent(open_share),
                     percent(s.share(oc.STRANDED)), percent(s.share(oc.ERROR)), median, spread, script])
    return rows


def text_table(summaries):
    rows = [COLUMNS] + table_rows(summaries)
    widths = [max(len(r[i]) for r in rows) for i in range(len(COLUMNS))]
    lines = ["  ".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip() for r in rows]
    lines.insert(1, "  ".join("-" * w for w in widths))
    return "\n".join(lines)


def _bin_of(value, lo, hi):
    return min(BINS - 1, max(0, int((value - lo) / (hi - lo) * BINS)))


def chart_svg(summary):
    """A stacked bar a bin of the main parameter: how many plays in it ended which way."""
    kind = summary.row["kinds"][0]
    name, unit = plays.MAIN_PARAMETER[kind]
    lo, hi = plays.MAIN_RANGE[kind]
    labels = summary.labels()
    bins = [Counter() for _ in range(BINS)]
    for j in summary.judged:
        bins[_bin_of(j.play.param, lo, hi)][j.outcome.label] += 1
    top = max([sum(b.values()) for b in bins] + [1])
    width, height, left, right, above, below = 640, 260, 48, 170, 16, 44
    plot_w, plot_h = width - left - right, height - above - below
    bar_w = plot_w / BINS
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="sans-serif" font-size="11">',
           f'<rect x="{left}" y="{above}" width="{plot_w}" height="{plot_h}" fill="#fafafa" stroke="#ccc"/>']
    for i, b in enumerate(bins):
        y = above + plot_h
        for label in labels:
            n = b[label]
            if not n:
                continue
            h = plot_h * n / top
            y -= h
            out.append(f'<rect x="{left + i * bar_w + 1:.1f}" y="{y:.1f}" width="{bar_w - 2:.1f}" height="{h:.1f}" '
                       f'fill="{summary.colour(label)}"><title>{html.escape(label)}: {n}</title></rect>')
    for i in range(0, BINS + 1, 3):
        x = left + i * bar_w
        value = lo + (hi - lo) * i / BINS
        tick = f"{value:.0f}" if hi - lo >= 20 else f"{value:.2f}"
        out.append(f'<text x="{x:.1f}" y="{above + plot_h + 14}" text-anchor="middle">{tick}</text>')
    out.append(f'<text x="{left + plot_w / 2}" y="{height - 8}" text-anchor="middle">{html.escape(name)} ({unit})</text>')
    for n in sorted({0, top // 2, top}):
        y = above + plot_h - plot_h * n / top
        out.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{n}</text>')
    out.append(f'<text x="12" y="{above + plot_h / 2}" transform="rotate(-90 12 {above + plot_h / 2})" '
               f'text-anchor="middle">plays</text>')
    for k, label in enumerate(labels):
        y = above + 8 + 18 * k
        out.append(f'<rect x="{width - right + 14}" y="{y - 9}" width="12" height="12" fill="{summary.colour(label)}"/>')
        out.append(f'<text x="{width - right + 32}" y="{y + 1}">{html.escape(label)} ({summary.counts[label]})</text>')
    out.append("</svg>")
    return "\n".join(out)


STYLE = """
body { font-family: sans-serif; margin: 24px; color: #222; }
table { border-collapse: collapse; margin: 12px 0; }
th, td { border: 1px solid #ccc; padding: 4px 8px; text-align: right; }
details td { text-align: left; font-size: 12px; }
th:first-child, td:first-child { text-align: left; }
th { background: #eee; }
td.bad { background: #f3d9fa; font-weight: bold; }
section { margin-top: 28px; }
code { background: #f2f2f2; padding: 1px 4px; }
.note { color: #555; }
"""


def html_report(summaries, meta, report_path):
    """The whole page; links to scripts are relative to where the page is written."""
    here = os.path.dirname(os.path.abspath(report_path))
    esc = html.escape
    out = ["<!DOCTYPE html>", "<html><head><meta charset='utf-8'><title>ragtap play-test</title>",
           f"<style>{STYLE}</style></head><body>", "<h1>ragtap play-test</h1>",
           f"<p class='note'>{esc(meta)}</p>",
           "<p class='note'>Stranded: no end within 60 s of game after the last input, and nothing the finger "
           "does then changes the stage (or it ended by itself only later, or never reloaded). No end, could act: "
           "the stage waits for the player, and still answers the finger.</p>",
           "<table><tr>" + "".join(f"<th>{esc(c)}</th>" for c in COLUMNS) + "</tr>"]
    for s, cells in zip(summaries, table_rows(summaries)):
        tds = []
        for c, cell in zip(COLUMNS, cells):
            bad = (c == "stranded" and s.share(oc.STRANDED)) or (c == "error" and s.share(oc.ERROR)) or \
                  (c == "clearing script" and s.clear_script is not None and not s.clear_script.cleared)
            text = f"<a href='#{esc(s.stage)}'>{esc(cell)}</a>" if c == "stage" else esc(cell)
            tds.append(f"<td class='bad'>{text}</td>" if bad else f"<td>{text}</td>")
        out.append("<tr>" + "".join(tds) + "</tr>")
    out.append("</table>")
    for s in summaries:
        out.append(f"<section id='{esc(s.stage)}'><h2>{esc(s.stage)}</h2>")
        kinds = ", ".join(s.row["kinds"])
        out.append(f"<p class='note'>Plays of {esc(kinds)} over the area {esc(str(s.row['area']))}"
                   f"{'; ' + esc(s.row['note']) if s.row.get('note') else ''}.</p>")
        out.append(chart_svg(s))
        if s.clear_script is not None:
            out.append(f"<p>Clearing script <code>{esc(os.path.relpath(s.clear_script.script, here))}</code>: "
                       f"{esc(s.clear_script.note)}</p>")
        stuck = s.stranded()
        if stuck:
            out.append("<p>Plays to look at (replay with <code>ragtap --headless --input FILE</code> and the "
                       "options of the script's first line):</p><ul>")
            for j in stuck:
                link = os.path.relpath(j.script, here)
                known = s.row["known"].get(j.play.seed) if j.outcome.end == oc.STRANDED else None
                mark = f" (known: {esc(known)})" if known else ""
                out.append(f"<li><a href='{esc(link)}'>{esc(os.path.basename(j.script))}</a>: "
                           f"<b>{esc(j.outcome.end)}</b>{mark}, {esc(j.outcome.note)}<br>"
                           f"<span class='note'>{esc(j.play.describe())}</span></li>")
            out.append("</ul>")
        out.append(_plays_table(s, here))
        out.append("</section>")
    out.append("</body></html>")
    return "\n".join(out) + "\n"


def _plays_table(summary, here):
    esc = html.escape
    name, unit = plays.MAIN_PARAMETER[summary.row["kinds"][0]]
    rows = [f"<details><summary>All {len(summary.judged)} plays</summary><table>",
            f"<tr><th>script</th><th>{esc(name)} ({unit})</th><th>end</th><th>at step (s)</th><th>note</th>"
            "<th>play</th></tr>"]
    for j in sorted(summary.judged, key=lambda j: j.play.seed):
        step = j.outcome.step
        at = "-" if step is None else f"{step} ({step / plays.STEPS_PER_SECOND:.1f})"
        rows.append(f"<tr><td><a href='{esc(os.path.relpath(j.script, here))}'>{esc(os.path.basename(j.script))}</a>"
                    f"</td><td>{j.play.param:.2f}</td><td>{esc(j.outcome.label)}</td><td>{at}</td>"
                    f"<td>{esc(j.outcome.note)}</td><td class='note'>{esc(j.play.describe())}</td></tr>")
    rows.append("</table></details>")
    return "\n".join(rows)


def write_report(summaries, meta, report_path):
    tmp = report_path + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(html_report(summaries, meta, report_path))
    os.replace(tmp, report_path)
