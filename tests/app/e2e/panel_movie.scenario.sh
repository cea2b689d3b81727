# The movie box in a patcher of the product: it shows the frames of a movie
# made here (ten seconds of GStreamer's test pattern, a moving ball) inside
# its box and nowhere else.  Run by run_gui.sh, with its steps.
gst-launch-1.0 -q videotestsrc num-buffers=300 pattern=ball ! video/x-raw,width=320,height=240,framerate=30/1 ! \
    theoraenc ! oggmux ! filesink location="$home/ball.ogv" >/dev/null 2>&1 || fail "gst-launch-1.0 made no movie"
cat >"$home/panel_movie.vylpat" <<PATCHER
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "imovie", "name": "$home/ball.ogv", "autofit": 1, "border": 0,
          "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 240.0, 160.0, 120.0]}}], "lines": []}}
PATCHER

start "$home/panel_movie.vylpat"
window=$(window_named panel_movie)
window_named "Vyl Console" >/dev/null # it opens after the patcher, in front
focus "$window"
# The movie box lies at window 54, 298, 160 by 120 (the canvas starts
# right of the 34-pixel left toolbar and below the 24-pixel menu bar and
# the 34-pixel top toolbar): two screenshots apart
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
shot_until "$window" movie_first has_ink movie_first 54 298 160 120 || fail "no movie frame in the box"
shot_until "$window" movie_later region_changed movie_first movie_later 54 298 160 120 ||
    fail "the movie box shows the same frame"
region_changed movie_first movie_later 34 284 19 140 && fail "the movie painted left of its box"
region_changed movie_first movie_later 215 284 110 140 && fail "the movie painted right of its box"
region_changed movie_first movie_later 54 264 160 33 && fail "the movie painted above its box"
region_changed movie_first movie_later 54 419 160 15 && fail "the movie painted below its box"
stop
