"""Plays of a stage: seeded runs of finger actions, written as the game's input scripts.

A play is a wait, then one action of the stage's main kind (whose main parameter the
report charts the ends over), then a few more actions of any of the stage's kinds. Every
number comes from a generator seeded by the stage's name and the play's seed, so a seed
names one play for good: the same seed writes the same script on every machine.

Screen points are reference pixels (1080 x 1920, origin bottom left), as in the scripts.
"""

import math
import random
from dataclasses import dataclass, field

FPS = 60  # headless frames a second
STEPS_PER_SECOND = 50  # physics steps a second of game time
JOYSTICK_RADIUS = 150.0  # pixels from the press point at which the joystick reads 1

# The parameter each kind's plays are charted over, with its unit.
MAIN_PARAMETER = {
    "stroke": ("stroke length", "px"),
    "drag": ("drag angle", "deg"),
    "tap": ("tap interval", "s"),
    "hold": ("hold time", "s"),
}
# The range each main parameter is drawn from (chart axes use the same).
MAIN_RANGE = {
    "stroke": (20.0, 1600.0),
    "drag": (0.0, 360.0),
    "tap": (0.08, 1.5),
    "hold": (0.1, 6.0),
}
KINDS = tuple(MAIN_PARAMETER)
SCREEN = (0.0, 0.0, 1080.0, 1920.0)


@dataclass
class Play:
    stage: str
    seed: int
    kind: str  # the kind of the first action
    param: float  # the first action's main parameter
    events: list = field(default_factory=list)  # (frame, "down"|"move"|"up", x, y)
    actions: list = field(default_factory=list)  # one short description per action

    @property
    def last_frame(self):
        return self.events[-1][0] if self.events else 0

    def describe(self):
        return "; ".join(self.actions)


class Finger:
    """Writes pointer events frame by frame; keeps the frames going forwards and every
    point inside its area, as a real finger on that part of the screen would stay."""

    def __init__(self, area, frame=0):
        self.area = area
        self.frame = frame
        self.events = []

    @staticmethod
    def clamp(p, box):
        x0, y0, x1, y1 = box
        return (min(max(p[0], x0), x1), min(max(p[1], y0), y1))

    # A press lands in the area; the finger may then pull anywhere on the screen.
    def down(self, p):
        self.events.append((self.frame, "down") + self.clamp(p, self.area))

    def move(self, p):
        self.events.append((self.frame, "move") + self.clamp(p, SCREEN))

    def up(self):
        self.events.append((self.frame, "up", None, None))

    def wait(self, seconds):
        self.frame += max(1, round(seconds * FPS))

    def point(self, rng):
        x0, y0, x1, y1 = self.area
        return (rng.uniform(x0, x1), rng.uniform(y0, y1))


def _log_uniform(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def _tap(finger, rng, interval=None):
    interval = interval if interval is not None else rng.uniform(*MAIN_RANGE["tap"])
    count = rng.randint(1, 25)
    jitter = rng.choice([0.0, 0.0, 0.2, 0.5])
    same_place = rng.random() < 0.5
    p = finger.point(rng)
    for i in range(count):
        if not same_place:
            p = finger.point(rng)
        finger.down(p)
        finger.frame += rng.randint(1, 4)
        finger.up()
        if i + 1 < count:
            finger.wait(max(0.03, interval * (1.0 + rng.uniform(-jitter, jitter))))
    return interval, f"{count} taps every {interval:.2f} s"


def _hold(finger, rng, duration=None):
    duration = duration if duration is not None else _log_uniform(rng, *MAIN_RANGE["hold"])
    finger.down(finger.point(rng))
    finger.wait(duration)
    finger.up()
    return duration, f"hold {duration:.2f} s"


def _drag(finger, rng, angle=None):
    """A joystick drag: press, pull out to an angle and strength, hold, let go. Short holds
    are slings; some drags sweep on to a second angle while held."""
    angle = angle if angle is not None else rng.uniform(*MAIN_RANGE["drag"])
    strength = rng.uniform(0.1, 1.4)  # past 1 the joystick reads its full value
    hold = rng.choice([_log_uniform(rng, 0.03, 0.3), _log_uniform(rng, 0.3, 4.0)])
    ramp = rng.randint(1, 15)
    start = finger.point(rng)
    finger.down(start)

    def pull_to(a, s, frames):
        frames = max(1, frames)
        for i in range(1, frames + 1):
            r = JOYSTICK_RADIUS * s * i / frames
            finger.frame += 1
            finger.move((start[0] + r * math.cos(math.radians(a)), start[1] + r * math.sin(math.radians(a))))

    pull_to(angle, strength, ramp)
    text = f"drag {angle:.0f} deg x{strength:.2f}, hold {hold:.2f} s"
    if rng.random() < 0.25:
        second = angle + rng.uniform(-120, 120)
        finger.wait(hold / 2)
        pull_to(second, strength, ramp)
        finger.wait(hold / 2)
        text += f", sweeping to {second % 360:.0f} deg"
    else:
        finger.wait(hold)
    finger.up()
    return angle, text


def _stroke_shape(rng, shape):
    """Unit-scale points of a stroke shape, in drawing order."""
    if shape == "line":
        return [(t / 20.0, 0.0) for t in range(21)]
    if shape == "arc":
        turn = rng.uniform(0.5, 1.8) * math.pi
        return [(math.cos(turn * t / 24), math.sin(turn * t / 24)) for t in range(25)]
    if shape == "zigzag":
        teeth = rng.randint(2, 7)
        return [(i / (2 * teeth), 0.3 * (i % 2)) for i in range(2 * teeth + 1)]
    if shape == "loop":
        return [(math.cos(2 * math.pi * t / 32), math.sin(2 * math.pi * t / 32)) for t in range(33)]
    # A scribble: a random walk that keeps some of its heading.
    points, heading, p = [(0.0, 0.0)], rng.uniform(0, 2 * math.pi), (0.0, 0.0)
    for _ in range(30):
        heading += rng.uniform(-1.2, 1.2)
        p = (p[0] + 0.05 * math.cos(heading), p[1] + 0.05 * math.sin(heading))
        points.append(p)
    return points


def _polyline_length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def _stroke(finger, rng, length=None):
    """A stroke of a shape, turned, scaled to a length that fits its area, drawn at a speed."""
    length = length if length is not None else rng.uniform(*MAIN_RANGE["stroke"])
    shape = rng.choice(["line", "line", "arc", "zigzag", "loop", "scribble"])
    points = _stroke_shape(rng, shape)
    turn = rng.uniform(0, 2 * math.pi)
    c, s = math.cos(turn), math.sin(turn)
    points = [(x * c - y * s, x * s + y * c) for x, y in points]
    scale = length / max(_polyline_length(points), 1e-6)
    points = [(x * scale, y * scale) for x, y in points]
    # Shrink what would not fit, then place it anywhere it fits.
    x0, y0, x1, y1 = finger.area
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    fit = min(1.0, (x1 - x0) / max(max(xs) - min(xs), 1e-6), (y1 - y0) / max(max(ys) - min(ys), 1e-6))
    points = [(x * fit, y * fit) for x, y in points]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    dx = rng.uniform(x0 - min(xs), max(x0 - min(xs), x1 - max(xs)))
    dy = rng.uniform(y0 - min(ys), max(y0 - min(ys), y1 - max(ys)))
    points = [(x + dx, y + dy) for x, y in points]
    drawn = _polyline_length(points)
    speed = rng.uniform(8.0, 60.0)  # pixels a frame
    finger.down(points[0])
    for a, b in zip(points, points[1:]):
        steps = max(1, round(math.dist(a, b) / speed))
        for i in range(1, steps + 1):
            finger.frame += 1
            finger.move((a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps))
    finger.frame += 1
    finger.up()
    return drawn, f"{shape} stroke {drawn:.0f} px at {speed:.0f} px/frame"


ACTIONS = {"stroke": _stroke, "drag": _drag, "tap": _tap, "hold": _hold}


def make_play(stage, row, seed):
    """One play of `stage` as its table row describes it (kinds, the first one the main)."""
    rng = random.Random(f"{stage}:{seed}")
    finger = Finger(row["area"])
    kinds = row["kinds"]
    # Most plays start soon; some wait first, as a player reading the hint does.
    first_wait = rng.uniform(0.1, 1.5) if rng.random() < 0.7 else rng.uniform(3.0, 10.0)
    finger.wait(first_wait)
    play = Play(stage, seed, kinds[0], 0.0)
    play.actions.append(f"wait {first_wait:.1f} s")
    # The main parameter is drawn evenly over its range, so that the chart's bins fill alike.
    play.param, text = ACTIONS[kinds[0]](finger, rng, rng.uniform(*MAIN_RANGE[kinds[0]]))
    play.actions.append(text)
    for _ in range(rng.choice([0, 0, 1, 2, 3, 5])):
        finger.wait(rng.choice([rng.uniform(0.05, 0.6), rng.uniform(0.6, 3.0)]))
        _, text = ACTIONS[rng.choice(kinds)](finger, rng)
        play.actions.append(text)
    play.events = finger.events
    return play


def probe_events(row, start_frame, seed):
    """What a player left waiting tries: every kind of the stage in a sweep of directions,
    places and lengths, about ten seconds from `start_frame`. Whether any of it changes the
    stage tells a stage that still answers the finger from one that no longer can."""
    rng = random.Random(f"probe:{seed}")
    finger = Finger(row["area"], start_frame)
    x0, y0, x1, y1 = row["area"]
    middle = ((x0 + x1) / 2, (y0 + y1) / 2)
    for kind in row["kinds"]:
        if kind == "drag":
            for i in range(8):
                a = math.radians(45 * i)
                finger.down(middle)
                finger.frame += 2
                finger.move((middle[0] + JOYSTICK_RADIUS * math.cos(a), middle[1] + JOYSTICK_RADIUS * math.sin(a)))
                finger.wait(0.4 if i % 2 else 0.05)
                finger.up()
                finger.wait(0.3)
        elif kind == "tap":
            for _ in range(12):
                finger.down(finger.point(rng))
                finger.frame += 2
                finger.up()
                finger.wait(0.3)
        elif kind == "hold":
            for duration in (0.3, 1.5):
                finger.down(middle)
                finger.wait(duration)
                finger.up()
                finger.wait(0.3)
        elif kind == "stroke":
            for a, b in (((x0, y0), (x1, y1)), ((x0, y1), (x1, y0)), ((x0, middle[1]), (x1, middle[1]))):
                finger.down(a)
                for i in range(1, 31):
                    finger.frame += 1
                    finger.move((a[0] + (b[0] - a[0]) * i / 30, a[1] + (b[1] - a[1]) * i / 30))
                finger.frame += 1
                finger.up()
                finger.wait(0.5)
    return finger.events


def script_lines(events):
    for frame, verb, x, y in events:
        yield f"{frame} {verb}" if verb == "up" else f"{frame} {verb} {x:.1f} {y:.1f}"


def script_text(play, frames, extra_events=()):
    """The play as an input script whose first line holds the rest of its command line."""
    lines = [f"# --scene {play.stage} --seed {play.seed} --frames {frames}",
             f"# {play.kind} play, {MAIN_PARAMETER[play.kind][0]} {play.param:.2f}: {play.describe()}"]
    lines += script_lines(list(play.events) + list(extra_events))
    return "\n".join(lines) + "\n"
