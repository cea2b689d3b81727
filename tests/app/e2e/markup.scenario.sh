# The markup box in a locked patcher of the product: a click on a link's
# text sends its href out of the outlet and a click beside it nothing, the
# link's title shows as a tooltip, a link wrapped over two lines answers on
# both, a box too short for its text narrows it by the scroll bar, and
# "__test" shows its three runs.  Run by run_gui.sh, with its steps.
cat >"$home/markup.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "markup", "fontsize": 14.0, "numinlets": 1, "numoutlets": 1,
          "text": "Click <a href=\"foo bar\" title=\"Tip\">here</a>", "patching_rect": [20.0, 20.0, 220.0, 40.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print out", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [20.0, 400.0, 80.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "markup", "fontsize": 14.0, "numinlets": 1, "numoutlets": 1,
          "text": "<a href=\"wrapped\">one two three four</a>", "patching_rect": [20.0, 120.0, 90.0, 80.0]}},
 {"box": {"id": "obj-4", "vylclass": "newobj", "text": "print wrap", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [120.0, 400.0, 80.0, 22.0]}},
 {"box": {"id": "obj-5", "vylclass": "markup", "fontsize": 12.0, "numinlets": 1, "numoutlets": 1,
          "text": "A long text in a short box: it needs a scroll bar, so the lines are laid out narrower than the box",
          "patching_rect": [300.0, 20.0, 160.0, 40.0]}},
 {"box": {"id": "obj-6", "vylclass": "markup", "fontsize": 13.0, "numinlets": 1, "numoutlets": 1,
          "patching_rect": [300.0, 120.0, 160.0, 30.0]}},
 {"box": {"id": "obj-8", "vylclass": "message", "text": "__test", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [480.0, 90.0, 70.0, 22.0]}}],
 "lines": [
 {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
 {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
 {"patchline": {"source": ["obj-8", 0], "destination": ["obj-6", 0]}}]}}
PATCHER

# blue_points NAME X Y W H: "x y" of a link-coloured pixel (window
# coordinates) in each line of links of the rectangle: the row of the line
# with most of them (an underline a row or two below belongs to its line).
blue_points() {
    convert "$home/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- | python3 -c '
import re, sys
x0, y0 = int(sys.argv[1]), int(sys.argv[2])
rows = {}
for line in sys.stdin:
    m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
    if m:
        x, y, r, g, b = map(int, m.groups())
        if b > 150 and r < 110 and g < 110:
            rows.setdefault(y, []).append(x)
bands, last = [], -10
for y in sorted(rows):
    if y > last + 3:
        bands.append([])
    bands[-1].append((y, rows[y]))
    last = y
for band in bands:
    glyphs = band[: max(1, len(band) - 2)]  # the underline rows last
    y, xs = max(glyphs, key=lambda r: len(r[1]))
    print(x0 + sorted(xs)[len(xs) // 2], y0 + y)
' "$2" "$3"
}

start "$home/markup.vylpat"
window=$(window_named markup)
window_named "Vyl Console" >/dev/null # it opens after the patcher, in front
focus "$window"
xdotool mousemove --window "$window" 600 420
# The canvas starts right of the 34-pixel left toolbar and below the
# 24-pixel menu bar and the 34-pixel top toolbar.
linked() { [ -n "$(blue_points markup 54 78 220 40)" ] && [ "$(blue_points markup 54 178 90 80 | wc -l)" -ge 2 ]; }
shot_until "$window" markup linked || fail "the links were never painted"
# "__test" needs the box's view: the message box is clicked once the
# links show, again when a loaded machine lost the click.
for _attempt in 1 2 3; do
    focus "$window"
    click "$window" 544 159
    xdotool mousemove --window "$window" 600 420
    shot_until "$window" markup has_ink markup 334 178 160 30 && break
done
has_ink markup 334 178 160 30 || fail "\"__test\" showed nothing"
read -r lx ly <<<"$(blue_points markup 54 78 220 40 | head -1)"
# Beside the link first: the one line printed afterwards is the link's.
click "$window" 58 "$ly"
click_then "$window" "$lx" "$ly" '^out: foo bar$' || fail "a click on the link sent nothing"
[ "$(grep -c '^out:' "$out")" -eq 1 ] || fail "a click beside the link sent something"

# The link's title as a tooltip: a small window appears while the pointer
# rests on the link.
tooltip() {
    local w
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        [ "$w" = "$window" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ "${WIDTH:-0}" -lt 100 ] && [ "${HEIGHT:-0}" -lt 40 ] && [ "${WIDTH:-0}" -gt 10 ] && { echo "$w"; return 0; }
    done
    return 1
}
found=
for _ in 1 2 3; do
    xdotool mousemove --window "$window" "$lx" "$((ly + 1))"
    sleep 0.1
    xdotool mousemove --window "$window" "$lx" "$ly"
    for _ in $(seq 40); do
        found=$(tooltip) && break
        sleep 0.1
    done
    [ -n "$found" ] && break
done
[ -n "$found" ] || fail "no tooltip over the link"
eval "$(xdotool getwindowgeometry --shell "$found")"
shot_until "$found" tip has_ink tip 0 0 "$WIDTH" "$HEIGHT" || fail "the tooltip shows no text"
xdotool mousemove --window "$window" 600 420

# Both lines of the wrapped link answer.
wrapped_count() { grep -c '^wrap: wrapped$' "$out"; }
n=0
while read -r wx wy; do
    n=$((n + 1))
    for _attempt in 1 2 3; do
        sleep 0.5
        focus "$window"
        click "$window" "$wx" "$wy"
        xdotool mousemove --window "$window" 600 420
        for _ in $(seq 100); do
            [ "$(wrapped_count)" -ge "$n" ] && break 2
            sleep 0.1
        done
    done
    [ "$(wrapped_count)" -eq "$n" ] || fail "line $n of the wrapped link did not answer once"
done < <(blue_points markup 54 178 90 80 | head -2)
[ "$n" -eq 2 ] || fail "the link did not wrap onto two lines"

# The short box's text stops short of its scroll bar; "__test" shows
# "foo bar bas" with "bar" bold.
convert "$home/markup.png" -crop 160x135+334+78 +repage "$home/markup_boxes.png"
matches_reference markup_boxes
stop
