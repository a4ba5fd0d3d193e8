"""Plays a play through the game's headless command line and decides how it ended.

A play runs as briefly as its end allows, and again only when that is not enough:
1. to 10 s past its last input: most plays end and reload by then (a playground's plays
   stop here);
2. to 60 s past its last input and the probe's time beyond, with a trace of the stage's
   watch list: an end within the 60 s, followed by the reload, is the play's end;
3. otherwise once more with the probe (plays.probe_events), 60 s after the last input, or
   earlier when the stage ends by itself soon after that, so that the probe has time to
   act: if the probe ends the stage in another way, or moves or turns a watched body
   (outcome.largest_difference), the stage still answers the finger ("no end, could act");
   if nothing changes, the play is stranded.
The game is deterministic for one seed and script, so the runs agree up to where their
input differs.
"""

import math
import os
import shutil
import subprocess
from dataclasses import dataclass

import outcome as oc
import plays

SHORT_TAIL_S = 10
STRAND_S = 60
PROBE_SETTLE_S = 8  # how long the runs go on after the probe's last input
FRAME_TIMEOUT_S = 0.02  # wall seconds a frame may take at worst (a debug build of a busy stage)


def to_step(frame):
    return frame * plays.STEPS_PER_SECOND // plays.FPS


@dataclass
class Game:
    """The game binary and what every run of it shares."""
    binary: str
    assets: str = ""  # RAGTAP_ASSETS for the runs; "" for the game's own

    def env(self):
        env = dict(os.environ)
        if self.assets:
            env["RAGTAP_ASSETS"] = self.assets
        return env

    def run(self, stage, seed, frames, script, folder, watch=()):
        """One headless run with its own data folder, log and trace in `folder`.
        Returns (error text or "", the log's text, the trace's path or "")."""
        os.makedirs(folder)
        log, trace = os.path.join(folder, "log.txt"), os.path.join(folder, "trace.jsonl")
        args = [self.binary, "--headless", "--quiet", "--scene", stage, "--seed", str(seed), "--frames", str(frames),
                "--input", script, "--data-dir", os.path.join(folder, "data"), "--log", log]
        if watch:
            args += ["--trace", trace, "--watch", ",".join(watch)]
        try:
            done = subprocess.run(args, cwd=folder, env=self.env(), capture_output=True, text=True,
                                  timeout=30 + frames * FRAME_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            return f"timed out after {frames} frames", "", ""
        if done.returncode != 0:
            lines = (done.stderr or done.stdout).strip().splitlines()
            return f"exit status {done.returncode}: {lines[-1] if lines else 'no message'}", "", ""
        with open(log, encoding="utf-8") as f:
            return "", f.read(), trace if watch else ""


@dataclass
class Judged:
    play: object
    outcome: oc.Outcome
    script: str  # the input script that replays the play


def _write(path, text):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def judge(game, play, row, scripts_dir, scratch_dir):
    """Plays `play` of the stage `row` describes and returns how it ended. The play's
    script stays in `scripts_dir`; its runs' files go to a folder of `scratch_dir`, kept
    only for a stranded or failed run."""
    last = play.last_frame
    strand_frame = last + STRAND_S * plays.FPS
    horizon = strand_frame + probe_frames(row, play.seed) + PROBE_SETTLE_S * plays.FPS
    script = os.path.join(scripts_dir, f"{play.stage}-{play.seed}.input")
    _write(script, plays.script_text(play, horizon))
    scratch = os.path.join(scratch_dir, f"{play.stage}-{play.seed}")
    result = _judge_runs(game, play, row, script, scratch, horizon)
    if result.end in (oc.STRANDED, oc.ERROR):
        result.note += f" (runs in {scratch})"
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return Judged(play, result, script)


def probe_frames(row, seed):
    return plays.probe_events(row, 0, seed)[-1][0]


def _judge_runs(game, play, row, script, scratch, horizon):
    stage, seed, last = play.stage, play.seed, play.last_frame
    strand_frame = last + STRAND_S * plays.FPS
    error, log, _ = game.run(stage, seed, last + SHORT_TAIL_S * plays.FPS, script, os.path.join(scratch, "short"))
    if error:
        return oc.Outcome(oc.ERROR, note=error)
    life = oc.read_first_life(log, stage)
    if life.left_for:
        return oc.Outcome(oc.ERROR, note=f"the play left the stage for '{life.left_for}'")
    if life.ended and life.reloaded is not None:
        return oc.outcome_of(life)

    if not row["ends"]:
        return oc.Outcome(oc.PLAYGROUND)
    watch = row["watch"]
    error, log, base_trace = game.run(stage, seed, horizon, script, os.path.join(scratch, "base"), watch)
    if error:
        return oc.Outcome(oc.ERROR, note=error)
    base = oc.read_first_life(log, stage)
    strand_step = to_step(strand_frame)
    if base.ended and base.end_step <= strand_step:
        if base.reloaded is None:
            return oc.Outcome(oc.STRANDED, base.end_step,
                              note=f"{oc.outcome_of(base).label} at step {base.end_step}, but the scene never reloaded")
        return oc.outcome_of(base)
    late, probe_start = "", strand_frame
    if base.ended:
        seconds = (base.end_step - to_step(last)) / plays.STEPS_PER_SECOND
        late = f"ended by itself only {seconds:.1f} s after the last input"
        # Whether the player could still act is asked while there was time to: the probe
        # comes early enough to be played out before that end.
        end_frame = base.end_step * plays.FPS // plays.STEPS_PER_SECOND
        probe_start = max(last + 1, min(strand_frame, end_frame - probe_frames(row, seed) - 2 * plays.FPS))

    # A stage that ends later by itself ends the same way in the probe run unless the
    # probe changed something: only a different end is the probe's.
    probed = os.path.join(scratch, "probe.input")
    _write(probed, plays.script_text(play, horizon, plays.probe_events(row, probe_start, seed)))
    error, log, probe_trace = game.run(stage, seed, horizon, probed, os.path.join(scratch, "probe"), watch)
    if error:
        return oc.Outcome(oc.ERROR, note="with the probe: " + error)
    life = oc.read_first_life(log, stage)
    if life.ended and (life.end_step, life.fail_event, life.cleared) != (base.end_step, base.fail_event, base.cleared):
        return oc.Outcome(oc.OPEN, note=_joined(late, f"the probe ended it ({oc.outcome_of(life).label})"))
    # Up to the base run's own end only: after its reload both runs play a new scene, where
    # the rest of the probe would move things that no longer bear on this play.
    until = base.end_step if base.ended else math.inf
    changed, lost = oc.largest_difference(base_trace, probe_trace, to_step(probe_start), until, row.get("level"))
    if changed:
        return oc.Outcome(oc.OPEN, note=_joined(late, f"the probe {changed}"))
    why = f"the finger only moves {lost}, which has left the level" if lost else "nothing the finger does changes"
    if late:
        return oc.Outcome(oc.STRANDED, base.end_step, note=f"{late}, and {why}")
    return oc.Outcome(oc.STRANDED, note=f"no end, and {why}")


def _joined(*parts):
    return "; ".join(p for p in parts if p)


@dataclass
class ScriptCheck:
    stage: str
    script: str
    cleared: bool
    note: str


ALLOWED_HEADER = {"--frames", "--seed"}


def header_args(script):
    """The options of a play-through script's first line ("# --frames 760 --seed 1")."""
    with open(script, encoding="utf-8") as f:
        first = f.readline().strip()
    words = first.lstrip("#").split()
    if not first.startswith("#") or len(words) % 2:
        raise ValueError(f"{script}: the first line must be '# --frames N --seed N', not '{first}'")
    args = dict(zip(words[0::2], words[1::2]))
    for key, value in args.items():
        if key not in ALLOWED_HEADER or not value.isdigit():
            raise ValueError(f"{script}: '{key} {value}' in the first line; only --frames N and --seed N are taken")
    return args


def check_clear_script(game, stage, script, scratch_dir):
    """Plays a stage's clearing script with the options of its first line; it must clear."""
    try:
        args = header_args(script)
    except ValueError as e:
        return ScriptCheck(stage, script, False, str(e))
    folder = os.path.join(scratch_dir, f"{stage}-clear-script")
    error, log, _ = game.run(stage, int(args.get("--seed", 1)), int(args.get("--frames", 600)), script, folder)
    if error:
        return ScriptCheck(stage, script, False, error)
    life = oc.read_first_life(log, stage)
    if life.cleared is None:
        ended = oc.outcome_of(life).label if life.ended else "no end"
        return ScriptCheck(stage, script, False, f"it no longer clears: {ended} (runs in {folder})")
    shutil.rmtree(folder, ignore_errors=True)
    return ScriptCheck(stage, script, True, f"cleared at step {life.cleared}")
