# A project's window as a person meets it: opening Song.vylproj shows a
# window titled "Song" with a header row per category and the project's
# items under it, the top-level patcher in bold; the window looks like its
# reference; a double click on an item opens its patcher.  Run by
# run_gui.sh, with its steps.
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
xdotool mousemove --window "$window" 290 490
# Rows of 24 pixels from the top: Patchers, main, side, Media, loop.wav.
wait_until_inked "$window" project_window 48 30 120 16 || fail "no item rows in the project window"
shot_until "$window" project_window differs_little project_window || matches_reference project_window
has_ink project_window 48 54 120 16 || fail "no second item row"
has_ink project_window 30 78 120 16 || fail "no header of the second category"

# A double click on side.vylpat opens it.
sleep 0.5
xdotool mousemove --window "$window" 100 61 click --repeat 2 --delay 60 1
window_named side.vylpat 15 >/dev/null
stop
