# The reference pages the product ships reach the object box: typing "pri"
# into a new object box lists "print" with the digest of its page.  Run by
# run_gui.sh, with its steps.
printf '{"patcher": {"rect": [0, 0, 640, 480], "boxes": [], "lines": []}}' >"$home/refcomplete.vylpat"
start "$home/refcomplete.vylpat"
window=$(window_named refcomplete)
window_named "Vyl Console" >/dev/null
list=$(typed_completion "$window" pri) || fail "no completion list after typing pri"
shot_until "$list" refpage_completion has_ink refpage_completion 150 0 190 20 || fail "no digest beside the first name"
# The first row: the list grows as more names are found.
convert "$home/refpage_completion.png" -crop 350x20+0+0 +repage "$home/refpage_completion_row.png"
matches_reference refpage_completion_row
abandon
