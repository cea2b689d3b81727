# The table windows of the test build, each opened by a click on a "tui"
# over a "ttablewindow" box of a locked patcher.  Watchpoints lists the
# three probes the patcher's cords were saved with, each row's badge in
# the colour of its action (watch and print blue, watch alone orange, break
# red); it and MIDI Setup, moved and resized, closed and opened again, come
# back at the rectangle they had, on the screen; File Preferences always
# opens at its own rectangle.  Run by run_gui.sh, with its steps.
cat >"$home/tables.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 20.0, 40.0, 40.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "ttablewindow watchpoints", "numinlets": 1,
          "numoutlets": 0, "patching_rect": [20.0, 100.0, 170.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [220.0, 20.0, 40.0, 40.0]}},
 {"box": {"id": "obj-4", "vylclass": "newobj", "text": "ttablewindow midisetup", "numinlets": 1,
          "numoutlets": 0, "patching_rect": [220.0, 100.0, 170.0, 22.0]}},
 {"box": {"id": "obj-5", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [420.0, 20.0, 40.0, 40.0]}},
 {"box": {"id": "obj-6", "vylclass": "newobj", "text": "ttablewindow filepreferences", "numinlets": 1,
          "numoutlets": 0, "patching_rect": [420.0, 100.0, 170.0, 22.0]}},
 {"box": {"id": "obj-7", "vylclass": "newobj", "text": "t b b b", "numinlets": 1, "numoutlets": 3,
          "patching_rect": [20.0, 200.0, 120.0, 22.0]}},
 {"box": {"id": "obj-8", "vylclass": "newobj", "text": "t b", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 300.0, 40.0, 22.0]}}],
 "lines": [
 {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
 {"patchline": {"source": ["obj-5", 0], "destination": ["obj-6", 0]}},
 {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
 {"patchline": {"source": ["obj-7", 0], "destination": ["obj-8", 0], "watchpoint_id": 3, "watchpoint_flags": 5}},
 {"patchline": {"source": ["obj-7", 1], "destination": ["obj-8", 0], "watchpoint_id": 4, "watchpoint_flags": 1}},
 {"patchline": {"source": ["obj-7", 2], "destination": ["obj-8", 0], "watchpoint_id": 5, "watchpoint_flags": 2}}]}}
PATCHER

open_in_front "$home/tables.vylpat" tables
# The window's rectangle is that of its patcher's view: the window's
# 24-pixel menu bar lies above it.
# The tui at canvas x lies at window x + 34, 98 (right of the 34-pixel
# left toolbar, below the 24-pixel menu bar and the 34-pixel top toolbar).
open_table() { # X TITLE: clicks the tui at canvas X, answers the window's id
    xdotool mousemove --window "$window" $(($1 + 34)) 98 click 1
    window_named "$2"
}

# Each action's badge colour, with a tolerance of 0.04 in each component.
badge() { # NAME R G B: the pixels of the screenshot in that colour
    local size
    size=$(identify -format "%w %h" "$home/$1.png")
    read -r width height <<<"$size"
    count_where "$1" 0 0 "$width" "$height" "abs(r-$2)<0.04&&abs(g-$3)<0.04&&abs(b-$4)<0.04"
}
watch=$(open_table 40 Watchpoints)
placed_at "$watch" "300 76 380 424" || fail "Watchpoints opened at $(geometry "$watch"), not at 300 76 380 424"
three_badges() {
    [ "$(badge "$1" 0.373 0.678 0.824)" -gt 60 ] && [ "$(badge "$1" 0.922 0.631 0.345)" -gt 60 ] &&
        [ "$(badge "$1" 0.867 0.275 0.322)" -gt 60 ]
}
shot_until "$watch" watch_badges three_badges watch_badges
for colour in "watch and print:0.373 0.678 0.824" "watch:0.922 0.631 0.345" "break:0.867 0.275 0.322"; do
    read -r r g b <<<"${colour#*:}"
    [ "$(badge watch_badges "$r" "$g" "$b")" -gt 60 ] || fail "no badge in the colour of ${colour%%:*}"
done

# moved_and_reopened WINDOW X TITLE [RECT]: the window moved to 420, 260
# and made 500 by 300, closed, and opened again by the tui at X, comes back
# there (or at RECT, when given).
moved_and_reopened() {
    local id=$1 before
    xdotool windowsize "$id" 500 300 windowmove "$id" 420 260
    for _ in $(seq 50); do
        before=$(geometry "$id")
        read -r _ _ w h <<<"$before"
        [ "$w $h" = "500 300" ] && break
        sleep 0.1
    done
    read -r x y w h <<<"$before"
    [ "$w $h" = "500 300" ] || fail "$3 did not take the size 500 by 300 ($before)"
    keys "$id" ctrl+w
    hidden "$id" || fail "$3 stays open after Ctrl+W"
    focus "$window"
    local again
    again=$(open_table "$2" "$3")
    local expected=${4:-$before}
    placed_at "$again" "$expected" || fail "$3 reopened at $(geometry "$again"), not at $expected"
    read -r x y w h <<<"$expected"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1600 ] && [ $((y + h)) -le 1200 ] ||
        fail "$3 reopened off the screen at $expected"
}
moved_and_reopened "$watch" 40 Watchpoints

focus "$window"
midi=$(open_table 240 "MIDI Setup")
placed_at "$midi" "300 76 386 424" || fail "MIDI Setup opened at $(geometry "$midi"), not at 300 76 386 424"
moved_and_reopened "$midi" 240 "MIDI Setup"

focus "$window"
prefs=$(open_table 440 "File Preferences")
placed_at "$prefs" "200 76 585 404" || fail "File Preferences opened at $(geometry "$prefs"), not at 200 76 585 404"
moved_and_reopened "$prefs" 440 "File Preferences" "200 76 585 404"
