# The start-up tour: a start without files and with a fresh home shows the
# tour window "Welcome", 800 wide, its first stop centred over the tinted
# overlay; Next shows the second stop, Prev the first again, End closes the
# window, and the next start shows no tour.  (The other scenarios keep the
# tour off; this one takes the preference away.)
# Run by run_gui.sh, with its steps.
rm -f "$XDG_CONFIG_HOME/Tolvarn/vyl/Settings/vylpreferences.vylpref"
start
tour=$(window_named Welcome)
read -r _ _ width _ <<<"$(geometry "$tour")"
[ "$width" = 800 ] || fail "the tour window is $width wide, not 800"
wait_for_match "$out" "^tour: welcome" || fail "the first stop did not load"
# The stop (520 x 300) is centred below the menu bar; its buttons lie 250
# down: Prev at 20, End at 320, Next at 420 across.
# tinted NAME: the overlay (half black) darkens the stop's grey (51) there.
tinted() {
    local r
    IFS=, read -r r _ <<<"$(pixel "$1" 10 300)"
    [ "$r" -ge 15 ] && [ "$r" -le 35 ]
}
shot_until "$tour" tour_welcome tinted tour_welcome || fail "no tint around the stop: $(pixel tour_welcome 10 300)"
click_then "$tour" 604 449 "^tour: canvas" || fail "Next did not show the second stop"
[ "$(grep -c '^tour: welcome' "$out")" = 1 ] || fail "the first stop loaded more than once"
click_then "$tour" 204 449 "^tour: welcome.*" || fail "Prev did not go back"
for _ in $(seq 50); do [ "$(grep -c '^tour: welcome' "$out")" = 2 ] && break; sleep 0.1; done
[ "$(grep -c '^tour: welcome' "$out")" = 2 ] || fail "Prev did not show the first stop again"
sleep 0.8 # the slide ends before the next press
focus "$tour"
click "$tour" 504 449
hidden "$tour" || fail "End did not close the tour window"
stop
start
window_named "Vyl Console" >/dev/null
for _ in $(seq 20); do
    xdotool search --onlyvisible --name '^Welcome$' >/dev/null 2>&1 && fail "the tour showed again at the next start"
    sleep 0.1
done
stop
