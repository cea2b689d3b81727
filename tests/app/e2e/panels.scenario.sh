# The panel boxes in a locked patcher of the product, used with the
# pointer: a click on a "textbutton" sends a bang, a click on a "message"
# sends its text, a "comment" with "@fixwidth 1" wraps its long text
# inside its width, and an "imovie" shows the frames of a movie made here
# (ten seconds of GStreamer's test pattern) inside its box and nowhere
# else.  Run by run_gui.sh, with its steps.
gst-launch-1.0 -q videotestsrc num-buffers=300 pattern=ball ! video/x-raw,width=320,height=240,framerate=30/1 ! \
    theoraenc ! oggmux ! filesink location="$home/ball.ogv" >/dev/null 2>&1 || fail "gst-launch-1.0 made no movie"
cat >"$home/panels.vylpat" <<PATCHER
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-6", "vylclass": "imovie", "name": "$home/ball.ogv", "autofit": 1, "border": 0,
          "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 240.0, 160.0, 120.0]}},
 {"box": {"id": "obj-1", "vylclass": "textbutton", "text": "Press", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [450.0, 20.0, 100.0, 26.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "print tb", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [450.0, 380.0, 80.0, 22.0]}},
 {"box": {"id": "obj-3", "vylclass": "message", "text": "hello there", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [300.0, 20.0, 120.0, 22.0]}},
 {"box": {"id": "obj-4", "vylclass": "newobj", "text": "print msg", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [300.0, 380.0, 80.0, 22.0]}},
 {"box": {"id": "obj-5", "vylclass": "comment", "fixwidth": 1, "fontsize": 12.0, "numinlets": 1, "numoutlets": 0,
          "text": "A comment long enough to need several lines in a box this narrow wraps at its width",
          "patching_rect": [20.0, 100.0, 120.0, 120.0]}}],
 "lines": [
 {"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
 {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}}]}}
PATCHER

start "$home/panels.vylpat"
window=$(window_named panels)
window_named "Vyl Console" >/dev/null # it opens after the patcher, in front
focus "$window"
xdotool mousemove --window "$window" 600 420
# The canvas starts below the 24-pixel menu bar: the comment lies at
# window 20, 124, 120 wide, and nothing else is painted right of it up to
# the message box's cord at x 305.
wait_until_inked "$window" comment 20 124 120 20 || fail "no comment text"
[ "$(inked comment 20 150 120 60)" -gt 10 ] || fail "the comment's text does not go on below its first line"
[ "$(inked comment 141 124 150 120)" -eq 0 ] || fail "comment text right of the box"
[ "$(inked comment 450 44 100 26)" -gt 5 ] || fail "no text on the button"
click_then "$window" 500 57 '^tb: bang$' || fail "a click on the text button sent no bang"
click_then "$window" 360 55 '^msg: hello there$' || fail "a click on the message box did not send its text"
grep -q "msg: bang\|tb: hello" "$out" && fail "a click reached the wrong box"

# The movie box lies at window 20, 264, 160 by 120: two screenshots apart
# differ inside it (the ball moves) and nowhere around it.
# region_changed A B X Y W H: more than 20 pixels of the rectangle differ.
region_changed() {
    convert "$home/$1.png" -crop "${5}x${6}+${3}+${4}" +repage "$home/region_a.png"
    convert "$home/$2.png" -crop "${5}x${6}+${3}+${4}" +repage "$home/region_b.png"
    local count
    count=$(compare -metric AE -fuzz 5% "$home/region_a.png" "$home/region_b.png" null: 2>&1 | cut -d' ' -f1)
    case $count in '' | *[!0-9]*) return 1 ;; esac
    [ "$count" -gt 20 ]
}
xdotool mousemove --window "$window" 600 420
shot_until "$window" movie_first has_ink movie_first 20 264 160 120 || fail "no movie frame in the box"
shot_until "$window" movie_later region_changed movie_first movie_later 20 264 160 120 ||
    fail "the movie box shows the same frame"
region_changed movie_first movie_later 0 250 19 140 && fail "the movie painted left of its box"
region_changed movie_first movie_later 181 250 110 140 && fail "the movie painted right of its box"
region_changed movie_first movie_later 20 230 160 33 && fail "the movie painted above its box"
region_changed movie_first movie_later 20 385 160 15 && fail "the movie painted below its box"
stop
