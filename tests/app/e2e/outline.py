"""Prints the outline of a patcher file, for the scenarios to compare: one
line per box, its text (or its class when it has none), the boxes of a
subpatcher indented under their box, then a line per cord,
"cord FROM OUTLET -> TO INLET" with the boxes' texts, sorted (the order of
a document's cords is not what the scenarios look at)."""
import json
import sys


def outline(patcher, depth):
    boxes = [entry["box"] for entry in patcher.get("boxes", [])]
    names = {box["id"]: box.get("text") or box.get("vylclass") for box in boxes}
    for box in boxes:
        print("  " * depth + names[box["id"]])
        if "patcher" in box:
            outline(box["patcher"], depth + 1)
    cords = []
    for entry in patcher.get("lines", []):
        (source, outlet), (destination, inlet) = entry["patchline"]["source"], entry["patchline"]["destination"]
        cords.append(f"cord {names.get(source)} {outlet} -> {names.get(destination)} {inlet}")
    for cord in sorted(cords):
        print("  " * depth + cord)


with open(sys.argv[1], encoding="utf-8") as f:
    outline(json.load(f)["patcher"], 0)
