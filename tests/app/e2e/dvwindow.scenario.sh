# The dictionary tree box's test window: a double click on a "dvwindow"
# box in a locked patcher opens the locked patcher "Dictionary" at 200,
# 200, 600 by 400 (its menu bar above), with the sample dictionary's rows;
# resized and closed, it opens again as it was left.  Run by run_gui.sh,
# with its steps.
cat >"$home/dvwindow.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "dvwindow", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [20.0, 20.0, 100.0, 22.0]}}],
 "lines": []}}
PATCHER

# open_dictionary: the id of the "Dictionary" window a double click on the
# box opens (a loaded machine loses a click now and then: at most three).
open_dictionary() {
    local id
    for _attempt in 1 2 3; do
        focus "$window"
        xdotool mousemove --window "$window" 74 89 click --repeat 2 --delay 80 1
        id=$(timeout 5 xdotool search --sync --onlyvisible --name '^Dictionary$' 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
    done
    fail "no window \"Dictionary\" after a double click"
}

open_in_front "$home/dvwindow.vylpat" dvwindow
opened=$(open_dictionary)
placed_at "$opened" "200 176 600 424" || fail "the window is at $(geometry "$opened"), not at 200 176 600 424"
wait_until_inked "$opened" dictionary_rows 0 24 300 120 || fail "no rows of the sample dictionary"

xdotool windowsize "$opened" 500 300
for _ in $(seq 50); do
    [ "$(geometry "$opened" | cut -d' ' -f3)" != 600 ] && break
    sleep 0.1
done
sleep 0.5
moved=$(geometry "$opened")
focus "$opened"
keys "$opened" ctrl+w
hidden "$opened" || fail "the window did not close"
opened=$(open_dictionary)
placed_at "$opened" "$moved" || fail "the window opened again at $(geometry "$opened"), not where it was left ($moved)"
