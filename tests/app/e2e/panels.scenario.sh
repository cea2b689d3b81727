# The panel boxes in a locked patcher of the product, used with the
# pointer: a click on a "textbutton" sends a bang, a click on a "message"
# sends its text, and a "comment" with "@fixwidth 1" wraps its long text
# inside its width.  Run by run_gui.sh, with its steps.
cat >"$home/panels.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 640, 480], "boxes": [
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
# The canvas starts right of the 34-pixel left toolbar and below the
# 24-pixel menu bar and the 34-pixel top toolbar: the comment lies at
# window 54, 158, 120 wide, and nothing else is painted right of it up to
# the message box's cord at x 339.
# The comment is laid out again once its text is measured: the checks
# wait for the painting of that layout.
wrapped() { has_ink comment 54 158 120 20 && [ "$(inked comment 54 184 120 60)" -gt 10 ]; }
shot_until "$window" comment wrapped
has_ink comment 54 158 120 20 || fail "no comment text"
[ "$(inked comment 54 184 120 60)" -gt 10 ] || fail "the comment's text does not go on below its first line"
[ "$(inked comment 175 158 150 120)" -eq 0 ] || fail "comment text right of the box"
[ "$(inked comment 484 78 100 26)" -gt 5 ] || fail "no text on the button"
click_then "$window" 534 91 '^tb: bang$' || fail "a click on the text button sent no bang"
click_then "$window" 394 89 '^msg: hello there$' || fail "a click on the message box did not send its text"
grep -q "msg: bang\|tb: hello" "$out" && fail "a click reached the wrong box"

stop
