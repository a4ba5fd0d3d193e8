"""How a play ended, read from the game's log and trace.

Every stage reports its end through the same two log lines ("Stage cleared", "Stage
failed"); the kind of a failure is the analytics event the stage sent in that step
("FailHit_Stage3" is a hit), where it sends one. Only the stage's first life counts: from
its load to the reload that follows its end.
"""

import json
import math
import re
from dataclasses import dataclass

CLEAR = "clear"
FAIL = "fail"
OPEN = "no end, could act"
STRANDED = "stranded"
PLAYGROUND = "no end (stage has none)"
ERROR = "error"

_LINE = re.compile(r"^(\d+) (\w+) (.*)$")
_LOADED = re.compile(r"^scene '([^']*)' loaded$")
_EVENT = re.compile(r"^analytics event (\S+)$")


@dataclass
class Life:
    """The stage's first life, in physics steps (None: it did not happen)."""
    cleared: int = None
    failed: int = None
    fail_event: str = ""  # the analytics event sent in the failure's step, level stripped
    reloaded: int = None
    left_for: str = ""  # a scene other than the stage loaded next (the menu button)

    @property
    def end_step(self):
        return self.cleared if self.cleared is not None else self.failed

    @property
    def ended(self):
        return self.end_step is not None


def fail_kind(event):
    """A short name for a failure from its event: "FailHit_Stage" -> "hit"; "" where the
    event names no kind ("Fail") or the stage sent none."""
    return re.sub(r"^Fail", "", re.sub(r"_Stage$", "", event)).lower()


def read_first_life(log_text, stage):
    life = Life()
    loads = 0
    events_by_step = {}
    for line in log_text.splitlines():
        m = _LINE.match(line)
        if not m:
            continue
        step, text = int(m.group(1)), m.group(3)
        loaded = _LOADED.match(text)
        if loaded:
            loads += 1
            if loads == 2:
                life.reloaded = step
                if loaded.group(1) != stage:
                    life.left_for = loaded.group(1)
                break
            continue
        event = _EVENT.match(text)
        if event:
            events_by_step.setdefault(step, []).append(re.sub(r"-?\d+$", "", event.group(1)))
        elif text == "Stage cleared" and life.cleared is None:
            life.cleared = step
        elif text == "Stage failed" and life.failed is None:
            life.failed = step
            sent = events_by_step.get(step, [])
            life.fail_event = sent[-1] if sent else ""
    return life


@dataclass
class Outcome:
    end: str  # one of CLEAR, FAIL, OPEN, STRANDED, PLAYGROUND, ERROR
    step: int = None  # the physics step of the end, where there was one
    kind: str = ""  # the kind of a failure
    note: str = ""

    @property
    def label(self):
        return fail_label(self.kind) if self.end == FAIL else self.end


def fail_label(kind):
    return f"{FAIL}: {kind}" if kind else FAIL


def outcome_of(life):
    """The outcome of a life that ended and reloaded; a clear outranks an earlier failure."""
    if life.cleared is not None:
        return Outcome(CLEAR, life.cleared)
    return Outcome(FAIL, life.failed, fail_kind(life.fail_event))


def _trace_steps(path, from_step, until_step):
    """The watched objects of every traced step in from_step..until_step, by step."""
    steps = {}
    prefix = re.compile(r'^\{"step":(\d+),')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = prefix.match(line)
            if m and from_step <= int(m.group(1)) <= until_step:
                steps[int(m.group(1))] = json.loads(line)["objects"]
    return steps


# What counts as the finger changing the stage: a watched body put at least this far
# elsewhere, or turned this much. A stroke that brushes a lying ragdoll moves its limbs by
# centimetres and turns its head by a few tens of degrees; that does not give the player
# the stage back, while a vehicle driven or slung again moves by metres.
MOVED_UNITS = 0.5
TURNED_DEGREES = 45.0


def _turn_degrees(q, r):
    dot = min(1.0, abs(sum(x * y for x, y in zip(q, r))))
    return math.degrees(2.0 * math.acos(dot))


def _inside(box, pos):
    return box is None or all(lo <= p <= hi for lo, p, hi in zip(box[0], pos, box[1]))


def largest_difference(base_trace, probe_trace, from_step, until_step=math.inf, level=None):
    """Where the probe run put a watched object furthest from where the base run did, in
    from_step..until_step, as (change, lost). `change` is "" when nowhere past the
    thresholds above, else "moved NAME by up to D units" (or "turned", or "switched" for one
    shown or hidden); it counts only where both runs have the object inside the `level` box
    (min, max), since steering a body that falls for ever does not give the player the stage
    back. `lost` names an object the probe moved only outside that box, or is ""."""
    base = _trace_steps(base_trace, from_step, until_step)
    probe = _trace_steps(probe_trace, from_step, until_step)
    moved, turned, lost = ("", 0.0), ("", 0.0), ""
    for step in sorted(set(base) & set(probe)):
        a, b = base[step], probe[step]
        for name in sorted(set(a) | set(b)):
            if name not in a or name not in b or a[name].get("active") != b[name].get("active"):
                return f"switched {name} on or off at step {step}", ""
            d = math.dist(a[name]["pos"], b[name]["pos"])
            if not (_inside(level, a[name]["pos"]) and _inside(level, b[name]["pos"])):
                lost = lost or (name if d >= MOVED_UNITS else "")
                continue
            t = _turn_degrees(a[name]["rot"], b[name]["rot"])
            moved = max(moved, (name, d), key=lambda m: m[1])
            turned = max(turned, (name, t), key=lambda m: m[1])
    if moved[1] >= MOVED_UNITS:
        return f"moved {moved[0]} by up to {moved[1]:.2f} units", ""
    if turned[1] >= TURNED_DEGREES:
        return f"turned {turned[0]} by up to {turned[1]:.0f} degrees", ""
    return "", lost
