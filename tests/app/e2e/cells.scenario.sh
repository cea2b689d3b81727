# The components of the demonstration box "jdatatest"'s cells in a locked
# patcher of the test build, used with the pointer: row 1's check box in
# column "five" turns off and the box prints its value message, row 2's
# "checked?" box turns on, and dragging row 3's slider prints row 3's
# value message; a click on row 4's colour swatch opens the colour popup,
# a click on a cell of its grid gives row 4 its value, and a click outside
# closes it and leaves no box behind.  Run by run_gui.sh, with its steps.
cat >"$home/cells.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "jdatatest", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 20.0, 320.0, 240.0]}}], "lines": []}}
PATCHER

# crossed NAME X Y: the dark pixels of the 14-pixel square of a check box
# whose outline starts at the window point (a cross adds some 30).
crossed() {
    count_where "$1" "$2" "$3" 14 14 "(r+g+b)/3<0.35"
}

open_in_front "$home/cells.vylpat" cells
# The box lies at window 54, 78 (right of the 34-pixel left toolbar,
# below the 24-pixel menu bar and the 34-pixel top toolbar): a 40-pixel
# column header, then rows of 18 pixels ("section one" 118, rows 1 and
# 2, "section two" 172, rows 3 and 4) and columns of 50 (one, two,
# three, checked? at 204, five at 254).
# Column five holds a check box in row 1 (on), a slider in row 3.
wait_until_inked "$window" before 80 118 120 18 || fail "no table in the box"
on=$(crossed before 258 138)
off=$(crossed before 208 156) # row 2's "checked?" starts off
[ "$((on - off))" -gt 10 ] || fail "row 1's box in five is not on ($on) or row 2's checked? not off ($off)"

click_then "$window" 266 145 "row one value5\$" || fail "clicking row 1's check box in five printed nothing"
five_off() { [ "$(crossed five_off 258 138)" -lt "$((on - 10))" ]; }
shot_until "$window" five_off five_off || fail "row 1's check box in five did not turn off"

sleep 0.5 # past the double-click time of the click before
click "$window" 216 163
xdotool mousemove --window "$window" 634 454
checked_on() { [ "$(crossed checked 208 156)" -gt "$((off + 10))" ]; }
shot_until "$window" checked checked_on || fail "row 2's checked? did not turn on"

before=$(grep -c "row three value5" "$out")
focus "$window"
drag "$window" 282 199 300 199
wait_for_match "$out" "row three value5" && [ "$(grep -c "row three value5" "$out")" -gt "$before" ] ||
    fail "dragging row 3's slider printed nothing"
grep -q "some other value row" "$out" && fail "a value went to another row"

# Row 4's swatch in five opens the colour popup below it; a click on the
# table's empty lower left, outside the popup, closes it, and the colour
# well made for it goes again: the patcher holds its one box, unedited.
# colour_popup: the id of the shown window 204 pixels wide, the popup's.
colour_popup() {
    local w WIDTH HEIGHT X Y SCREEN WINDOW
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ "${WIDTH:-0}" = 204 ] && { echo "$w"; return 0; }
    done
    return 1
}
until_popup() { # shown|gone
    for _ in $(seq 50); do
        if colour_popup >/dev/null; then [ "$1" = shown ] && return 0; else [ "$1" = gone ] && return 0; fi
        sleep 0.1
    done
    return 1
}
focus "$window"
click "$window" 279 217
until_popup shown || fail "the swatch's click opened no colour popup"
# The palette arrows step to the host's first palette (the three user
# palettes start empty), whose first cell gives row 4 one value of four
# numbers, which the table hands to its client.
popup=$(colour_popup)
eval "$(xdotool getwindowgeometry --shell "$popup")"
top=203
[ "$HEIGHT" = 286 ] || top=164 # caption mode or not
# first_cell_coloured: the grid's first cell differs from the margin
# beside it (an empty cell shows the background inside its frame).
first_cell_coloured() { differs "$(pixel palette 12 $((top + 9)))" "$(pixel palette 1 $((top + 9)))"; }
for _ in 1 2 3; do
    shot "$popup" palette
    first_cell_coloured && break
    xdotool mousemove "$((X + 28))" "$((Y + top + 67))" click 1
    sleep 0.5 # past the double-click time of the click before
done
shot_until "$popup" palette first_cell_coloured || fail "no palette with colours in the popup"
before=$(grep -c "some other value row 4" "$out")
xdotool mousemove "$((X + 12))" "$((Y + top + 9))" click 1
wait_for_match "$out" "some other value row 4" && [ "$(grep -c "some other value row 4" "$out")" -eq "$((before + 1))" ] ||
    fail "a click on the popup's grid gave row 4 no value"
click "$window" 64 304
xdotool mousemove --window "$window" 634 454
until_popup gone || fail "a click outside left the colour popup open"
sleep 0.5
[ "$(title_of "$window")" = cells ] || fail "the patcher is marked edited after the swatch's click"
keys "$window" ctrl+e ctrl+s
sleep 1
python3 -c 'import json,sys; assert len(json.load(open(sys.argv[1]))["patcher"]["boxes"]) == 1' "$home/cells.vylpat" ||
    fail "the saved patcher holds more than the table's box"
stop
