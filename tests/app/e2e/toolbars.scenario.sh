# The patcher window's toolbars in the product: a patcher file that names
# no toolbar set shows the editor's (it opens locked): a top toolbar with
# its title and the transport, a bottom toolbar with the closed lock, New
# Object, Snap to Grid and "100%" at the right and a left toolbar with
# five icons, all 34 pixels thick (against a reference made on Linux);
# resting on New Object shows its caption, which goes when the pointer
# leaves; a click on the lock unlocks the view (its grid shows) and shows
# the open lock.  A patcher saved with its bottom toolbar unpinned opens
# with it hidden: a rest in the strip over the canvas's bottom edge slides
# it in after a delay, leaving slides it out after a longer one, coming
# back before that keeps it, and a pointer that comes with its button held
# shows nothing.  Run by run_gui.sh, with its steps.
cat >"$home/toolbars.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [], "lines": []}}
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

# The bottom toolbar unpinned: the canvas reaches the window's bottom.
cat >"$home/slide.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "bottomtoolbarpinned": 0, "toolbars_unpinned_last_save": 8, "boxes": [],
 "lines": []}}
PATCHER
open_in_front "$home/slide.vylpat" slide
slid=$window
eval "$(xdotool getwindowgeometry --shell "$slid")"
strip=$((HEIGHT - 2))
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The toolbar in its place: its lock, New Object and Snap to Grid look as
# in the pinned window's shot.
in_place() { same_region toolbars slide_shown 0 "$bottom" 0 $((HEIGHT - 34)) 100 34; }
bare() { [ "$(inked "$1" 0 $((HEIGHT - 34)) 100 34)" -eq 0 ]; }
shot_until "$slid" slide_hidden bare slide_hidden || fail "the unpinned bottom toolbar shows at the start"
# Timers only ever fire late, so each delay is checked as a least time:
# 150 ms before it moves, 250 ms more for the slide, 400 ms before it goes.
start_ms=$(now_ms)
xdotool mousemove --window "$slid" 300 "$strip"
shot_until "$slid" slide_shown in_place || fail "a rest in the strip did not slide the toolbar in"
[ $(($(now_ms) - start_ms)) -ge 400 ] || fail "the toolbar was in place within 400 ms of the pointer's rest"
start_ms=$(now_ms)
xdotool mousemove --window "$slid" 300 200
shot_until "$slid" slide_gone bare slide_gone || fail "leaving did not slide the toolbar out"
[ $(($(now_ms) - start_ms)) -ge 400 ] || fail "the toolbar went within 400 ms of the pointer leaving"
# Back before the hide delay: the toolbar stays (checked after a wait well
# past the delay, as what must not happen can only be waited for).
xdotool mousemove --window "$slid" 300 "$strip"
shot_until "$slid" slide_shown in_place || fail "a second rest did not slide the toolbar in"
xdotool mousemove --window "$slid" 300 200 sleep 0.1 mousemove --window "$slid" 300 "$strip"
sleep 1.2
shot "$slid" slide_kept
same_region toolbars slide_kept 0 "$bottom" 0 $((HEIGHT - 34)) 100 34 || fail "coming back within the delay hid the toolbar"
# A pointer that reaches the strip with its button held shows nothing.
xdotool mousemove --window "$slid" 300 200
shot_until "$slid" slide_gone bare slide_gone || fail "leaving again did not slide the toolbar out"
xdotool mousedown 1 mousemove --window "$slid" 300 "$strip"
sleep 1
shot "$slid" slide_held
xdotool mouseup 1
bare slide_held || fail "a pointer with its button held slid the toolbar in"
stop
