# The inspector box of one object box ("pack 1 2") in a locked patcher of
# the test build, on its all tab: the column header, a section header with
# its title, and rows striped in "inspector_background" and
# "refbar_stripe2".  Run by run_gui.sh, with its steps.
cat >"$home/inspector.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "pack 1 2", "varname": "target", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [420.0, 320.0, 80.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "tinspectorof", "numinlets": 0, "numoutlets": 0,
          "patching_rect": [420.0, 380.0, 100.0, 22.0]}}], "lines": []}}
PATCHER

open_in_front "$home/inspector.vylpat" inspector
# The box lies at window 54, 78 (right of the 34-pixel left toolbar,
# below the 24-pixel menu bar and the 34-pixel top toolbar), 360 by 120:
# the column header ("Setting", "Value") to y 102, then rows of 24 pixels,
# the first a section header.
wait_until_inked "$window" inspector_shown 56 80 200 20 || fail "no column header in the inspector"
[ "$(inked inspector_shown 56 104 200 20)" -gt 10 ] || fail "no section header under the column header"
# The two rows after the header, 24 pixels each, are in the row colours,
# one after the other; their text leaves the right of the value column.
first=$(pixel inspector_shown 404 138)
second=$(pixel inspector_shown 404 162)
near "$first" "247,247,247" || near "$first" "237,237,237" || fail "the first row is $first, in no row colour"
differs "$first" "$second" 4 || fail "the rows are not striped ($first, $second)"
near "$(pixel inspector_shown 404 186)" "$first" || fail "the third row is not in the first row's colour"
[ "$(inked inspector_shown 56 126 150 72)" -gt 20 ] || fail "no attribute names in the rows"
matches_reference inspector_shown
stop
