#!/usr/bin/python3
"""The play-test driver on stages of its own: one that strands the player (the ball rolls off
a ledge with no fall zone below), one that every play clears (the ball drops onto the goal),
one that waits for the player (a cart driven by the joystick on an endless field), one whose
cart drives off its ledge and falls for ever, and two that end only long after the last
touch. Plays the real game: RAGTAP_BINARY names it."""

import atexit
import contextlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "playtest"))

import outcome as oc  # noqa: E402
import playtest  # noqa: E402
import plays  # noqa: E402
import runner  # noqa: E402

BINARY = os.environ.get("RAGTAP_BINARY", os.path.join(REPO, "build", "debug", "ragtap"))


def driver_args(out, *extra):
    return ["--binary", BINARY, "--assets", os.path.join(HERE, "assets"), "--table", os.path.join(HERE, "stages.json"),
            "--clear-scripts", os.path.join(HERE, "playthrough"), "--out", out, "--jobs", "4", *extra]


def scratch():
    folder = tempfile.mkdtemp(prefix="playtest-", dir=os.environ.get("TEST_TMPDIR"))
    atexit.register(shutil.rmtree, folder, True)
    return folder


class PlayBothStages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = scratch()
        args = playtest.parse_args(driver_args(cls.out, "--stages", "strand,clear,waiting,lost", "--plays", "6", "--short"))
        cls.found = playtest.play_all(args)
        cls.by_stage = {s.stage: s for s in cls.found.summaries}

    def test_every_play_of_the_stage_without_a_fall_zone_is_stranded_and_replays_so(self):
        strand = self.by_stage["strand"]
        self.assertEqual(len(strand.judged), 6)
        self.assertEqual(strand.share(oc.STRANDED), 1.0, [j.outcome for j in strand.judged])
        for j in strand.judged:
            self.assertIn("nothing the finger does", j.outcome.note)
        # The script of a stranded play replays it with the options of its first line.
        script = strand.judged[0].script
        with open(script, encoding="utf-8") as f:
            header = f.readline().split()
        self.assertEqual(header[:5], ["#", "--scene", "strand", "--seed", str(strand.judged[0].play.seed)])
        log = os.path.join(self.out, "replay.log")
        subprocess.run([BINARY, "--headless", "--input", script, *header[1:], "--quiet", "--log", log,
                        "--data-dir", os.path.join(self.out, "replay")],
                       env=dict(os.environ, RAGTAP_ASSETS=os.path.join(HERE, "assets")), check=True,
                       capture_output=True)
        with open(log, encoding="utf-8") as f:
            self.assertFalse(oc.read_first_life(f.read(), "strand").ended)

    def test_every_play_of_the_stage_that_always_clears_clears(self):
        clear = self.by_stage["clear"]
        self.assertEqual(clear.share(oc.CLEAR), 1.0, [j.outcome for j in clear.judged])
        self.assertEqual(clear.time_text()[0], "0.5")  # the drop onto the goal takes 24 steps
        self.assertEqual(clear.failed_text(), "0%")

    def test_a_stage_that_still_answers_the_finger_waits_for_the_player_and_is_not_stranded(self):
        waiting = self.by_stage["waiting"]
        self.assertEqual(waiting.share(oc.OPEN), 1.0, [j.outcome for j in waiting.judged])
        self.assertTrue(all("the probe moved Player" in j.outcome.note for j in waiting.judged))

    def test_a_body_the_joystick_steers_after_it_has_left_the_level_does_not_save_the_player(self):
        # The cart drives off its small ledge and falls for ever; the probe's drags still
        # push it, far below everything the stage is made of.
        lost = self.by_stage["lost"]
        self.assertEqual(lost.share(oc.STRANDED), 1.0, [j.outcome for j in lost.judged])
        self.assertTrue(all("the finger only moves Player, which has left the level" in j.outcome.note
                            for j in lost.judged), [j.outcome.note for j in lost.judged])

    def test_the_faults_are_the_stranded_plays_and_the_clearing_script_that_does_not_clear(self):
        self.assertTrue(self.by_stage["clear"].clear_script.cleared)
        self.assertFalse(self.by_stage["strand"].clear_script.cleared)
        self.assertIn("no longer clears", self.by_stage["strand"].clear_script.note)
        self.assertEqual(len(self.found.faults), 13)
        self.assertTrue(all(f.startswith(("strand: ", "lost: ")) for f in self.found.faults), self.found.faults)

    def test_the_report_has_a_row_and_a_chart_a_stage_and_links_every_stranded_script(self):
        with open(self.found.report, encoding="utf-8") as f:
            page = f.read()
        self.assertEqual(page.count("<svg"), 4)
        links = set(re.findall(r"<a href='([^'#]+)'", page))
        for j in self.by_stage["strand"].judged + self.by_stage["lost"].judged:
            self.assertIn(os.path.relpath(j.script, self.out), links)
        self.assertTrue(all(os.path.exists(os.path.join(self.out, link)) for link in links))


class Gate(unittest.TestCase):
    def exit_status(self, *extra):
        # A relative --out, as `make playtest` gives it: each game runs in a folder of its own.
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            status = playtest.main(driver_args(os.path.relpath(scratch()), "--short", *extra))
        return status, printed.getvalue()

    def test_a_known_stranding_is_reported_but_only_its_own_seed_passes_the_gate(self):
        table = os.path.join(scratch(), "stages.json")
        with open(table, "w", encoding="utf-8") as f:
            json.dump({"stages": [{"scene": "strand", "kinds": ["tap"], "area": [150, 200, 930, 1150],
                                   "known": [{"seed": 1, "why": "the ball rolls off the ledge"},
                                             {"seed": 7, "why": "not played"}]},
                                  {"scene": "clear", "kinds": ["tap"], "area": [150, 200, 930, 1150],
                                   "known": [{"seed": 1, "why": "mended since"}]}]}, f)
        status, printed = self.exit_status("--stages", "strand", "--plays", "2", "--table", table,
                                           "--clear-scripts", "")
        self.assertEqual(status, 1, printed)
        self.assertIn("known stranding (the ball rolls off the ledge): strand: stranded", printed)
        self.assertRegex(printed, r"\nstrand: stranded: .*strand-2\.input")
        self.assertNotIn("seed 7", printed)
        status, printed = self.exit_status("--stages", "strand,clear", "--plays", "1", "--table", table,
                                           "--clear-scripts", "")
        self.assertEqual(status, 0, printed)
        self.assertIn("clear: seed 1 no longer strands", printed)

    def test_a_stranded_play_fails_the_short_run_and_a_clean_stage_passes_it(self):
        status, printed = self.exit_status("--stages", "strand", "--plays", "1")
        self.assertEqual(status, 1)
        self.assertIn("strand: stranded", printed)
        status, printed = self.exit_status("--stages", "clear", "--plays", "3")
        self.assertEqual(status, 0, printed)
        self.assertRegex(printed, r"clear\s+3\s+100%")


class LateEnd(unittest.TestCase):
    """The ball falls from so high that the fall zone fails the stage only 63 s in; a play
    of one tap ends 60.1 s after it, just past the wait."""

    def judge(self, stage):
        play = plays.Play(stage, 1, "tap", 0.0, [(177, "down", 540.0, 800.0), (179, "up", None, None)], ["a tap"])
        row = {"kinds": ["drag"], "area": [150, 200, 930, 1150], "ends": True, "watch": ["Player"]}
        out = scratch()
        os.makedirs(os.path.join(out, "scripts"))
        game = runner.Game(BINARY, os.path.join(HERE, "assets"))
        return runner.judge(game, play, row, os.path.join(out, "scripts"), os.path.join(out, "scratch")).outcome

    def test_nothing_the_finger_does_changes_the_fall_so_the_player_is_stranded(self):
        found = self.judge("late")
        self.assertEqual((found.end, found.step), (oc.STRANDED, 3154), found)
        self.assertIn("ended by itself only 60.1 s after the last input", found.note)

    def test_a_ball_the_joystick_still_drives_is_asked_while_there_is_time_to_act(self):
        # The end comes 0.1 s after the wait: a probe only then could not show the drive
        # before it, and what the probe does after the reload is no longer this play.
        found = self.judge("late_waiting")
        self.assertEqual(found.end, oc.OPEN, found)
        self.assertIn("ended by itself only 60.1 s after the last input; the probe moved Player", found.note)


class FirstLife(unittest.TestCase):
    def test_the_end_of_the_first_life_and_the_kind_of_a_failure(self):
        cases = [
            ("a hit", "0 INFO scene 's' loaded\n90 INFO analytics event FailHit_Stage3\n90 INFO Stage failed\n"
                      "290 INFO scene 's' loaded\n", "fail: hit", 90),
            ("a clear after a failure outranks it",
             "0 INFO scene 's' loaded\n40 INFO analytics event Fail2\n40 INFO Stage failed\n60 INFO Stage cleared\n"
             "130 INFO scene 's' loaded\n", "clear", 60),
            ("an event of an earlier step names no failure",
             "0 INFO scene 's' loaded\n0 INFO analytics event Start1\n70 INFO Stage failed\n", "fail", 70),
            ("the next life does not count",
             "0 INFO scene 's' loaded\n10 INFO Stage failed\n100 INFO scene 's' loaded\n150 INFO Stage cleared\n",
             "fail", 10),
        ]
        for name, log, label, step in cases:
            with self.subTest(name):
                life = oc.read_first_life(log, "s")
                self.assertEqual((oc.outcome_of(life).label, life.end_step), (label, step))
        self.assertEqual(oc.read_first_life("0 INFO scene 's' loaded\n9 INFO scene 'menu' loaded\n", "s").left_for,
                         "menu")


class Plays(unittest.TestCase):
    ROW = {"kinds": ["stroke", "drag", "tap", "hold"], "area": [100, 100, 980, 600]}

    def test_a_seed_names_one_play_and_its_presses_land_in_the_area(self):
        self.assertEqual(plays.make_play("s", self.ROW, 7).events, plays.make_play("s", self.ROW, 7).events)
        self.assertNotEqual(plays.make_play("s", self.ROW, 7).events, plays.make_play("s", self.ROW, 8).events)
        for seed in range(40):
            play = plays.make_play("s", self.ROW, seed)
            frames = [e[0] for e in play.events]
            self.assertEqual(frames, sorted(frames))
            presses = [e[1] for e in play.events if e[1] != "move"]
            self.assertEqual(presses, ["down", "up"] * (len(presses) // 2))  # every press is let go
            for frame, verb, x, y in play.events:
                if verb == "down":
                    self.assertTrue(100 <= x <= 980 and 100 <= y <= 600, (seed, x, y))
            lo, hi = plays.MAIN_RANGE[play.kind]
            self.assertTrue(lo <= play.param <= hi, (seed, play.param))


if __name__ == "__main__":
    unittest.main()
