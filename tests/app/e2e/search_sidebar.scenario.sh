# View > Search Sidebar opens the sidebar on the search panel right of the
# canvas (the window grows by the drawer, 400 wide, and its divider): the
# panel's own background, with nothing of its hidden boxes and cord on it
# until the page has loaded (no page is installed here), and the menu item
# is ticked; chosen again it closes the sidebar, the window takes its
# width back and the tick goes; a third time opens it again.  Run by
# run_gui.sh.
cat >"$home/search_sidebar.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 500], "boxes": [], "lines": []}}
PATCHER

view_menu_x=${VYL_E2E_VIEW_MENU_X:-105}
width_of() { geometry "$1" | cut -d' ' -f3; }
# width_until WINDOW TEST: the window's width, until `[ WIDTH TEST ]`
# holds (5 s: the drawer slides open and shut).
width_until() {
    for _ in $(seq 50); do
        # shellcheck disable=SC2086 # the test is an operator and a number
        [ "$(width_of "$1")" $2 ] && return 0
        sleep 0.1
    done
    return 1
}
# choose_search TEST: View > Search Sidebar until the window's width
# passes the test (a loaded machine loses a menu choice now and then).
choose_search() {
    for _attempt in 1 2 3; do
        focus "$window"
        menu_item "$window" "$view_menu_x" "Search"
        width_until "$window" "$1" && return 0
    done
    return 1
}

# The View menu drops over the canvas; "Search Sidebar" is its 17th item,
# its check mark 104 to 116 pixels right of the window's left edge, 372 to
# 392 below its top, left of the label.
menu_dark() { [ "$(count_where "$1" $((wx + 104)) $((wy + 372)) 160 20 "(r+g+b)/3<0.3")" -gt 1000 ]; }
# view_menu_shot NAME: the screen with the View menu open.
view_menu_shot() { menu_shot "$window" "$view_menu_x" "$1" menu_dark; }
ticked() { [ "$(count_where "$1" $((wx + 104)) $((wy + 372)) 12 20 "(r+g+b)/3>0.8")" -gt 5 ]; }

open_in_front "$home/search_sidebar.vylpat" search_sidebar
wait_until_inked "$window" search_none 0 0 800 40 || fail "the window shows no toolbar"
closed=$(width_of "$window")
choose_search "-ge $((closed + 400))" || fail "View > Search Sidebar did not open the sidebar (width $(width_of "$window"))"
# colours NAME X Y W H: the number of colours in that rectangle.
colours() { convert "$home/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -format "%k" info:; }
panel_shown() {
    [ "$(colours search_open $((closed + 10)) 30 380 450)" -eq 1 ] &&
        differs "$(pixel search_open $((closed + 100)) 200)" "$(pixel search_open 400 200)" 8
}
shot_until "$window" search_open panel_shown ||
    fail "the sidebar is not the panel's background alone ($(colours search_open $((closed + 10)) 30 380 450) colours)"
view_menu_shot menu_open
menu_dark menu_open || fail "the View menu did not open"
ticked menu_open || fail "Search Sidebar is not ticked while the sidebar shows the search panel"
choose_search "-eq $closed" || fail "View > Search Sidebar again left the sidebar open (width $(width_of "$window"))"
view_menu_shot menu_closed
menu_dark menu_closed || fail "the View menu did not open again"
ticked menu_closed && fail "Search Sidebar stays ticked with the sidebar closed"
choose_search "-ge $((closed + 400))" || fail "a third View > Search Sidebar did not open it again"
stop
