# The Lessons tab of the product's drawer with Vyl's own lessons: Help >
# Lessons opens it with the level headers, one cell per lesson in the
# level rows and a 100-pixel row per lesson (cover, title after the new
# mark, "Not Started"); a hovered cell shows its bubble, which goes by
# itself; a topic filters the list, not the level rows, and "All" clears
# it; clicking "First patch" opens its work patcher
# "lesson First patch" with the player in the drawer, and Next shows the
# first step's comment, and its row reads "In Progress" while it is open,
# "Started" once closed; quitting with it open ends cleanly.  Run by
# run_gui.sh.
cat >"$home/lessons.vylpat" <<'PATCHER'
{"patcher": {"rect": [0, 0, 800, 560], "boxes": [], "lines": []}}
PATCHER

# The drawer opens 400 wide right of the 34-pixel left toolbar, the
# 800-wide canvas and its divider.
sidebar_x=837
# sidebar_shot WINDOW NAME: the window's screenshot and, as NAME, its drawer.
sidebar_shot() {
    shot "$1" "$2_window"
    convert "$home/$2_window.png" -crop "400x540+$sidebar_x+0" +repage "$home/$2.png"
}
# sidebar_until WINDOW NAME: the drawer's screenshot until it is the
# reference's (when references are made: until its list region has ink).
sidebar_until() {
    for _ in $(seq 30); do
        sidebar_shot "$1" "$2"
        if [ -n "${VYL_E2E_UPDATE_REFS:-}" ]; then
            count=$(count_where "$2" 0 200 380 200 "(r+g+b)/3>0.55")
            [ "${count:-0}" -gt 200 ] && { sleep 1; sidebar_shot "$1" "$2"; return 0; }
        else
            differs_little "$2" && return 0
        fi
        sleep 0.3
    done
    return 1
}

# The player's page is the web view's to draw (a page loading, then the
# page): the lesson window's shots cover it with a flat colour.
media_area="1039,58 1535,683"
# lesson_shot WINDOW NAME: the lesson window's screenshot, its page covered.
lesson_shot() {
    shot "$1" "$2"
    mogrify -fill magenta -draw "rectangle $media_area" "$home/$2.png"
}
# window_until WINDOW NAME: the lesson window's screenshot until it is the
# reference's (when references are made: a moment after the click).
window_until() {
    if [ -n "${VYL_E2E_UPDATE_REFS:-}" ]; then
        sleep 1.5
        lesson_shot "$1" "$2"
        return 0
    fi
    for _ in $(seq 30); do
        lesson_shot "$1" "$2"
        differs_little "$2" && return 0
        sleep 0.3
    done
    return 1
}

open_in_front "$home/lessons.vylpat" lessons
for _attempt in 1 2 3; do
    focus "$window"
    menu_item "$window" 565 "Les"
    sidebar_until "$window" lessons_tab && break
done
matches_reference lessons_tab

# A hovered cell of a level row shows its lesson's bubble below it on the
# screen (below the cell's own hover mark), and the bubble goes by itself
# while the pointer stays on the cell.
read -r wx wy _ _ <<<"$(geometry "$window")"
cell_x=$((sidebar_x + 28))
cell_y=59
below_cell() {
    import -window root "$home/root.png" 2>/dev/null || fail "no screenshot of the screen"
    convert "$home/root.png" -crop "200x60+$((wx + cell_x - 100))+$((wy + cell_y + 16))" +repage "$home/$1.png"
}
below_cell no_bubble
bubble_is() { # shown|gone
    for _ in $(seq 40); do
        below_cell bubble
        if alike bubble no_bubble; then [ "$1" = gone ] && return 0; else [ "$1" = shown ] && return 0; fi
        sleep 0.2
    done
    return 1
}
xdotool mousemove --window "$window" "$cell_x" "$cell_y"
bubble_is shown || fail "hovering a level row's cell showed no bubble"
bubble_is gone || fail "the bubble stayed while the pointer rested on its cell"
xdotool mousemove --window "$window" 600 420

# The topic menu filters the list, not the level rows; "All" clears it.
# under_topic NAME: the screen below the topic menu, where its items open.
under_topic() {
    import -window root "$home/root.png" 2>/dev/null || fail "no screenshot of the screen"
    convert "$home/root.png" -crop "140x70+$((wx + sidebar_x + 115))+$((wy + 165))" +repage "$home/$1.png"
}
# pick_topic Y NAME: the menu opened and its item at Y chosen, until the
# drawer is the reference NAME.
pick_topic() {
    for _attempt in 1 2 3; do
        under_topic menu_closed
        click "$window" $((sidebar_x + 185)) 155
        for _ in $(seq 30); do
            under_topic menu_open
            alike menu_open menu_closed || break
            sleep 0.2
        done
        click "$window" $((sidebar_x + 185)) "$1"
        sidebar_until "$window" "$2" && return 0
    done
    return 1
}
pick_topic 210 lessons_math # "Math", the third topic
matches_reference lessons_math
pick_topic 174 lessons_tab # "All"
matches_reference lessons_tab

# open_first_lesson: a click on the first list row opens the lesson, its
# window `lesson`.
open_first_lesson() {
    lesson=
    for _attempt in 1 2 3; do
        focus "$window"
        click "$window" $((sidebar_x + 150)) 240
        lesson=$(timeout 10 xdotool search --sync --onlyvisible --name "^lesson First patch\$" 2>/dev/null | head -1)
        [ -n "$lesson" ] && return 0
    done
    fail "clicking First patch opened no lesson"
}
open_first_lesson
window_until "$lesson" lesson_open
matches_reference lesson_open
# While it is open its row reads "In Progress".
focus "$window"
sidebar_until "$window" lessons_inprogress
matches_reference lessons_inprogress
# Next in the player's drawer: the first step's counter and comment.
for _attempt in 1 2 3; do
    focus "$lesson"
    click "$lesson" 1461 726
    window_until "$lesson" lesson_step1 && break
done
matches_reference lesson_step1
# Closed, its row reads "Started" and the day it was opened (covered: it
# is today's), the pointer on the row as when it was clicked.
for _attempt in 1 2 3; do
    keys "$lesson" ctrl+w
    gone "$lesson" && break
done
gone "$lesson" || fail "the lesson's window did not close"
focus "$window"
xdotool mousemove --window "$window" $((sidebar_x + 150)) 240
started_until() {
    for _ in $(seq 30); do
        sidebar_shot "$window" lessons_started
        dated=$(count_where lessons_started 70 254 198 18 "(r+g+b)/3<0.6")
        mogrify -fill magenta -draw "rectangle 70,254 268,272" "$home/lessons_started.png"
        [ -n "${VYL_E2E_UPDATE_REFS:-}" ] && count=$(count_where lessons_started 17 254 50 18 "(r+g+b)/3<0.6") &&
            [ "${count:-0}" -gt 20 ] && return 0
        [ "${dated:-0}" -gt 20 ] && differs_little lessons_started && return 0
        sleep 0.3
    done
    return 1
}
started_until || fail "the closed lesson's row reads no \"Started\" and date"
matches_reference lessons_started
# Opened again, and the application quits with it open.
open_first_lesson
# Quitting with the lesson open frees its player, the Lessons tab and
# their views in the windows' order, and touches nothing already freed.
stop
! grep -q "corrupt object" "$out" "$err" || fail "quitting with the lesson open reached a freed object"
