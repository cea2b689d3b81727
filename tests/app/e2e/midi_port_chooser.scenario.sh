# The MIDI port chooser: a double-click on a "notein" of a locked patcher
# pops up the menu of the MIDI system's ports (the test build has the
# loopback driver alone) with the object's current port, the loopback's
# first input, under the pointer: the menu is raised by the items above
# it.  Escape leaves it; "All Devices by Channel", the item above, chosen
# by the keyboard, becomes the object's choice, so the next double-click
# shows the menu lower, its first item under the pointer.
# Run by run_gui.sh, with its steps.
cat >"$home/chooser.vylpat" <<'PATCHER'
{"patcher": {"rect": [100, 500, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "notein", "numinlets": 1, "numoutlets": 3,
          "patching_rect": [40.0, 200.0, 100.0, 22.0]}}]}}
PATCHER

open_in_front "$home/chooser.vylpat" chooser
# The box lies at window 74, 258 (right of the 34-pixel left toolbar,
# below the 24-pixel menu bar and the 34-pixel top toolbar).
chooser_menu() { # answers the id of the menu a double-click on the box shows
    sleep 0.5 # past the double-click time of the last one
    xdotool mousemove --window "$window" 114 269 click --repeat 2 --delay 80 1
    window_named menu
}
menu_top() { geometry "$1" | cut -d' ' -f2; }
first=$(chooser_menu)
shot_until "$first" chooser_first has_ink chooser_first 0 0 120 20 || fail "the chooser's menu shows no items"
top_before=$(menu_top "$first")
xdotool key Escape
hidden "$first" || fail "Escape leaves the chooser's menu open"

menu=$(chooser_menu)
xdotool key Up Return
hidden "$menu" || fail "Return leaves the chooser's menu open"
again=$(chooser_menu)
shot_until "$again" chooser_again has_ink chooser_again 0 0 120 20 || fail "the second chooser shows no items"
top_after=$(menu_top "$again")
[ "$top_after" -gt "$top_before" ] ||
    fail "with All Devices chosen the menu's top is at $top_after, not below $top_before: the choice was not kept"
xdotool key Escape
hidden "$again" || fail "Escape leaves the second menu open"
