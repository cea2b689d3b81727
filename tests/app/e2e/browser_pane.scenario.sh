# The browser pane over a patcher window: View > Objects lays the pane
# over the canvas right of the left toolbar, 420 wide, with the category's
# label; what is typed lists the objects, and a double click on one puts
# its box into the patcher; the command again takes the pane away, and so
# do a click on the canvas beside it and another window coming forward.
# Run by run_gui.sh.
cat >"$home/browser_pane.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 500], "boxes": [], "lines": []}}
PATCHER

view_menu_x=${VYL_E2E_VIEW_MENU_X:-105}
# region_diff A B X Y W H: the pixels of that rectangle that differ
# between two screenshots (each compared with a 10 % tolerance).
region_diff() {
    convert "$home/$1.png" -crop "${5}x${6}+${3}+${4}" +repage "$home/region_a.png"
    convert "$home/$2.png" -crop "${5}x${6}+${3}+${4}" +repage "$home/region_b.png"
    compare -metric AE -fuzz 10% "$home/region_a.png" "$home/region_b.png" null: 2>&1 | cut -d' ' -f1
}
# The pane's 420 columns, right of the 34-pixel left toolbar and below the
# 24-pixel menu bar and the 34-pixel top toolbar, differ from the empty
# canvas's.
pane_differs() { [ "$(region_diff pane_none "$1" 34 114 420 300)" -gt 2000 ]; }
pane_open() { pane_differs pane_open; }
pane_gone() { ! pane_differs pane_gone; }

open_in_front "$home/browser_pane.vylpat" browser_pane
keys "$window" ctrl+e # boxes go only into an unlocked patcher
wait_until_inked "$window" pane_none 0 0 800 40 || fail "the window shows no toolbar"
for _attempt in 1 2 3; do
    focus "$window"
    menu_item "$window" "$view_menu_x" "Objects"
    shot_until "$window" pane_open pane_open && break
done
pane_open || fail "View > Objects showed no pane over the canvas"
[ "$(region_diff pane_none pane_open 474 114 300 300)" -lt 200 ] || fail "the pane is wider than 420 pixels"
# The search field takes what is typed, and the pane stays: the click
# screen lies beside it, not over it.
click "$window" 234 70
xdotool type --delay 60 "pri"
xdotool mousemove --window "$window" 600 420
wait_until_inked "$window" pane_typed 130 62 200 16 || fail "typing in the search field showed nothing"
pane_differs pane_typed || fail "a click in the search field took the pane away"
# "print" is listed (the built-in classes have no tags), and a double
# click on its row puts a "print" box into the patcher, which a save with
# the pane in front writes: the window's commands go to the patcher
# beneath, not to the pane's own view.
listed() { has_ink "$1" 158 120 60 14; }
shot_until "$window" pane_listed listed pane_listed || fail "\"pri\" listed no object"
inserted() {
    python3 -c 'import json, sys
boxes = json.load(open(sys.argv[1]))["patcher"]["boxes"]
sys.exit(not [b for b in boxes if b["box"].get("text") == "print"])' "$home/browser_pane.vylpat" 2>/dev/null
}
for _attempt in 1 2 3; do
    xdotool mousemove --window "$window" 171 127 click --repeat 2 --delay 80 1
    sleep 0.5
    keys "$window" ctrl+s
    for _ in $(seq 30); do
        inserted && break 2
        sleep 0.1
    done
done
inserted || fail "a double click on \"print\" and Ctrl+S saved no print box"
for _attempt in 1 2 3; do
    focus "$window"
    menu_item "$window" "$view_menu_x" "Objects"
    shot_until "$window" pane_gone pane_gone && break
done
pane_gone || fail "View > Objects again left the pane"
for _attempt in 1 2 3; do
    focus "$window"
    menu_item "$window" "$view_menu_x" "Objects"
    shot_until "$window" pane_open pane_open && break
done
pane_open || fail "View > Objects did not open the pane again"
for _attempt in 1 2 3; do
    click "$window" 654 334
    shot_until "$window" pane_gone pane_gone && break
done
pane_gone || fail "a click on the canvas beside the pane left it"
# Another window of the application coming forward takes it away too.
for _attempt in 1 2 3; do
    focus "$window"
    menu_item "$window" "$view_menu_x" "Objects"
    shot_until "$window" pane_open pane_open && break
done
pane_open || fail "View > Objects did not open the pane a third time"
focus "$(window_named "Vyl Console")"
shot_until "$window" pane_gone pane_gone || fail "the Console in front left the pane"
stop
