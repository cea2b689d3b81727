# The data view's demonstration box "jdatatest" in a locked patcher of the
# test build: its 40-pixel column header, the two sections and their rows,
# the column painted by the box, the stripes below the last row; a click
# on the header of "two" reverses each section, the header's menu hides
# "three", and a "tui" whose bang becomes "addrow" adds row 5 to the
# headerless first section, on top.  Run by run_gui.sh, with its steps.
cat >"$home/dataview.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [400.0, 20.0, 40.0, 40.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "pack foo addrow", "numinlets": 2, "numoutlets": 1,
          "patching_rect": [400.0, 100.0, 110.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "newobj", "text": "route foo", "numinlets": 2, "numoutlets": 2,
          "patching_rect": [400.0, 160.0, 80.0, 22.0]}},
 {"box": {"id": "obj-4", "vylclass": "jdatatest", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 20.0, 320.0, 240.0]}}],
 "lines": [
 {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
 {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}},
 {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}}]}}
PATCHER

open_in_front "$home/dataview.vylpat" dataview
# The box lies at window 54, 78 (right of the 34-pixel left toolbar,
# below the 24-pixel menu bar and the 34-pixel top toolbar), 320 wide:
# the column header to y 118, then rows of 18 pixels: "section one" 118,
# rows 1 and 2, "section two" 172, rows 3 and 4, stripes from 226
# (148 in the box).  Columns of 50 pixels: one, two, three, checked?, five.
wait_until_inked "$window" dataview_shown 80 118 120 18 || fail "no section one under the column header"
# The window is painted as the active one once the toolkit hears of its
# activation, which a loaded machine may bring after the rows: the checks
# read the screenshot that shows it so.
[ -n "${VYL_E2E_UPDATE_REFS:-}" ] || shot_until "$window" dataview_shown differs_little dataview_shown || true
[ "$(inked dataview_shown 54 78 320 40)" -gt 10 ] || fail "no captions in the column header"
differs "$(pixel dataview_shown 334 94)" "$(pixel dataview_shown 334 124)" 10 || fail "the column header is not 40 pixels high"
differs "$(pixel dataview_shown 334 114)" "$(pixel dataview_shown 334 124)" 10 || fail "the column header ends above y 118"
[ "$(inked dataview_shown 80 172 120 18)" -gt 10 ] || fail "no section two over rows 3 and 4"
for y in 136 154 190 208; do
    [ "$(inked dataview_shown 22 "$y" 46 18)" -gt 5 ] || fail "no row text in column one at y $y"
done
[ "$(inked dataview_shown 54 226 320 90)" -eq 0 ] || fail "text below the last row"
# Column three: the box's grey rectangle (0.9) inset 5 and two diagonals.
[ "$(count_where dataview_shown 159 141 40 8 "abs(r-0.9)<0.02&&abs(g-0.9)<0.02&&abs(b-0.9)<0.02")" -gt 100 ] ||
    fail "no grey rectangle in column three"
[ "$(count_where dataview_shown 154 136 50 18 "(r+g+b)/3<0.3")" -gt 30 ] || fail "no diagonals in column three"
# Stripes: parity counts the section headers, so the row at 226 has row 2's
# colour (even), the one at 244 row 1's (odd), and they differ.
near "$(pixel dataview_shown 334 235)" "$(pixel dataview_shown 334 163)" || fail "the first stripe is not in row colour 2"
near "$(pixel dataview_shown 334 253)" "$(pixel dataview_shown 334 145)" || fail "the second stripe is not in row colour 1"
differs "$(pixel dataview_shown 334 235)" "$(pixel dataview_shown 334 253)" 4 || fail "the stripes do not alternate"
matches_reference dataview_shown

# Column two is sorted upwards: a click on its caption reverses each
# section (rows 2, 1 | 4, 3), which swaps the rows' cells.
click "$window" 129 98
xdotool mousemove --window "$window" 634 454
shot_until "$window" reversed same_region dataview_shown reversed 54 136 54 154 100 18
for pair in "136 154" "154 136" "190 208" "208 190"; do
    read -r before after <<<"$pair"
    same_region dataview_shown reversed 54 "$before" 54 "$after" 100 18 || fail "the row at $before is not at $after after the click"
done
[ "$(inked reversed 80 118 120 18)" -gt 10 ] || fail "section one moved"

# The header's menu lists the hideable column "three"; choosing it hides it.
# header_menu: the menu's window, opened by one right click (the box posts
# as the pointer moves over it, and a click lost meanwhile is a fault).
header_menu() {
    local id
    xdotool mousemove --window "$window" 179 98 click 3
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.2
    done
    return 1
}
menu=$(header_menu) || fail "the header's menu did not open"
eval "$(xdotool getwindowgeometry --shell "$menu")"
sleep 0.5 # a menu takes no click at once
xdotool mousemove --window "$menu" 50 $((HEIGHT - 14))
sleep 0.3
xdotool mousemove --window "$menu" 60 $((HEIGHT - 12))
sleep 0.3
xdotool click 1
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1 && fail "the header menu stays open"
xdotool mousemove --window "$window" 634 454
three_gone() {
    [ "$(count_where hidden 159 141 40 8 "abs(r-0.9)<0.02&&abs(g-0.9)<0.02&&abs(b-0.9)<0.02")" -lt 20 ]
}
shot_until "$window" hidden three_gone
[ "$(count_where hidden 159 141 40 8 "abs(r-0.9)<0.02&&abs(g-0.9)<0.02&&abs(b-0.9)<0.02")" -lt 20 ] ||
    fail "column three still shows after the header menu hid it"
for y in 136 190; do
    same_region reversed hidden 204 $y 154 $y 100 36 || fail "checked? and five did not move left into three's place"
done

# The tui's bang, through "pack foo addrow" and "route foo", is "addrow":
# row 5 goes into the first section, "default", whose header is hidden.
focus "$window"
click "$window" 454 98
xdotool mousemove --window "$window" 634 454
shot_until "$window" added same_region hidden added 54 118 54 136 250 108
[ "$(inked added 56 118 46 18)" -gt 5 ] || fail "no row on top after addrow"
# (Past the columns the stripes' parity changes with the new row.)
same_region hidden added 54 118 54 136 250 108 || fail "the sections did not move down one row under row 5"
grep -q "error\|no such object" "$out" "$err" && fail "an error was posted"
stop
