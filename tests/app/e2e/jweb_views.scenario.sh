# Web view boxes in a locked patcher window of the test build, as a new
# user meets them.  Three "jweb" boxes: one drawn off screen (mode 0) with
# a red page that names itself "Doc" and asks that its patcher take the
# title "Help: Doc", one shown only when locked (mode 1) with a green page,
# and one on a transparent background (mode 2) with a page holding only a
# black square.  The red page is shown at its box, names the window, and a
# click on it follows its link to a "vylmessage:" address, which leaves the
# box's outlet while the page stays; Ctrl+E shows the mode 1 box's grey
# panel with its address, and Ctrl+E again its page; the mode 2 box shows
# the patcher's own background around its square.  A second window onto
# the patcher (a "tnewview") shows the red page too, loaded once.  Two
# seconds of a 1 ms overdrive clock ("tmetro") sending "foo N" to the red
# box are handled, the last kept last, without a complaint from the
# engine.  Ctrl+S saves the boxes with their pages' addresses by name
# (they lie beside the patcher), modes and rectangles.  Run by run_gui.sh,
# with its steps.
cat >"$home/red.html" <<'PAGE'
<html><head><title>Doc</title></head><body style="margin:0;background:#ff0000">
<a href="vylmessage:go/1" style="display:block;position:absolute;left:0;top:0;right:0;bottom:0"></a>
<img src="vylmessage:loaded/1" width="1" height="1"></body></html>
PAGE
cat >"$home/green.html" <<'PAGE'
<html><body style="margin:0;background:#00ff00">
<script>var told = 0; function tell(what, text) { new Image().src = 'vylmessage:' + what + '/' + (text || '-') + '/' + ++told; }</script>
<input id="field" style="position:absolute;left:10px;top:10px;width:150px"
       onfocus="this.value = ''; tell('focused')" oninput="tell('typed', this.value)" onblur="tell('left', this.value)"></body></html>
PAGE
cat >"$home/clear.html" <<'PAGE'
<html><body style="margin:0"><div style="width:20px;height:20px;background:#000000"></div></body></html>
PAGE
sed "s|HOME|$home|g" >"$home/jweb_views.vylpat" <<'PATCHER'
{"patcher": {"rect": [100, 100, 700, 500], "locked_bgcolor": [0.2, 0.4, 0.8, 1.0], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "jweb", "url": "file://HOME/red.html", "rendermode": 0, "patcher_title": 1,
          "patcher_title_prefix": "Help", "numinlets": 1, "numoutlets": 1, "patching_rect": [20.0, 20.0, 200.0, 150.0]}},
 {"box": {"id": "obj-2", "vylclass": "jweb", "url": "file://HOME/green.html", "rendermode": 1, "numinlets": 1,
          "numoutlets": 1, "patching_rect": [240.0, 20.0, 200.0, 150.0]}},
 {"box": {"id": "obj-3", "vylclass": "jweb", "url": "file://HOME/clear.html", "rendermode": 2, "numinlets": 1,
          "numoutlets": 1, "patching_rect": [460.0, 20.0, 200.0, 150.0]}},
 {"box": {"id": "obj-4", "vylclass": "newobj", "text": "print web", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [20.0, 200.0, 80.0, 22.0]}},
 {"box": {"id": "obj-5", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [20.0, 260.0, 40.0, 40.0]}},
 {"box": {"id": "obj-6", "vylclass": "newobj", "text": "tnewview", "numinlets": 1, "numoutlets": 0,
          "patching_rect": [20.0, 320.0, 80.0, 22.0]}},
 {"box": {"id": "obj-7", "vylclass": "tui", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [240.0, 260.0, 40.0, 40.0]}},
 {"box": {"id": "obj-8", "vylclass": "newobj", "text": "tmetro", "numinlets": 1, "numoutlets": 1,
          "patching_rect": [240.0, 320.0, 80.0, 22.0]}}],
 "lines": [
 {"patchline": {"source": ["obj-1", 0], "destination": ["obj-4", 0]}},
 {"patchline": {"source": ["obj-2", 0], "destination": ["obj-4", 0]}},
 {"patchline": {"source": ["obj-5", 0], "destination": ["obj-6", 0]}},
 {"patchline": {"source": ["obj-7", 0], "destination": ["obj-8", 0]}},
 {"patchline": {"source": ["obj-8", 0], "destination": ["obj-1", 0]}}]}}
PATCHER

# The canvas lies right of the 34-pixel left toolbar and below the
# window's 24-pixel menu bar and the 34-pixel top toolbar: the boxes'
# centres are at window 154, 374 and 594, 153; the background shows at
# 684, 454.
near_colour() { ! differs "$(pixel "$1" "$2" "$3")" "$4"; } # NAME X Y R,G,B: within 40
start "$home/jweb_views.vylpat"
# The red page's title, with the box's prefix, becomes the window's (the
# engine's first start in a new home may take a while under load).
window=$(window_named "Help: Doc" 30)
window_named "Vyl Console" >/dev/null
focus "$window"
xdotool mousemove --window "$window" 684 454
background() { pixel "$1" 684 454; }
shown() {
    near_colour views 154 153 255,0,0 && near_colour views 374 153 0,255,0 &&
        near_colour views 504 88 0,0,0 && near_colour views 594 153 "$(background views)"
}
shot_until "$window" views shown || {
    near_colour views 154 153 255,0,0 || fail "the mode 0 page is not shown at its box: $(pixel views 154 153)"
    near_colour views 374 153 0,255,0 || fail "the mode 1 page is not shown in the locked window: $(pixel views 374 153)"
    near_colour views 504 88 0,0,0 || fail "the mode 2 page is not shown: $(pixel views 504 88)"
    fail "the mode 2 page hides the patcher's background: $(pixel views 594 153), not $(background views)"
}
near_colour views 684 454 51,102,204 || fail "the patcher's background is $(background views)"

# A click on the red page follows its link: the message leaves the box's
# outlet and the page stays.
click_then "$window" 154 153 '^web: vylmessage go 1$' || fail "a click on the link sent nothing"
shot_until "$window" clicked near_colour clicked 154 153 255,0,0 || fail "the page went with its link"

# Ctrl+E: the mode 1 box shows its grey panel with its address; the
# others stay.  Again: its page.
unlocked() { near_colour unlocked 374 153 221,221,221 && has_ink unlocked 274 88 200 20; }
for _attempt in 1 2 3; do
    click "$window" 684 454
    keys "$window" ctrl+e
    shot_until "$window" unlocked unlocked && break
done
unlocked || fail "Ctrl+E did not show the mode 1 box's panel: $(pixel unlocked 374 153)"
near_colour unlocked 154 153 255,0,0 || fail "the mode 0 page went on unlocking"
locked() { near_colour locked 374 153 0,255,0; }
press_until "$window" ctrl+e locked locked || fail "Ctrl+E again did not show the mode 1 page: $(pixel locked 374 153)"

# The mode 1 page takes the keys once its field is clicked (the field
# empties as it takes the focus, and tells each change), keeps its own
# edit keys, and menu shortcuts still reach the window meanwhile.  Tab leaves the page's only
# field for the canvas, and so does a click on the canvas: what is typed
# then stays out of the page.
told() { grep -cE "^web: vylmessage $1 [0-9]+\$" "$out"; } # WHAT TEXT: how often the page told it
told_more() { # WHAT TEXT COUNT: waits until the page told it more often
    for _ in $(seq 50); do
        [ "$(told "$1 $2")" -gt "$3" ] && return 0
        sleep 0.1
    done
    return 1
}
type_into_page() { # TEXT: the field clicked until it has the focus, then the text typed into it
    for _attempt in 1 2 3; do
        click "$window" 684 454
        local focused
        focused=$(told "focused -")
        click "$window" 334 98
        told_more focused - "$focused" || continue
        xdotool type --delay 50 "$1"
        told_more typed "$1" 0 && return 0
    done
    return 1
}
type_into_page abc || fail "what is typed into the mode 1 page's field does not reach it"
xdotool key ctrl+a
xdotool type z
told_more typed z 0 || fail "Ctrl+A, which the page uses, did not select the field's text"
press_until "$window" ctrl+e unlocked unlocked || fail "Ctrl+E from inside the page did not reach the window"
press_until "$window" ctrl+e locked locked || fail "Ctrl+E again did not show the mode 1 page"
type_into_page abcd || fail "the field does not take keys again"
xdotool key Tab
told_more left abcd 0 || fail "Tab did not leave the page's field"
xdotool type x
press_until "$window" ctrl+e unlocked unlocked || fail "after Tab, Ctrl+E did not reach the window"
press_until "$window" ctrl+e locked locked || fail "Ctrl+E again did not show the mode 1 page"
[ "$(told "typed abcdx")" = 0 ] || fail "a key typed after Tab reached the page"
type_into_page abcde || fail "the field does not take keys after Tab"
left=$(told "left abcde")
click "$window" 684 454
told_more left abcde "$left" || fail "a click on the canvas did not take the keys from the page"
xdotool type y
press_until "$window" ctrl+e unlocked unlocked || fail "after a click on the canvas, Ctrl+E did not reach the window"
press_until "$window" ctrl+e locked locked || fail "Ctrl+E again did not show the mode 1 page"
[ "$(told "typed abcdey")" = 0 ] || fail "a key typed after a click on the canvas reached the page"

# A second window onto the patcher shows the red page, loaded once: the
# page's one image was asked for once.
before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort)
second=
for _attempt in 1 2 3; do
    sleep 0.5
    click "$window" 74 338
    for _ in $(seq 50); do
        second=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name "^Help: Doc$" 2>/dev/null | sort) | head -1)
        [ -n "$second" ] && break 2
        sleep 0.1
    done
done
[ -n "$second" ] || fail "the tnewview opened no second window"
shot_until "$second" second near_colour second 154 153 255,0,0 || fail "the second window does not show the page: $(pixel second 154 153)"
[ "$(grep -c '^web: vylmessage loaded 1$' "$out")" = 1 ] || fail "the page was loaded $(grep -c '^web: vylmessage loaded 1$' "$out") times"
# The mode 1 page shows in both windows: its own window in the one used
# last, its picture in the other; it moves back and forth unharmed, loaded
# once, and takes keys wherever it is.
near_colour second 374 153 0,255,0 || shot_until "$second" second near_colour second 374 153 0,255,0 ||
    fail "the second window does not show the mode 1 page: $(pixel second 374 153)"
focus "$window"
shot_until "$window" back near_colour back 374 153 0,255,0 || fail "the mode 1 page left the first window: $(pixel back 374 153)"
focus "$second"
window=$second type_into_page ef || fail "the mode 1 page in the second window does not take keys"
focus "$window"
shot_until "$window" back near_colour back 374 153 0,255,0 || fail "the mode 1 page did not come back: $(pixel back 374 153)"
[ "$(grep -c '^web: onloadend 200$' "$out")" = 2 ] || fail "the pages were loaded $(grep -c '^web: onloadend 200$' "$out") times"

# Two seconds of "foo N" from the timer thread, every millisecond.
click_then "$window" 294 338 '^tmetro: sent' || fail "the tmetro did not report"
report=$(grep '^tmetro: sent' "$out" | head -1)
[[ $report =~ ^tmetro:\ sent\ ([0-9]+),\ ([0-9]+)\ off\ the\ main\ thread,\ the\ web\ view\ kept:\ foo\ ([0-9]+)$ ]] ||
    fail "unexpected report: $report"
[ "${BASH_REMATCH[1]}" -gt 100 ] || fail "only ${BASH_REMATCH[1]} sent in 2 s"
[ "${BASH_REMATCH[2]}" = "${BASH_REMATCH[1]}" ] || fail "not every message came from the timer thread: $report"
[ "${BASH_REMATCH[3]}" = "${BASH_REMATCH[1]}" ] || fail "the last message kept is not the last sent: $report"
grep -qE -- "-(CRITICAL|WARNING) \*\*" "$err" && fail "the engine complained"
click_then "$window" 154 153 '^web: vylmessage go 1$' || true
[ "$(grep -c '^web: vylmessage go 1$' "$out")" -ge 2 ] || fail "the page no longer answers after the clock"

# Ctrl+S: the boxes saved with the pages beside the patcher by name.
saved_boxes() {
    python3 - "$home/jweb_views.vylpat" <<'PY'
import json, sys
boxes = [b["box"] for b in json.load(open(sys.argv[1]))["patcher"]["boxes"] if b["box"].get("vylclass") == "jweb"]
print(" ".join("%s,%s,%s" % (b.get("url"), b.get("rendermode", 0), ",".join("%g" % v for v in b["patching_rect"]))
               for b in boxes))
PY
}
expected="file://red.html,0,20,20,200,150 file://green.html,1,240,20,200,150 file://clear.html,2,460,20,200,150"
saved() { [ "$(saved_boxes)" = "$expected" ]; }
for _attempt in 1 2 3; do
    click "$window" 684 454
    keys "$window" ctrl+s
    for _ in $(seq 30); do saved && break 2; sleep 0.1; done
done
saved || fail "the saved boxes are $(saved_boxes)"
stop
