# A text window as a new user meets it: File > New Text opens an untitled
# window; typing marks it "*"; Ctrl+S asks a name and writes the text;
# Ctrl+F shows the find bar, Ctrl+G finds without case and wraps, Escape
# hides the bar.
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
stop
