# A project's window as a person meets it: opening Song.vylproj shows a
# window titled "Song" with a header row per category and the project's
# items under it, the top-level patcher in bold; the window looks like its
# reference; the search field filters the rows; a double click on an item
# opens its patcher.  Run by run_gui.sh, with its steps.
mkdir -p "$home/Song/patchers" "$home/Song/media"
for name in main side; do
    echo '{"patcher": {"rect": [60, 60, 400, 300], "boxes": []}}' >"$home/Song/patchers/$name.vylpat"
done
printf 'RIFF' >"$home/Song/media/loop.wav"
cat >"$home/Song/Song.vylproj" <<'PROJECT'
{"autoorganize": 0, "contents": {
 "patchers": {"main.vylpat": {"kind": "patcher", "local": 1, "toplevel": 1},
              "side.vylpat": {"kind": "patcher", "local": 1}},
 "media": {"loop.wav": {"kind": "audiofile", "local": 1}}}}
PROJECT

start "$home/Song/Song.vylproj"
window=$(window_named Song)
window_named "Vyl Console" >/dev/null # it opens after the project, in front
focus "$window"
xdotool mousemove --window "$window" 290 520
# Under the menu bar and the search field's toolbar, rows of 24 pixels:
# Patchers, main, side, Media, loop.wav.
wait_until_inked "$window" project_window 48 164 120 14 || fail "no rows in the project window"
shot_until "$window" project_window differs_little project_window || matches_reference project_window

# A wider window lays the tree out again: the header row reaches its new edge.
header=$(pixel project_window 150 70)
xdotool windowsize "$window" 420 558
shot_until "$window" project_wider eval 'near "$(pixel project_wider 400 70)" "$header"' ||
    fail "the tree did not follow the window's new width"

# "loop" in the search field leaves one row, loop.wav under its header;
# the field emptied brings every row back.
focus "$window"
click "$window" 100 40
xdotool type --delay 80 loop
shot_until "$window" project_filtered eval 'has_ink project_filtered 48 88 120 14 && ! has_ink project_filtered 30 110 200 80' ||
    fail "the filter \"loop\" does not leave loop.wav alone"
press_until "$window" ctrl+a project_selected true
press_until "$window" BackSpace project_unfiltered has_ink project_unfiltered 48 164 120 14 ||
    fail "the emptied filter does not bring the rows back"

# Delete takes the selected loop.wav out of the project: its row and its header go.
sleep 0.5
focus "$window"
xdotool mousemove --window "$window" 100 167 click 1
press_until "$window" Delete project_deleted eval '! has_ink project_deleted 30 134 200 44' ||
    fail "loop.wav and its header still shown after Delete"

# A double click on side.vylpat opens it (main.vylpat, top level, opened with the project).
focus "$window"
xdotool mousemove --window "$window" 100 119 click --repeat 2 --delay 60 1
window_named side 15 >/dev/null

stop
