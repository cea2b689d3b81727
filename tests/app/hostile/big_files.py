#!/usr/bin/env python3
"""Writes the hostile patcher files that are too big to keep in the tree:
   long_text.vylpat   a message box whose text is 1 MB,
   deep.vylpat        subpatchers nested 2,000 levels deep,
   far_cord.vylpat    a cord to a box beyond the 32-bit coordinate range,
   wide_box.vylpat    a box 1e9 pixels wide.
Each also holds a loadbang feeding a print, which shows that the rest of
the patcher was made.
   big_files.py FOLDER"""
import json
import os
import sys


def box(ident, text, rect, cls="newobj", **more):
    entry = {"id": ident, "vylclass": cls, "text": text, "patching_rect": rect}
    entry.update(more)
    return {"box": entry}


def cord(source, destination):
    return {"patchline": {"source": [source, 0], "destination": [destination, 0]}}


def printing(boxes, lines, name):
    boxes += [box("obj-lb", "loadbang", [10, 10, 60, 22]), box("obj-pr", "print " + name, [10, 50, 80, 22])]
    lines.append(cord("obj-lb", "obj-pr"))
    return {"patcher": {"rect": [50, 50, 640, 480], "boxes": boxes, "lines": lines}}


def long_text():
    words = " ".join(str(k % 1000) for k in range(300000))[: 1 << 20]
    return printing([box("obj-1", words, [100, 100, 200, 22], cls="message")], [], "long_text")


def deep(levels=2000):
    """Written as text: the JSON writer recurses once per level."""
    head, tail = '{"boxes":[], "lines":[]}', ""
    for level in range(levels):
        head = '{"boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"p level%d",' \
               '"patching_rect":[100,100,80,22],"patcher":' % level + head
        tail += '}}],"lines":[]}'
    outer = json.dumps(printing([], [], "deep"))
    marker = '"boxes": ['
    at = outer.index(marker) + len(marker)
    return outer[:at] + head[len('{"boxes":['):] + tail[: -len('],"lines":[]}')] + "," + outer[at:]


def far_cord():
    boxes = [box("obj-1", "t b", [100, 100, 40, 22]), box("obj-2", "t b", [5.0e9, -5.0e9, 40, 22])]
    return printing(boxes, [cord("obj-1", "obj-2")], "far_cord")


def wide_box():
    return printing([box("obj-1", "t b", [100, 100, 1.0e9, 22])], [], "wide_box")


def main():
    folder = sys.argv[1]
    for name, document in (("long_text", long_text()), ("deep", deep()), ("far_cord", far_cord()),
                           ("wide_box", wide_box())):
        with open(os.path.join(folder, name + ".vylpat"), "w") as f:
            f.write(document if isinstance(document, str) else json.dumps(document))


if __name__ == "__main__":
    main()
