# The Preferences window, chosen from the Edit menu: the application's
# preferences in a window of their own at 100, 100, 640 by 360, on the
# all tab; on the "Patching" tab the patch cord wiggle time reads 350, and
# 200 typed into its value cell with Return is the preference kept at
# quitting.  Run by run_gui.sh, with its steps.
cp "$here/empty.vylpat" "$home/p.vylpat"
open_in_front "$home/p.vylpat" p
menu_item "$window" 62 "Pref"
prefs=$(window_named Preferences)
placed_at "$prefs" "100 100 640 360" || fail "the Preferences are at $(geometry "$prefs"), not at 100 100 640 360"
# The tab bar holds four tabs of 160 pixels, the chosen one lighter.
chosen() { differs "$(pixel "$1" "$2" 5)" "$(pixel "$1" 80 5)" 20; }
shot_until "$prefs" prefs_all chosen prefs_all 560 || fail "the all tab is not the one chosen"
click "$prefs" 240 15
xdotool mousemove --window "$prefs" 620 200
shot_until "$prefs" prefs_patching chosen prefs_patching 240 || fail "a click on Patching did not choose it"
# Rows of 24 pixels under the tabs (30), the column header (24) and the
# section's header (24): the wiggle time is the tenth, its value cell
# from x 384.
wait_until_inked "$prefs" prefs_patching 390 296 40 18 || fail "no value in the wiggle time's cell"
matches_reference prefs_patching
sleep 0.5 # past the double-click time
xdotool mousemove --window "$prefs" 500 306 click --repeat 2 --delay 80 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 80 200
xdotool key Return
xdotool mousemove --window "$prefs" 620 200
typed() { ! same_region prefs_patching prefs_typed 390 296 390 296 40 18; }
shot_until "$prefs" prefs_typed typed || fail "the value cell did not take 200"
stop
kept=$(python3 -c "import json, sys; print(json.load(open(sys.argv[1]))['preferences']['wiggletime'])" \
    "$(find "$home" -name vylpreferences.vylpref | head -1)")
[ "$kept" = 200 ] || fail "the wiggle time kept at quitting is $kept, not 200"
