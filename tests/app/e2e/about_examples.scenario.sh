# The Help menu's About Vyl and Examples: About opens a window of 492 x 444
# below the menu bar that the window manager is told it cannot resize;
# Examples > Basics > counting opens the example (its loadbang counts to
# three), choosing it again brings the same window forward instead of a
# second copy, and the example stays out of the Window menu, which a new
# patcher does lengthen.  Run by run_gui.sh, with its steps.
start
console=$(window_named "Vyl Console")

# shown: the windows of vyl on the screen, one id a line.
shown() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort
}
# new_window BEFORE: the first window shown within 5 s that is not in BEFORE.
new_window() {
    local w
    for _ in $(seq 50); do
        w=$(comm -13 <(echo "$1") <(shown) | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
# window_menu_height: the height of the Console's Window menu, opened and
# closed again.
window_menu_height() {
    local before menu h
    before=$(shown)
    focus "$console"
    click "$console" 493 12
    menu=$(new_window "$before") || fail "the Window menu did not open"
    read -r _ _ _ h <<<"$(geometry "$menu")"
    xdotool key Escape
    hidden "$menu" || fail "the Window menu did not close"
    echo "$h"
}
# counting_example: Help > Examples > Basics > counting, through the keys.
counting_example() {
    focus "$console"
    click "$console" 565 12
    sleep 0.3
    xdotool type --delay 50 "Exam"
    xdotool key Right
    sleep 0.4
    xdotool key Right # the first section, Basics
    sleep 0.4
    xdotool type --delay 50 "cou"
    xdotool key Return
}

before=$(shown)
focus "$console"
menu_item "$console" 565 "About"
about=$(new_window "$before") || fail "Help > About Vyl opened no window"
placed_at "$about" "$(cut -d' ' -f1,2 <<<"$(geometry "$about")") 492 468" ||
    fail "the about window is $(geometry "$about"), not 492 x 444 under the 24 of the menu bar"
hints=$(xprop -id "$about" WM_NORMAL_HINTS)
grep -q "minimum size: 492 by 468" <<<"$hints" && grep -q "maximum size: 492 by 468" <<<"$hints" ||
    fail "the about window may be resized: $hints"
grep -q "extra arguments" "$out" && fail "the menu's \"about\" was refused: $(cat "$out")"

listed=$(window_menu_height)
counting_example
example=$(window_named counting)
wait_for_line "$out" "count: 3" || fail "the example did not run"
counting_example
sleep 1 # a second copy would show and count within this
[ "$(xdotool search --onlyvisible --name '^counting$' | wc -l)" = 1 ] || fail "the example opened twice"
[ "$(grep -c '^count: 1$' "$out")" = 1 ] || fail "the example was loaded again"
[ "$(window_menu_height)" = "$listed" ] || fail "the example is listed in the Window menu"
new_untitled "$console" Untitled1 >/dev/null
[ "$(window_menu_height)" -gt "$listed" ] || fail "a new patcher does not lengthen the Window menu either"
xdotool getwindowname "$example" >/dev/null || fail "the example's window went away"
stop
