# A text window as a new user meets it: File > New Text opens an untitled
# window; typing marks it "*"; Ctrl+S asks a name and writes the text;
# Ctrl+F slides the find bar in over 26 pixels of the editor and Escape
# gives them back; a save into a file that may not be written keeps the
# window and its "*" (the window offers to save under another name), and
# Save in the close question leaves it open.
# Run by run_gui.sh, with its steps.
start
console=$(window_named "Vyl Console")
sleep 1
focus "$console"
click "$console" 20 12
sleep 0.3
xdotool key Down Down Down Return
text=$(window_named "Untitled1")
sleep 0.5
focus "$text"
xdotool type --delay 40 "One two"
keys "$text" Return
xdotool type --delay 40 "three ONE"
wait_for_title "$text" "*Untitled1"
keys "$text" ctrl+s
save_as_in_panel "notes.txt"
wait_for_title "$text" "notes.txt"
[ "$(cat "$home/notes.txt" 2>/dev/null)" = "One two
three ONE" ] || fail "the saved file holds: $(cat "$home/notes.txt" 2>/dev/null)"
# Text in the rows 52 to 65 of the screenshot: the first line's while the
# find bar shows (26 pixels lower), none without it (two lines of text).
text_low() { [ "$(inked "$1" 35 52 60 14)" -gt 20 ]; }
no_text_low() { ! text_low "$1"; }
shot "$text" tw_plain
no_text_low tw_plain || fail "text below the second line before the find bar"
keys "$text" ctrl+f
shot_until "$text" tw_find text_low tw_find || fail "Ctrl+F moved no text down by the find bar's 26 pixels"
xdotool type --delay 40 "one"
keys "$text" Escape
shot_until "$text" tw_done no_text_low tw_done || fail "Escape did not give the editor its 26 pixels back"
# The file may not be written: the save fails, the window stays dirty.
chmod 0444 "$home/notes.txt"
focus "$text"
xdotool type --delay 40 "!"
wait_for_title "$text" "*notes.txt"
keys "$text" ctrl+s
wait_for_match "$out" "notes.txt: error" || fail "the failed save posted no error"
cancel_panel # the window offers another name
wait_for_title "$text" "*notes.txt"
keys "$text" ctrl+w
alert=$(window_named "Save changes to notes.txt before closing?")
keys "$alert" Return
cancel_panel
xdotool getwindowname "$text" >/dev/null 2>&1 || fail "Save in the close question closed the window on a failed save"
[ "$(cat "$home/notes.txt")" = "One two
three ONE" ] || fail "the read-only file changed"
abandon # the window keeps its unsaved edit
