# The find bar of a locked patcher window searching the page of its web
# view box shown on screen (mode 1): Ctrl+F opens the bar for the box,
# typing "needle" makes the first of the page's two "NEEDLE"s the current
# match (selected, the other marked), Return the second, and Escape ends
# the search and closes the bar.  Run by run_gui.sh, with its steps.
cat >"$home/needles.html" <<'PAGE'
<html><body style="margin:0;background:#ffffff">
<p style="margin:0;font:32px monospace;white-space:pre">NEEDLE            NEEDLE</p></body></html>
PAGE
cat >"$home/jweb_find.vylpat" <<'PATCHER'
{"patcher": {"rect": [100, 100, 640, 300], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "jweb", "url": "file://needles.html", "rendermode": 1, "numinlets": 1,
          "numoutlets": 1, "patching_rect": [20.0, 20.0, 600.0, 100.0]}}], "lines": []}}
PATCHER

# The web engine starts as the patcher opens: a loaded machine takes a while.
open_in_front "$home/jweb_find.vylpat" jweb_find 30
# The page's text is the only ink in the box: its first line, 32 high,
# lies from window 44 (or lower, below the bar once it shows).
shot_until "$window" page has_ink page 20 44 600 40 || fail "the page is not shown"
bar_shown() { has_ink find_open 5 27 200 20; }
press_until "$window" ctrl+f find_open bar_shown || fail "Ctrl+F showed no find bar over the page"
# The two words lie at 20 to 135 and 360 to 480, below the bar: the
# engine marks every match but the current one in yellow (the current one
# is selected).
yellow_in() { # NAME X Y W H: how many pixels of the rectangle are yellow
    convert "$home/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 10% -fill black +opaque yellow \
        -fill white -opaque yellow -format "%[fx:int(mean*w*h)]" info:
}
current() { # NAME WHICH: the word (1 or 2) is the current match and the other is marked
    local one two
    one=$(yellow_in "$1" 20 44 120 100)
    two=$(yellow_in "$1" 360 44 120 100)
    if [ "$2" = 1 ]; then [ "$one" -lt 10 ] && [ "$two" -gt 200 ]; else [ "$two" -lt 10 ] && [ "$one" -gt 200 ]; fi
}
xdotool type --delay 80 needle
shot_until "$window" typed current typed 1 || fail "typing did not make the first match the current one"
press_until "$window" Return stepped current stepped 2 || fail "Return did not make the second match the current one"
# Closed, the bar leaves the page where it was before, unmarked.
closed() { same_region find_closed page 0 24 0 24 640 150; }
press_until "$window" Escape find_closed closed || fail "Escape left the find bar open"
stop
