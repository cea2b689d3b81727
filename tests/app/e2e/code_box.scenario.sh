# The code box in an unlocked patcher window: it paints its header with
# the title, its margins and the compile button; a drag of its header
# moves the box as any box's would (the press goes on to the box), while
# what is typed in its code area edits the code; both are saved.  Run by
# run_gui.sh, with its steps.
cat >"$home/code.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "codebox", "numinlets": 0, "numoutlets": 0,
          "code": "var a = 1;\n", "patching_rect": [20.0, 20.0, 200.0, 200.0]}}], "lines": []}}
PATCHER
start "$home/code.vylpat"
window=$(window_named code)
window_named "Vyl Console" >/dev/null # it opens after the patcher, in front
focus "$window"
xdotool mousemove --window "$window" 600 420
# The canvas starts right of the 34-pixel left toolbar and below the
# 24-pixel menu bar and the 34-pixel top toolbar: the box spans 54 to 254
# across and 78 to 278 down; its code starts at 94.
wait_until_inked "$window" code_box 64 94 60 14 || fail "the code box shows no code"
convert "$home/code_box.png" -crop 200x200+54+78 +repage "$home/code_box_painted.png"
matches_reference code_box_painted
# Unlocked (a locked view's code is read-only), a click in the code area
# puts the caret there and what is typed goes in.
keys "$window" ctrl+e
click "$window" 184 104
xdotool type --delay 50 "//x"
drag "$window" 154 86 214 126
keys "$window" ctrl+s
# The saved box: its place, and whether its code holds what was typed.
saved_box() {
    python3 -c 'import json, sys
b = json.load(open(sys.argv[1]))["patcher"]["boxes"][0]["box"]
print(*b["patching_rect"][:2], "//x" in b["code"])' "$home/code.vylpat"
}
for _ in $(seq 50); do
    [ "$(saved_box)" = "80.0 60.0 True" ] && break
    sleep 0.1
done
[ "$(saved_box)" = "80.0 60.0 True" ] || fail "not saved moved by 60, 40 with the typed code: $(saved_box)"
stop
