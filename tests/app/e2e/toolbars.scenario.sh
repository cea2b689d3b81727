# The patcher window's toolbars in the product: a patcher file that shows
# the editor's toolbar set (it opens locked) has a top toolbar with its
# title and the transport, a bottom toolbar with the closed lock, New
# Object, Snap to Grid and "100%" at the right and a left toolbar with five
# icons, all 34 pixels thick (against a reference made on Linux); resting on New Object shows its caption, which goes when the
# pointer leaves; a click on the lock unlocks the view (its grid shows) and
# shows the open lock.  Run by run_gui.sh, with its steps.
cat >"$home/toolbars.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "toolbarid": "patchereditor", "boxes": [], "lines": []}}
PATCHER
open_in_front "$home/toolbars.vylpat" toolbars
untitled=$window
xdotool mousemove --window "$untitled" 400 300
eval "$(xdotool getwindowgeometry --shell "$untitled")"
bottom=$((HEIGHT - 34))
# Below the 24-pixel menu bar the top toolbar, then the left toolbar's
# icons from y 58; the bottom toolbar's from x 0.
shot_until "$untitled" toolbars differs_little toolbars || true
matches_reference toolbars
has_ink toolbars 0 "$bottom" 100 34 || fail "no icons on the bottom toolbar"
has_ink toolbars $((WIDTH - 70)) "$bottom" 70 34 || fail "no zoom text at the bottom right"
has_ink toolbars 0 64 34 180 || fail "no icons on the left toolbar"
[ "$(inked toolbars 34 64 100 100)" -eq 0 ] || fail "the left toolbar is more than 34 pixels wide"

# A rest on New Object (the second item, 29 long after the 34 of the
# first) shows its caption after half a second; leaving takes it away.
xdotool mousemove --window "$untitled" 48 $((bottom + 17))
caption=$(timeout 5 xdotool search --sync --onlyvisible --name "^New Object" 2>/dev/null | head -1)
[ -n "$caption" ] || fail "no caption on New Object"
xdotool mousemove --window "$untitled" 400 300
hidden "$caption" || fail "the caption stays after the pointer left"

# The lock: a click unlocks the view, and the open lock shows.
click "$untitled" 17 $((bottom + 17))
xdotool mousemove --window "$untitled" 400 300
other_lock() { ! same_region toolbars toolbars_unlocked 0 "$bottom" 0 "$bottom" 34 34; }
shot_until "$untitled" toolbars_unlocked other_lock || fail "the lock did not change on a click"
shot_until "$untitled" toolbars_unlocked differs_little toolbars_unlocked || true
matches_reference toolbars_unlocked

stop
