# A device's conflict window as a person meets it: the patcher's
# "resolveconflicts" opens a window titled "<name> Conflicts", 660 by 380
# under the menu bar the first time, with the table's columns Name,
# Device Version, Action and Disk Version (a patcher without a collective
# lists no conflict); the window looks like its reference.  Run by
# run_gui.sh, with its steps.
cp "$here/conflict_window.vylpat" "$home/beat.vylpat"
start "$home/beat.vylpat"
window=$(window_named "beat Conflicts")
focus "$window"
read -r _ _ width height <<<"$(geometry "$window")"
[ "$width x $height" = "660 x 404" ] || fail "the window is $width x $height, not 660 x 380 under the 24 of the menu bar"
wait_until_inked "$window" conflict_window 8 26 300 16 || fail "no column headers in the conflict window"
shot_until "$window" conflict_window differs_little conflict_window || matches_reference conflict_window
stop
