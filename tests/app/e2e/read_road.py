"""Reads a patcher file the road scenario saved: the tui, the print and the
typed expr box with their texts and rectangles, and both cords."""
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    patcher = json.load(f)["patcher"]
boxes = {b["box"]["id"]: b["box"] for b in patcher["boxes"]}
expected = {
    "obj-1": ("tui", None, [20, 20, 40, 40]),
    # Saved after it was shown: its height is the one its text needs.
    "obj-2": ("newobj", "print", [20, 160, 80, 23]),
    "obj-3": ("newobj", "expr 2+3", [200, 90]),
}
problems = []
for box_id, (vylclass, text, rect) in expected.items():
    box = boxes.get(box_id)
    if box is None:
        problems.append(f"no {box_id}")
        continue
    if box.get("vylclass") != vylclass or box.get("text") != text:
        problems.append(f"{box_id} is {box.get('vylclass')} {box.get('text')!r}")
    at = box.get("patching_rect", [])
    if [round(v) for v in at[: len(rect)]] != rect:
        problems.append(f"{box_id} lies at {at}")
lines = sorted(
    (tuple(l["patchline"]["source"]), tuple(l["patchline"]["destination"])) for l in patcher.get("lines", [])
)
if lines != [(("obj-1", 0), ("obj-3", 0)), (("obj-3", 0), ("obj-2", 0))]:
    problems.append(f"the cords are {lines}")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
