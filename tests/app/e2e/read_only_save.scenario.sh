# A patcher whose file its owner made read-only, edited and saved from its
# window with Ctrl+S: the save is refused and the Console says why; the
# Save panel then offers another place, and cancelling it leaves the file
# as it was and the window unsaved.  Run by run_gui.sh, with its steps.
original=$here/loadbang_print.vylpat
cp "$original" "$home/locked.vylpat"
chmod 0444 "$home/locked.vylpat"
start "$home/locked.vylpat"
window=$(window_named locked)
sleep 1 # the first paint
focus "$window"
click "$window" 400 400
# The print box (canvas 20, 100) moves right.
keys "$window" ctrl+e
drag "$window" 60 135 160 135
wait_for_title "$window" "*locked"
click "$window" 400 400
keys "$window" ctrl+e ctrl+s
message="locked.vylpat: file is read-only, not saved"
said=no
for _ in $(seq 50); do
    grep -qF "$message" "$out" "$err" && said=yes && break
    sleep 0.1
done
[ $said = yes ] || fail "no \"$message\" after Ctrl+S"
panel=$(window_named Save)
keys "$panel" Escape
gone "$panel" || fail "Escape left the Save panel open"
cmp -s "$home/locked.vylpat" "$original" || fail "the read-only file was changed"
[ "$(stat -c %a "$home/locked.vylpat")" = 444 ] || fail "the file's mode changed"
ls -A "$home" | grep -q '^\.locked\.vylpat\.' && fail "a temporary file is left beside the patcher"
wait_for_title "$window" "*locked" # still unsaved
# (Quitting now would ask whether to save the edit; the run is ended.)
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
