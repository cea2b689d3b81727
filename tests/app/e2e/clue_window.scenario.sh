# The Clue window: a patcher asks for it as it loads; it shows as a window
# titled "Clue" without taking the focus from the patcher's window, and a
# Clue window closed by hand is not opened again at the next start.
# Run by run_gui.sh, with its steps.
cat >"$home/asks.vylpat" <<'PATCHER'
{"patcher": {"rect": [100, 100, 300, 200], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "loadbang", "patching_rect": [10.0, 10.0, 60.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "delay 1500", "patching_rect": [10.0, 50.0, 70.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "message", "text": "; vyl showclue", "patching_rect": [10.0, 90.0, 90.0, 22.0]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
           {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}}]}}
PATCHER
start "$home/asks.vylpat"
patcher=$(window_named asks)
focus "$patcher"
clue=$(window_named Clue)
for _ in $(seq 10); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$clue" ] && fail "the Clue window took the focus"
    sleep 0.1
done
xdotool windowclose "$clue" 2>/dev/null || xdotool windowunmap "$clue"
hidden "$clue" || fail "the Clue window did not close"
stop
cp "$here/empty.vylpat" "$home/next.vylpat"
start "$home/next.vylpat"
window_named next >/dev/null
if xdotool search --onlyvisible --name '^Clue$' >/dev/null 2>&1; then fail "the closed Clue window opened again"; fi
stop
