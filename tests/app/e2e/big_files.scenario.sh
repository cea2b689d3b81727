# Patchers too big for their own good, each opened in its window: a box of
# 1 MB of text, subpatchers nested 2,000 deep, a cord to a box beyond the
# 32-bit coordinate range and a box 1e9 pixels wide
# (tests/app/hostile/big_files.py writes them).  Each window shows and is
# painted, the rest of each patcher runs (its loadbang prints), the levels
# beyond the nesting bound are refused with a message, Select All with an
# arrow-key move and its undo work on the far and the wide boxes, and the
# run then quits as usual.  Run by run_gui.sh, with its steps.
python3 "$here/../hostile/big_files.py" "$home"
start "$home/long_text.vylpat" "$home/deep.vylpat" "$home/far_cord.vylpat" "$home/wide_box.vylpat"
for name in long_text deep far_cord wide_box; do
    window=$(window_named "$name")
    wait_for_line "$out" "$name: bang" || fail "the loadbang of $name did not print"
    shot_once_painted "$window" "$name" 12 36
    kill -0 "$pid" 2>/dev/null || fail "vyl ended while $name opened"
done
grep -qF "subpatchers nested more than 64 deep: not read" "$out" "$err" || fail "the nesting beyond the bound was not named"
for name in far_cord wide_box; do
    window=$(window_named "$name")
    focus "$window"
    click "$window" 400 400
    keys "$window" ctrl+e ctrl+a Right ctrl+z End Home
    xdotool mousemove --window "$window" 300 300 click 5 click 7 click 4 click 6
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "vyl ended after the edits of $name"
done
stop
