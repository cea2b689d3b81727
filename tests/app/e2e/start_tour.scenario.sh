# The start-up tour: a start without files and with a fresh home shows the
# tour window "Welcome" with the editor's toolbars around its 800 x 600
# canvas, a size the window manager is told it cannot change, the first
# stop centred over the tinted overlay; Next shows the second stop, Prev
# the first again.  At the second stop the overlay has a hole over the
# toolbar's lock: a click elsewhere on the overlay changes nothing, a click
# in the hole unlocks the window.  In the third stop, unlocked, Next still
# answers; End closes the window, and the next start shows no tour.  (The
# other scenarios keep the tour off; this one takes the preference away.)
# Run by run_gui.sh, with its steps.
rm -f "$XDG_CONFIG_HOME/Tolvarn/vyl/Settings/vylpreferences.vylpref"
start
tour=$(window_named Welcome)
# 800 x 600, with the left toolbar (34) beside it and the top and bottom
# toolbars (34 each) and the menu bar (24) over and under it.  The menu
# bar comes with the first pass of the event loop, which a slow start may
# show the window before: the size may take a moment to come to that.
for _ in $(seq 50); do
    read -r _ _ width height <<<"$(geometry "$tour")"
    [ "$width x $height" = "834 x 692" ] && break
    sleep 0.1
done
[ "$width x $height" = "834 x 692" ] || fail "the tour window is $width x $height, not 834 x 692"
hints=$(xprop -id "$tour" WM_NORMAL_HINTS)
grep -q "minimum size: 834 by 692" <<<"$hints" && grep -q "maximum size: 834 by 692" <<<"$hints" ||
    fail "the tour window may be resized: $hints"
wait_for_match "$out" "^tour: welcome" || fail "the first stop did not load"
# The stop (520 x 300) is centred in the frame below the menu bar, at 157
# 208; its buttons lie 250 down: Prev at 20, End at 320, Next at 420
# across.
# tinted NAME: the overlay (half black) darkens the stop's grey (51) there.
tinted() {
    local r
    IFS=, read -r r _ <<<"$(pixel "$1" 100 400)"
    [ "$r" -ge 15 ] && [ "$r" -le 35 ]
}
shot_until "$tour" tour_welcome tinted tour_welcome || fail "no tint around the stop: $(pixel tour_welcome 100 400)"
click_then "$tour" 621 483 "^tour: canvas" || fail "Next did not show the second stop"
[ "$(grep -c '^tour: welcome' "$out")" = 1 ] || fail "the first stop loaded more than once"
click_then "$tour" 221 483 "^tour: welcome.*" || fail "Prev did not go back"
for _ in $(seq 50); do [ "$(grep -c '^tour: welcome' "$out")" = 2 ] && break; sleep 0.1; done
[ "$(grep -c '^tour: welcome' "$out")" = 2 ] || fail "Prev did not show the first stop again"
sleep 0.8 # the slide ends before the next press
click_then "$tour" 621 483 "^tour: canvas.*" || fail "Next did not show the second stop again"
# The slide has ended 700 ms after the press: the stop stands in place.
sleep 0.7
shot_until "$tour" tour_canvas differs_little tour_canvas || true
matches_reference tour_canvas
# A click on the overlay outside every hole: nothing changes.
focus "$tour"
click "$tour" 400 600
shot "$tour" tour_overlay_clicked
alike tour_overlay_clicked tour_canvas || fail "a click on the overlay changed the window"
# The hole over the lock at the bottom left: the click reaches the lock,
# and the unlocked stop shows its editing background (a grey of 64) over
# the overlay.
unlocked() {
    local r
    IFS=, read -r r _ <<<"$(pixel "$1" 400 400)"
    [ "$r" -ge 50 ] && [ "$r" -le 80 ]
}
focus "$tour"
click "$tour" 17 675
shot_until "$tour" tour_unlocked unlocked tour_unlocked || fail "a click in the lock's hole did not unlock the window"
# Back to locked, then on to the third stop, which is shown unlocked: its
# Next answers all the same.
click "$tour" 17 675
sleep 0.8
click_then "$tour" 621 483 "^tour: cords" || fail "Next did not show the third stop"
sleep 0.8
click_then "$tour" 621 483 "^tour: end" || fail "Next of the unlocked third stop did nothing"
sleep 0.8 # the slide ends before the next press
focus "$tour"
click "$tour" 621 483
hidden "$tour" || fail "End did not close the tour window"
stop
start
window_named "Vyl Console" >/dev/null
for _ in $(seq 20); do
    xdotool search --onlyvisible --name '^Welcome$' >/dev/null 2>&1 && fail "the tour showed again at the next start"
    sleep 0.1
done
stop
