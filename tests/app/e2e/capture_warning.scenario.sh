# The warning of refused audio capture opens the Console window, closed
# before, with a banner over its view: a click on a "tui" over a
# "ttablewindow capturewarning" box of a locked patcher shows it, as an
# audio device whose inputs were refused does.  Run by run_gui.sh, with its
# steps.
cat >"$home/capture.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 400, 300], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 20.0, 40.0, 40.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "ttablewindow capturewarning", "numinlets": 1,
          "numoutlets": 0, "patching_rect": [20.0, 100.0, 190.0, 22.0]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}}
PATCHER

open_in_front "$home/capture.vylpat" capture
console=$(window_named "Vyl Console")
keys "$console" ctrl+w
gone "$console" || fail "Ctrl+W did not close the Console window"
# The tui lies at window 74, 98 (right of the 34-pixel left toolbar,
# below the 24-pixel menu bar and the 34-pixel top toolbar).
xdotool mousemove --window "$window" 74 98 click 1
console=$(window_named "Vyl Console")
# The banner is a pale yellow strip across the top of the view.
banner() { # NAME: the pale yellow pixels of the top 120 rows
    local width
    width=$(identify -format "%w" "$home/$1.png")
    count_where "$1" 0 0 "$width" 120 "r>0.78&&g>0.70&&b<0.72&&b<g"
}
has_banner() { [ "$(banner "$1")" -gt 2000 ]; }
shot_until "$console" warned has_banner warned
has_banner warned || fail "no banner over the reopened Console (pale yellow pixels: $(banner warned))"
stop
