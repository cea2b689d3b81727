# Editing boxes in inspector boxes of the test build: a scripting name
# typed into the value cell of one box's "varname" row, with Return,
# becomes the cell's text, and Undo brings the old one back; one click on
# the check box of two boxes' "hidden" row hides both, and Undo in their
# patcher shows both.  Run by run_gui.sh, with its steps.
cat >"$home/inspector_edits.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 560], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "pack 1 2", "varname": "one", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [420.0, 330.0, 80.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "pack 3 4", "varname": "pair_a", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [520.0, 330.0, 80.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "newobj", "text": "pack 5 6", "varname": "pair_b", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [620.0, 330.0, 80.0, 22.0]}},
 {"box": {"id": "obj-4", "vylclass": "newobj", "text": "tinspectorof one 20 20 varname", "numinlets": 0,
          "numoutlets": 0, "patching_rect": [420.0, 420.0, 200.0, 22.0]}},
 {"box": {"id": "obj-5", "vylclass": "newobj", "text": "tinspectorof pair_ 20 160 hidden", "numinlets": 0,
          "numoutlets": 0, "patching_rect": [420.0, 460.0, 200.0, 22.0]}}], "lines": []}}
PATCHER

# The first inspector lies at window 54, 78 (right of the 34-pixel left
# toolbar, below the 24-pixel menu bar and the 34-pixel top toolbar): its
# column header, the section "Name", then the row of "varname" from y
# 126, its value cell from x 474.  The second at 54, 218: its row of
# "hidden" from y 266, the check box at 483, 278.  The boxes of the pair
# lie at window 554, 388 and 654, 388.
open_in_front "$home/inspector_edits.vylpat" inspector_edits
wait_until_inked "$window" edits_shown 56 80 200 20 || fail "no inspector shown"
shot_until "$window" edits_shown has_ink edits_shown 480 130 60 16 || fail "no scripting name in the value cell"

# One click selects the row (which changes its colours); a double click
# then opens the value cell's editor, and what is typed and Return go to
# the box.  Each later shot of the cell is compared with the selected one.
click "$window" 534 138
xdotool mousemove --window "$window" 814 574
selected() { ! same_region edits_shown selected 54 126 54 126 400 24; }
shot_until "$window" selected selected || fail "one click did not select the row"
sleep 0.5 # past the double-click time
xdotool mousemove --window "$window" 534 138 click --repeat 2 --delay 80 1
sleep 0.5
xdotool type --delay 80 gain
xdotool key Return
xdotool mousemove --window "$window" 814 574
renamed() { ! same_region selected renamed 480 130 480 130 60 16; }
shot_until "$window" renamed renamed || fail "the value cell did not take the new name"
keys "$window" ctrl+z
name_back() { same_region selected name_back 474 126 474 126 100 24; }
shot_until "$window" name_back name_back || fail "Undo did not show the old name in the value cell"
sleep 0.5 # past the double-click time
click "$window" 483 278
xdotool mousemove --window "$window" 814 574
both_hidden() { ! same_region edits_shown hidden 554 388 554 388 80 22 && ! same_region edits_shown hidden 654 388 654 388 80 22; }
shot_until "$window" hidden both_hidden || fail "the pair was not hidden"
same_region edits_shown hidden 454 388 454 388 80 22 || fail "the box outside the pair changed too"
keys "$window" ctrl+z
both_shown() { same_region edits_shown shown_again 554 388 554 388 80 22 && same_region edits_shown shown_again 654 388 654 388 80 22; }
shot_until "$window" shown_again both_shown || fail "Undo did not show the pair again"
abandon # the patcher holds edits: quitting would ask what to do with them
