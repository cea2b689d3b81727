# The sidebar's Snapshots tab of the test build ("tdrawertab Snapshots"
# chooses it once the patcher is shown, as the sidebar's tab bar will):
# with nothing selected the drawer shows the patcher's snapshots, the
# "Snapshots" header and the "New..." row; the window, its view and its
# patcher go with the patcher's window when vyl quits.
# Run by run_gui.sh, with its steps.
cat >"$home/snapshots_drawer.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 500], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "pack 3 4", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [40.0, 60.0, 80.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "tdrawertab Snapshots", "numinlets": 0,
          "numoutlets": 0, "patching_rect": [40.0, 160.0, 150.0, 22.0]}}], "lines": []}}
PATCHER
# The window is 800 wide; the sidebar, 320 wide, lies to the right of the
# divider at 800, under its tab bar: the header row (24 high, the title 26
# pixels in), then "New...".
open_in_front "$home/snapshots_drawer.vylpat" snapshots_drawer
# The rows may reach the screen in more than one paint.
shown() { has_ink snapshots_shown 826 28 100 18 && has_ink snapshots_shown 850 52 60 16; }
shot_until "$window" snapshots_shown shown || fail "no Snapshots header and New... row in the sidebar"
shot_until "$window" canvas_shown has_ink canvas_shown 100 40 600 400 || fail "the canvas shows no boxes"
stop
