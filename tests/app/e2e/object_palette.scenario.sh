# View > Object Palette over an unlocked patcher opens the "Palette" window
# with the Basic objects' icons in one row (eight: 272 wide); resting on
# the "print" icon writes its name and digest under the row; a click puts
# a "print" box at the centre of the patcher's visible canvas, which one
# Undo takes away; the View menu's item is ticked while the
# palette is open, and closing the palette's window takes the tick away.
# Run by run_gui.sh.
cat >"$home/object_palette.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 1200, 800], "boxes": [], "lines": []}}
PATCHER

view_menu_x=${VYL_E2E_VIEW_MENU_X:-105}
# The View menu drops over the canvas; "Object Palette" is its 18th item,
# its check mark 104 to 116 pixels right of the window's left edge, 392 to
# 412 below its top, left of the label.
menu_dark() { [ "$(count_where "$1" $((wx + 104)) $((wy + 392)) 160 20 "(r+g+b)/3<0.3")" -gt 1000 ]; }
ticked() { [ "$(count_where "$1" $((wx + 104)) $((wy + 392)) 12 20 "(r+g+b)/3>0.8")" -gt 5 ]; }
# view_menu_shot NAME: the screen with the View menu open.
view_menu_shot() { menu_shot "$window" "$view_menu_x" "$1" menu_dark; }
palette_window() { xdotool search --onlyvisible --name '^Palette$' 2>/dev/null | head -1; }
# open_palette: View > Object Palette until the palette shows (a loaded
# machine loses a menu choice now and then).
open_palette() {
    for _attempt in 1 2 3; do
        focus "$window"
        # Typed, its first letters would choose "Objects": it is clicked.
        click "$window" "$view_menu_x" 12
        sleep 0.3
        click "$window" 150 402
        for _ in $(seq 50); do
            palette=$(palette_window)
            [ -n "$palette" ] && return 0
            sleep 0.1
        done
    done
    return 1
}

open_in_front "$home/object_palette.vylpat" object_palette
wait_until_inked "$window" palette_none 0 0 800 40 || fail "the window shows no toolbar"
open_palette || fail "View > Object Palette showed no Palette window"
read -r _ _ pw ph <<<"$(geometry "$palette")"
[ "$pw" -eq 272 ] || fail "the palette of eight icons is $pw wide, not 272"
# The window's menu bar lies over the canvas, 81 high for one row.
top=$((ph - 81))
[ "$top" -ge 0 ] && [ "$top" -le 30 ] || fail "the palette of one row is $ph high, not 81 and a menu bar"
wait_until_inked "$palette" palette_icons 12 $((top + 12)) 248 24 || fail "the palette shows no icons"
# Resting on the third icon ("print"; they go by name) writes its name
# below the row.
xdotool mousemove --window "$palette" 88 $((top + 24))
shot_until "$palette" palette_hover has_ink palette_hover 8 $((top + 50)) 90 18 || fail "resting on an icon wrote no name"
# The print box goes to the centre of the canvas.
read -r _ _ ww wh <<<"$(geometry "$window")"
centre_inked() { has_ink "$1" $((ww / 2)) $((wh / 2 - 20)) 120 60; }
shot "$window" palette_before
centre_inked palette_before && fail "the canvas' centre is not empty before the click"
click "$palette" 88 $((top + 24))
shot_until "$window" palette_inserted centre_inked palette_inserted || fail "a click on the icon put no box at the centre"
view_menu_shot menu_open
menu_dark menu_open || fail "the View menu did not open"
ticked menu_open || fail "Object Palette is not ticked while the palette is open"
# One Undo takes the insertion back.
focus "$window"
press_until "$window" ctrl+z palette_undone eval '! centre_inked palette_undone' ||
    fail "one Undo did not take the inserted box away"
keys "$palette" ctrl+w
hidden "$palette" || fail "the palette's window did not close"
view_menu_shot menu_closed
menu_dark menu_closed || fail "the View menu did not open again"
ticked menu_closed && fail "Object Palette stays ticked with the palette closed"
stop
