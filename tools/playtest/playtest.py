#!/usr/bin/python3
"""Plays every stage of ragtap by machine and reports how the plays end.

    tools/playtest/playtest.py --binary build/release/ragtap [--plays 200] [--jobs N]
        [--out build/playtest] [--stages a,b] [--short] [--gate]

For each stage (every scene the game lists but the menu) it makes seeded plays of the kinds
of action the stage takes (stages.json), plays them headless in parallel, one data folder
each, and decides how each ended: clear, each kind of failure, no end while the player
could still act, or stranded. It prints the table and writes the report
(OUT/report.html) with a chart a stage and the scripts of the stranded plays. --short plays
20 a stage and exits 1 when a play stranded or failed to run, or a stage's clearing script
(tests/playthrough/SCENE.clear.input, played on every run) no longer clears.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import outcome as oc  # noqa: E402
import plays  # noqa: E402
import report  # noqa: E402
import runner  # noqa: E402
import stages  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--binary", required=True, help="the ragtap executable to play")
    p.add_argument("--plays", type=int, help="plays a stage (default 200; 20 with --short)")
    p.add_argument("--short", action="store_true", help="20 plays a stage, and --gate")
    p.add_argument("--gate", action="store_true", help="exit 1 on a stranded play, a run that failed, or a "
                                                       "clearing script that no longer clears")
    p.add_argument("--jobs", type=int, default=os.cpu_count(), help="plays at once (default: every core)")
    p.add_argument("--out", default=os.path.join(REPO, "build", "playtest"), help="where the report goes")
    p.add_argument("--table", default=os.path.join(REPO, "tools", "playtest", "stages.json"))
    p.add_argument("--stages", default="", help="comma-separated scenes (default: every stage)")
    p.add_argument("--seed", type=int, default=1, help="the first play's seed; plays take the seeds after it")
    p.add_argument("--assets", default=os.environ.get("RAGTAP_ASSETS", ""),
                   help="the assets folder the game plays (default: the game's own)")
    p.add_argument("--clear-scripts", default=os.path.join(REPO, "tests", "playthrough"),
                   help="the folder of SCENE.clear.input scripts ('' for none)")
    args = p.parse_args(argv)
    if args.plays is None:
        args.plays = 20 if args.short else 200
    args.gate = args.gate or args.short
    if args.plays < 1 or args.jobs < 1:
        p.error("--plays and --jobs take a number >= 1")
    return args


def stage_names(game, wanted):
    listed = subprocess.run([game.binary, "--list-scenes"], env=game.env(), capture_output=True, text=True,
                            check=True).stdout.split()
    names = [s for s in listed if s != "menu"]
    if not wanted:
        return names
    missing = [s for s in wanted if s not in listed]
    if missing:
        raise SystemExit(f"playtest: no scene {', '.join(missing)} in the game")
    return wanted


@dataclass
class Run:
    summaries: list  # report.StageSummary, in the game's order of scenes
    faults: list  # one line per stranded play, failed run or clearing script that no longer clears
    notes: list  # known strandings, and known ones that no longer strand
    meta: str
    report: str  # the report's path


def play_all(args):
    """Plays every stage as `args` say, writes the report and returns what it found."""
    game = runner.Game(os.path.abspath(args.binary), os.path.abspath(args.assets) if args.assets else "")
    assets = game.assets or os.path.join(REPO, "assets")
    rows = stages.load_table(args.table)
    names = stage_names(game, [s for s in args.stages.split(",") if s])

    # Every game runs in a scratch folder of its own: the paths it is given must not be relative.
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix="run-", dir=out)
    scripts_dir, scratch_dir = os.path.join(run_dir, "scripts"), os.path.join(run_dir, "scratch")
    os.makedirs(scripts_dir)
    os.makedirs(scratch_dir)

    summaries = {s: report.StageSummary(s, stages.row_for(rows, assets, s)) for s in names}
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        work = []
        for s in names:
            row = summaries[s].row
            for seed in range(args.seed, args.seed + args.plays):
                play = plays.make_play(s, row, seed)
                work.append(pool.submit(runner.judge, game, play, row, scripts_dir, scratch_dir))
        checks = []
        if args.clear_scripts:
            for s in names:
                script = os.path.abspath(os.path.join(args.clear_scripts, f"{s}.clear.input"))
                if os.path.exists(script):
                    checks.append(pool.submit(runner.check_clear_script, game, s, script, scratch_dir))
        for done in work:
            judged = done.result()
            summaries[judged.play.stage].judged.append(judged)
        for done in checks:
            check = done.result()
            summaries[check.stage].clear_script = check
    wall = time.monotonic() - started
    try:
        os.rmdir(scratch_dir)  # only when no play left its runs for a look
    except OSError:
        pass

    ordered = [summaries[s] for s in names]
    total = sum(len(s.judged) for s in ordered)
    meta = (f"{total} plays of {len(ordered)} stages ({args.plays} a stage, seeds {args.seed} to "
            f"{args.seed + args.plays - 1}) in {wall:.1f} s on {args.jobs} jobs, {total / wall:.1f} plays a second; "
            f"binary {game.binary}; scripts in {scripts_dir}")
    report_path = os.path.join(out, "report.html")
    report.write_report(ordered, meta, report_path)
    faults, notes = [], []
    for s in ordered:
        known = s.row["known"]
        for j in s.stranded():
            line = f"{s.stage}: {j.outcome.end}: {j.outcome.note}; replay {j.script}"
            if j.outcome.end == oc.STRANDED and j.play.seed in known:
                notes.append(f"known stranding ({known[j.play.seed]}): {line}")
            else:
                faults.append(line)
        stranded_seeds = {j.play.seed for j in s.judged if j.outcome.end == oc.STRANDED}
        played = {j.play.seed for j in s.judged}
        for seed in sorted(set(known) & played - stranded_seeds):
            notes.append(f"{s.stage}: seed {seed} no longer strands; drop it from the known strandings of {args.table}")
        if s.clear_script is not None and not s.clear_script.cleared:
            faults.append(f"{s.stage}: the clearing script {s.clear_script.script}: {s.clear_script.note}")
    return Run(ordered, faults, notes, meta, report_path)


def main(argv):
    args = parse_args(argv)
    run = play_all(args)
    print(report.text_table(run.summaries))
    print()
    print(run.meta)
    print(f"report: {run.report}")
    for s in run.summaries:
        if s.row["ends"] and s.share(oc.CLEAR) == 0:
            print(f"note: no play of {s.stage} cleared it (reported, not a fault)")
    for line in run.notes + run.faults:
        print(line)
    return 1 if args.gate and run.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
