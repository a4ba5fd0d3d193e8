"""Which stages there are and how each is played: the stage table, and the scene files.

The table (stages.json) holds one row a stage: the kinds of action it takes (the first is
the main one, whose parameter the report charts) and the screen area the finger works in
(the drawing panel, the joystick's part of the screen, the surfaces). A row may list known
strandings, each a play's seed and why it strands: they are reported as known and do not
fail the gate, until the stage is mended and the entry goes. What the driver
watches to tell whether a stage still answers the finger comes from the scene file: every
node there, or in the templates it copies, that carries a rigid body. A stage without a row
is played with every kind of action over the lower screen, and the report says so.
"""

import json
import math
import os

import plays

DEFAULT_ROW = {"kinds": ["tap", "drag", "hold", "stroke"], "area": [100, 150, 980, 1300], "ends": True, "known": {}}


def load_table(path):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    areas = table.get("areas", {})
    rows = {}
    for row in table["stages"]:
        scene = row["scene"]
        area = row.get("area")
        area = areas[area] if isinstance(area, str) else area
        kinds = row.get("kinds", [])
        bad = [k for k in kinds if k not in plays.KINDS]
        if not kinds or bad or not area or len(area) != 4 or area[0] >= area[2] or area[1] >= area[3]:
            raise ValueError(f"{path}: the row of '{scene}' needs kinds of {list(plays.KINDS)} and an area "
                             f"[x0, y0, x1, y1]; it has kinds {kinds} and area {area}")
        known = {}
        for entry in row.get("known", []):
            if not isinstance(entry.get("seed"), int) or not entry.get("why"):
                raise ValueError(f"{path}: a known stranding of '{scene}' needs a \"seed\" and a \"why\": {entry}")
            known[entry["seed"]] = entry["why"]
        rows[scene] = {"kinds": kinds, "area": area, "ends": row.get("ends", True), "watch": row.get("watch"),
                       "note": row.get("note", ""), "known": known}
    return rows


def _nodes(nodes):
    for node in nodes:
        yield node
        yield from _nodes(node.get("children", []))


def body_names(assets, scene):
    """The names of the nodes with a rigid body in the scene file and the templates it
    copies, in file order, once each (the trace follows the first node of a name)."""
    names, seen_templates = [], set()

    def visit(path):
        with open(path, encoding="utf-8") as f:
            nodes = json.load(f).get("nodes", [])
        for node in _nodes(nodes):
            template = node.get("template")
            if template and template not in seen_templates:
                seen_templates.add(template)
                resource = os.path.join(assets, "resources", template + ".json")
                if os.path.exists(resource):
                    visit(resource)
            name = node.get("name", "")
            has_body = any(c.get("type") == "RigidBody" for c in node.get("components", []))
            if has_body and name and "," not in name and name not in names:
                names.append(name)

    visit(os.path.join(assets, "scenes", scene + ".json"))
    return names


SOLIDS = {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "RigidBody"}
LEVEL_MARGIN = 30.0  # world units around the level's pieces that still count as the level


def level_box(assets, scene):
    """The world box the stage's solid pieces (and copied templates) lie in, widened by
    LEVEL_MARGIN: a body far outside it is lost in the void, whatever the finger does to
    it. Rotations are left out; the margin covers what they would add."""
    with open(os.path.join(assets, "scenes", scene + ".json"), encoding="utf-8") as f:
        nodes = json.load(f).get("nodes", [])
    lo, hi = [math.inf] * 3, [-math.inf] * 3

    def visit(node, origin, parent_scale):
        pos = node.get("position", [0.0, 0.0, 0.0])
        scale = node.get("scale", [1.0, 1.0, 1.0])
        here = [o + p * s for o, p, s in zip(origin, pos, parent_scale)]
        world_scale = [abs(a * b) for a, b in zip(parent_scale, scale)]
        components = node.get("components", [])
        if node.get("template") or any(c.get("type") in SOLIDS for c in components):
            # A collider's own size (or diameter) in the node's units; a unit cube otherwise.
            sizes = [c["size"] for c in components if isinstance(c.get("size"), list) and len(c["size"]) == 3]
            sizes += [[2.0 * c["radius"]] * 3 for c in components if isinstance(c.get("radius"), (int, float))]
            for i in range(3):
                half = 0.5 * world_scale[i] * max([1.0] + [size[i] for size in sizes])
                lo[i], hi[i] = min(lo[i], here[i] - half), max(hi[i], here[i] + half)
        for child in node.get("children", []):
            visit(child, here, world_scale)

    for node in nodes:
        visit(node, [0.0, 0.0, 0.0], [1.0, 1.0, 1.0])
    if lo[0] == math.inf:
        return None
    return [v - LEVEL_MARGIN for v in lo], [v + LEVEL_MARGIN for v in hi]


def row_for(rows, assets, scene):
    """The stage's row with its watch list and level box filled in; the default row when
    it has none."""
    row = dict(rows.get(scene) or dict(DEFAULT_ROW, note="no row in the stage table: every kind of action"))
    if not row.get("watch"):
        row["watch"] = body_names(assets, scene) or ["Player"]
    row["level"] = level_box(assets, scene)
    return row
