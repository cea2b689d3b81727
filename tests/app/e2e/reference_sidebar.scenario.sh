# The reference sidebar in the product's drawer: Help > Reference with
# "pack 0 0" selected opens the Reference tab on pack (its digest line and
# the headers of its inlets, outlets, arguments, messages and see-also
# pages); the "list" row fills the details pane, whose underlined link
# shows unpack; the sidebar follows the selection back to pack, and Help >
# Reference with unpack selected shows unpack.  Run by run_gui.sh.
cat >"$home/reference_sidebar.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 500], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "pack 0 0", "numinlets": 2,
          "numoutlets": 1, "patching_rect": [40.0, 60.0, 80.0, 22.0]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "unpack", "numinlets": 1,
          "numoutlets": 2, "patching_rect": [40.0, 160.0, 80.0, 22.0]}}], "lines": []}}
PATCHER

# The drawer opens 400 wide right of the 34-pixel left toolbar, the
# 800-wide canvas and its divider, as high as the window below its menu
# bar: the digest line, then the list, then the 120-high details pane.
sidebar_x=837
# sidebar_shot NAME: the window's screenshot and, as NAME, its sidebar.
sidebar_shot() {
    shot "$window" "$1_window"
    convert "$home/$1_window.png" -crop "400x548+$sidebar_x+0" +repage "$home/$1.png"
}
# sidebar_until NAME: the sidebar's screenshot until it is the reference's
# (when references are being made: until the region of the list has ink).
sidebar_until() {
    for _ in $(seq 30); do
        sidebar_shot "$1"
        if [ -n "${VYL_E2E_UPDATE_REFS:-}" ]; then
            has_ink "$1" 0 60 380 200 && { sleep 1; sidebar_shot "$1"; return 0; }
        else
            differs_little "$1" && return 0
        fi
        sleep 0.3
    done
    return 1
}
# reference_of BOX_Y NAME: selects the box at that height and chooses Help
# > Reference until the sidebar shows NAME (a loaded machine loses a click
# or a menu choice now and then).
reference_of() {
    for _attempt in 1 2 3; do
        focus "$window"
        click "$window" 114 "$1"
        menu_item "$window" 565 "Ref"
        sidebar_until "$2" && return 0
    done
    return 1
}

open_in_front "$home/reference_sidebar.vylpat" reference_sidebar
keys "$window" ctrl+e
reference_of 130 reference_pack || fail "Help > Reference did not show pack in the sidebar"
matches_reference reference_pack
# The "list" row under Messages, then the details' link to unpack.
for _attempt in 1 2 3; do
    click "$window" $((sidebar_x + 45)) 356
    sidebar_until reference_list && break
done
matches_reference reference_list
for _attempt in 1 2 3; do
    click "$window" $((sidebar_x + 175)) 521
    sidebar_until reference_unpack && break
done
matches_reference reference_unpack
# Selecting unpack and then pack (still selected until now): the sidebar
# follows the selection.
for _attempt in 1 2 3; do
    focus "$window"
    click "$window" 114 230
    sleep 0.5
    click "$window" 114 130
    sidebar_until reference_pack && break
done
[ -n "${VYL_E2E_UPDATE_REFS:-}" ] || differs_little reference_pack || fail "the sidebar did not follow the selection"
reference_of 230 reference_unpack || fail "Help > Reference did not show unpack"
stop
