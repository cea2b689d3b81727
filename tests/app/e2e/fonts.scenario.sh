# The Fonts panel for three selected comments of an unlocked patcher (two
# "Liberation Serif" 12, one "Lato" 12), opened from View > Show Fonts in
# a window "Fonts": typing "l" in its family list picks the first family
# beginning with it, Lato, which the two other comments take in one edit
# (one Ctrl+Z gives both back).  Run
# by run_gui.sh, with its steps.
cat >"$home/threefonts.vylpat" <<'PATCHER'
{"patcher": {"fileversion": 1, "rect": [40, 40, 640, 480], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "comment", "text": "one", "fontname": "Liberation Serif", "fontsize": 12.0,
          "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 20.0, 100.0, 20.0]}},
 {"box": {"id": "obj-2", "vylclass": "comment", "text": "two", "fontname": "Liberation Serif", "fontsize": 12.0,
          "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 60.0, 100.0, 20.0]}},
 {"box": {"id": "obj-3", "vylclass": "comment", "text": "three", "fontname": "Lato", "fontsize": 12.0,
          "numinlets": 1, "numoutlets": 0, "patching_rect": [20.0, 100.0, 100.0, 20.0]}}], "lines": []}}
PATCHER

# fonts_are NAME...: the saved comments' font names, in order.
fonts_are() {
    local got
    got=$(python3 -c 'import json,sys
print(" / ".join(b["box"].get("fontname", "") for b in json.load(open(sys.argv[1]))["patcher"]["boxes"]))' \
        "$home/threefonts.vylpat")
    [ "$got" = "$*" ]
}

# saved_fonts_become NAMES: saves the patcher until its comments' font
# names are the ones given, for up to 10 seconds.
saved_fonts_become() {
    for _ in $(seq 20); do
        keys "$window" ctrl+s
        fonts_are "$@" && return 0
        sleep 0.2
    done
    return 1
}

open_in_front "$home/threefonts.vylpat" threefonts
click "$window" 400 400
keys "$window" ctrl+e ctrl+a
# View > Show Fonts, below the browser and zoom items.
click "$window" 127 12
click "$window" 156 285
panel=$(window_named Fonts)
# The panel's family list has the keyboard once its window is active.
focus "$panel"
xdotool key l
saved_fonts_become "Lato / Lato / Lato" || fail "typing l in the family list did not give the comments Lato"
keys "$window" ctrl+z
saved_fonts_become "Liberation Serif / Liberation Serif / Lato" ||
    fail "one Ctrl+Z did not give both Liberation Serif comments back"
stop
