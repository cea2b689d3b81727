# Closing a window with Ctrl+W and typing in another: the window goes at
# the key's press, so Ctrl's release reaches no window of Vyl; the window
# that gets the focus next must not take the next key for a shortcut. The
# "key" box of a second patcher prints what it hears.
# Run by run_gui.sh, with its steps.
cat >"$home/typed.vylpat" <<'PATCHER'
{"patcher": {"rect": [700, 0, 300, 200], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "key", "patching_rect": [10.0, 10.0, 40.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print", "patching_rect": [10.0, 100.0, 40.0, 22.0]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}}
PATCHER
cp "$here/empty.vylpat" "$home/closed.vylpat"
start "$home/typed.vylpat" "$home/closed.vylpat"
typed=$(window_named typed)
window=$(window_named closed)
window_named "Vyl Console" >/dev/null
keys "$window" ctrl+w
gone "$window" || fail "Ctrl+W did not close the window"
keys "$typed" a
wait_for_match "$out" "^print: " || fail "the key typed after the close was not heard"
grep -qx "print: 97" "$out" || fail "the key typed after the close was heard as: $(grep '^print: ' "$out")"
stop
