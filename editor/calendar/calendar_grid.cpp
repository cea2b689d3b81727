/*
 * The box class "calendargrid": one month as seven columns by six week
 * rows under a title row with the month, the year and two arrows.  Days
 * with activity are filled and marked, today is framed; a click on such a
 * day asks the box's model for the day's menu and passes the chosen item
 * back.  The model answers "getdaystate", "calendarmenu" and "menuresult".
 */
#include "vyl/internal/calendar_grid.h"

#include "box_parts.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/registration.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/attr_dictionary.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace {

// The box comes first because the code casts between the box's object pointer and this struct.
struct t_calendargrid {
    t_jbox box;
    t_jrgba bgcolor, color, elementcolor; // saved with the box; the drawing uses the interface colours
    t_atom_long year, month;              // shown
    t_atom_long thisyear, thismonth;      // when made: the bound of the next arrow
    t_atom_long highlight;                // the cell whose menu is open, or -1
    t_rect prevrect, nextrect;            // set while painting
    // Set through the "model" attribute and possibly null; without a model the days have no state
    // and clicks open no menu.
    t_object *model;
    // The value 2 starts the week on Monday; any other value gives a week that starts on Sunday.
    char firstweekday;
    // Set when a day's menu has closed, so that the next mouse release repaints the cell without
    // its highlight.
    char menuclosed;
    char prevenabled, nextenabled;
};

t_class *s_class = nullptr;
long (*s_firstweekday)(void) = nullptr;

t_jrgba named(const char *name)
{
    // Opaque black is the starting value handed to the lookup; the second colour it fills in is
    // dropped.
    t_jrgba colour = {0, 0, 0, 1}, off;
    jcolor_getcolor(gensym(name), &colour, &off);
    return colour;
}

void set_source(t_jgraphics *g, const char *name)
{
    const t_jrgba c = named(name);
    jgraphics_set_source_rgba(g, c.red, c.green, c.blue, c.alpha);
}

t_datetime today()
{
    t_datetime now;
    systime_secondstodate(calendar_now(), &now);
    return now;
}

void month_before(long &year, long &month)
{
    if (--month < 1) {
        month = 12;
        --year;
    }
}

void month_after(long &year, long &month)
{
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

// For a day outside the shown month the state stays 0, as the model is not asked about it.
struct CellState {
    long day, state;
    bool today, inmonth;
};

// Turns a cell, 0 to 41 from the top left, into a date. May 2024 began on a Wednesday, so with
// Sunday first its first day is in cell 3: cell 0 gives 0 - 3 + 30 + 1 = 28 April, and cell 34
// gives 31 + 1 - 31 = 1 June.
CellState cell_state(t_calendargrid *x, long cell)
{
    long first = calendargrid_firstdayofmonth(x->year, x->month);
    // With Monday first the month starts one column earlier; a month that begins on Sunday would
    // get -1 and wraps to the last column, 6.
    if (x->firstweekday == 2 && --first < 0)
        first = 6;
    long year = x->year, month = x->month;
    CellState s = {0, 0, false, false};
    if (cell < first) {
        month_before(year, month);
        s.day = cell - first + calendargrid_monthlength(year, month) + 1;
    } else {
        const long d = cell - first, length = calendargrid_monthlength(year, month);
        s.inmonth = d < length;
        s.day = s.inmonth ? d + 1 : d + 1 - length;
        if (!s.inmonth)
            month_after(year, month);
    }
    const t_datetime now = today();
    s.today = year == long(now.year) && month == long(now.month) && s.day == long(now.day);
    // The numbers travel in pointer-sized arguments, and the model writes its answer through the
    // last one. If it writes nothing, the state remains 0, a day without activity.
    if (s.inmonth && x->model)
        object_method(x->model, gensym("getdaystate"), reinterpret_cast<void *>(x->year),
                      reinterpret_cast<void *>(x->month), reinterpret_cast<void *>(s.day), &s.state);
    return s;
}

t_rect box_rect(t_calendargrid *x, t_object *view)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r;
}

// A missing or empty font name becomes Arial. The caller owns the font and must destroy it.
t_jfont *font(t_calendargrid *x, double size, bool bold)
{
    t_symbol *name = jbox_get_fontname(&x->box.b_ob);
    return jfont_create(name && *name->s_name ? name->s_name : "Arial", JGRAPHICS_FONT_SLANT_NORMAL,
                        bold ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL, size);
}

void draw_text(t_jgraphics *g, const char *text, t_jfont *f, const char *colour, double x, double y, double w,
               double h, double *height = nullptr)
{
    t_jtextlayout *layout = jtextlayout_create();
    jtextlayout_set(layout, text, f, x, y, w, h, JGRAPHICS_TEXT_JUSTIFICATION_CENTERED,
                    JGRAPHICS_TEXTLAYOUT_NOWRAP);
    const t_jrgba c = named(colour);
    jtextlayout_settextcolor(layout, &c);
    jtextlayout_draw(layout, g);
    // Measured only on request: the title's height is what draw_arrows() sizes the arrows by.
    if (height) {
        double width = 0;
        long lines = 0;
        jtextlayout_measuretext(layout, 0, -1, 1, &width, height, &lines);
    }
    jtextlayout_destroy(layout);
}

void draw_arrows(t_calendargrid *x, t_jgraphics *g, double width, double ch, double h)
{
    // The arrows are placed around a title taken to be 105 wide, whatever the month's name. In a
    // box 210 wide, left is 52.5, so the arrows start at 30.5 and 171.5. Both rectangles are kept
    // for the hit test in calendargrid_mouseup().
    const double left = width / 2 - 52.5, top = ch / 2 - h / 2;
    x->prevrect = {left - 22, top + 3, 6, h - 6};
    x->nextrect = {left + 105 + 14, top + 3, 6, h - 6};
    // January 2009 is the earliest month that can be reached: from February 2009 the arrow still
    // works, in January it is off.
    x->prevenabled = !(x->month < 1 || x->year < 2009 || (x->year == 2009 && x->month <= 1));
    // The bound is the month in which the box was made, so a box left open into a new month does
    // not move on to it.
    x->nextenabled = x->year < x->thisyear || (x->year == x->thisyear && x->month < x->thismonth);
    const t_rect &p = x->prevrect, &n = x->nextrect;
    set_source(g, x->prevenabled ? "toolbar_enabled_off" : "toolbar_disabled_active");
    jgraphics_move_to(g, p.x, p.y + p.height / 2);
    jgraphics_line_to(g, p.x + 6, p.y);
    jgraphics_line_to(g, p.x + 6, p.y + p.height);
    jgraphics_close_path(g);
    jgraphics_fill(g);
    set_source(g, x->nextenabled ? "toolbar_enabled_off" : "toolbar_disabled_active");
    jgraphics_move_to(g, n.x, n.y);
    jgraphics_line_to(g, n.x + n.width, n.y + n.height / 2);
    jgraphics_line_to(g, n.x, n.y + n.height);
    jgraphics_close_path(g);
    jgraphics_fill(g);
}

void draw_grid(t_jgraphics *g, double width, double height, double cw, double ch)
{
    set_source(g, "toolbar_enabled_off");
    jgraphics_set_line_width(g, 1);
    for (int i = 0; i <= 6; ++i) {
        jgraphics_move_to(g, i * cw, ch);
        jgraphics_line_to(g, i * cw, height);
        jgraphics_move_to(g, 0, i * ch);
        jgraphics_line_to(g, width, i * ch);
    }
    jgraphics_stroke(g);
}

void draw_cell(t_calendargrid *x, t_jgraphics *g, long i, double cw, double ch, t_jfont *plain, t_jfont *bold)
{
    // The added 1 skips the title row: cell 9 lands in column 2 of row 2.
    const double cx = double(i % 7) * cw, cy = double(i / 7 + 1) * ch;
    const CellState s = cell_state(x, i);
    if (s.state != 0) {
        // The open menu's highlight takes precedence over both activity colours.
        set_source(g, i == x->highlight ? "inspector_selectedrow"
                                        : s.state == 2 ? "calendar_success" : "calendar_activity");
        // The half pixel on each side keeps the fill off the grid lines, which are one wide and
        // centred on the cell's edges.
        jgraphics_rectangle(g, cx + 0.5, cy + 0.5, cw - 1, cw - 1);
        jgraphics_fill(g);
        set_source(g, "toolbar_enabled_off");
        jgraphics_move_to(g, cx + 0.4 * cw, cy + 0.75 * cw);
        jgraphics_line_to(g, cx + 0.6 * cw, cy + 0.75 * cw);
        jgraphics_line_to(g, cx + 0.5 * cw, cy + 0.85 * cw);
        jgraphics_close_path(g);
        jgraphics_fill(g);
    }
    char number[24];
    std::snprintf(number, sizeof number, "%ld", s.day);
    draw_text(g, number, s.state ? bold : plain, s.inmonth ? "vylwindow_posttext" : "toolbar_disabled_active", cx,
              cy, cw, cw);
    if (s.today) {
        set_source(g, "toolbar_enabled_off");
        jgraphics_set_line_width(g, 2);
        // A line two wide, drawn one inside the edge, stays within the cell's square. It comes
        // last so that the fill does not cover it.
        jgraphics_rectangle(g, cx + 1, cy + 1, cw - 2, cw - 2);
        jgraphics_stroke(g);
    }
}

void calendargrid_paint(t_calendargrid *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    const t_rect r = box_rect(x, view);
    const double cw = r.width / 7, ch = r.height / 7;
    set_source(g, "browser_background");
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    draw_grid(g, r.width, r.height, cw, ch);
    // The title's background goes over the grid's top line, so it must follow draw_grid() and come
    // before the title text and arrows.
    set_source(g, "inspector_header_background");
    jgraphics_rectangle(g, 0, 0, r.width, ch);
    jgraphics_fill(g);
    set_source(g, "inspector_headerline");
    jgraphics_rectangle(g, 0, 0, r.width, 1);
    jgraphics_fill(g);
    t_jfont *plain = font(x, 12, false), *bold = font(x, 12, true), *title = font(x, 14, false);
    char text[128];
    std::snprintf(text, sizeof text, "%s %ld", calendargrid_monthname(x->month), long(x->year));
    double height = 0;
    draw_text(g, text, title, "vylwindow_posttext", 0, 0, r.width, ch, &height);
    draw_arrows(x, g, r.width, ch, height);
    // Six weeks of seven days. Each cell of the shown month asks the model for its state, so the
    // model is queried about every day on each paint and should answer quickly.
    for (long i = 0; i < 42; ++i)
        draw_cell(x, g, i, cw, ch, plain, bold);
    jfont_destroy(plain);
    jfont_destroy(bold);
    jfont_destroy(title);
}

void calendargrid_mousedown(t_calendargrid *x, t_object *view, t_pt p, long)
{
    const t_rect r = box_rect(x, view);
    const double cw = r.width / 7, ch = r.height / 7;
    // A box without width or height would make the divisions below divide by zero.
    if (cw <= 0 || ch <= 0)
        return;
    // A press on the right or bottom edge still belongs to the last column or row.
    const long row = std::min(6L, long(std::floor(p.y / ch))), column = std::min(6L, long(std::floor(p.x / cw)));
    // Row 0 is the title, whose arrows act on release in calendargrid_mouseup().
    if (row < 1 || column < 0)
        return;
    // The reverse of the placing in draw_cell(): row 3, column 2 is cell 16, and 16 / 7 + 1 gives
    // row 3 again.
    const long cell = row * 7 + column - 7;
    const CellState s = cell_state(x, cell);
    if (s.state == 0 || !s.inmonth || !x->model)
        return;
    t_datetime date{};
    date.year = uint32_t(x->year);
    date.month = uint32_t(x->month);
    date.day = uint32_t(s.day);
    t_jpopupmenu *menu = nullptr;
    object_method(x->model, gensym("calendarmenu"), &date, &menu);
    // The model may decline by leaving the menu null. A menu it does hand over belongs to this
    // function, which destroys it after use.
    if (!menu)
        return;
    double sx = 0, sy = 0;
    patcherview_canvas_to_screen(view, r.x, r.y, &sx, &sy);
    const t_rect screen = {sx + double(column) * cw, sy + double(row) * ch, cw, ch};
    // Set and redrawn before the menu opens, so that the day can show as selected while the person
    // chooses.
    x->highlight = cell;
    jbox_redraw(&x->box);
    const int chosen = jpopupmenu_popup_belowrect(menu, -1, screen);
    // Zero or less counts as no choice, and the model hears nothing.
    if (chosen > 0)
        object_method(x->model, gensym("menuresult"), reinterpret_cast<void *>(t_atom_long(chosen)));
    jpopupmenu_destroy(menu);
    x->highlight = -1;
    x->menuclosed = 1;
}

bool hit(const t_rect &r, t_pt p)
{
    // Four extra units on each side make the narrow arrows easier to hit: 6 wide becomes 14.
    return p.x >= r.x - 4 && p.x <= r.x + r.width + 4 && p.y >= r.y - 4 && p.y <= r.y + r.height + 4;
}

void calendargrid_mouseup(t_calendargrid *x, t_object *, t_pt p, long)
{
    long year = x->year, month = x->month;
    // The rectangles and enabled flags are those of the last paint, so a change to the arrows'
    // layout belongs in draw_arrows() and is followed here.
    if (x->prevenabled && hit(x->prevrect, p)) {
        month_before(year, month);
    } else if (x->nextenabled && hit(x->nextrect, p)) {
        month_after(year, month);
    } else {
        if (x->menuclosed) {
            x->menuclosed = 0;
            jbox_redraw(&x->box);
        }
        return;
    }
    x->year = year;
    x->month = month;
    jbox_redraw(&x->box);
}

t_atom_long calendargrid_notify(t_calendargrid *, t_symbol *, t_symbol *, void *, void *)
{
    return 0; // attribute changes do not repaint by themselves
}

void *calendargrid_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    // The box is made from a dictionary alone; without one there is nothing to build it from.
    if (!d)
        return nullptr;
    auto *x = static_cast<t_calendargrid *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    const t_datetime now = today();
    x->year = x->thisyear = now.year;
    x->month = x->thismonth = now.month;
    // Cell 0 is a real cell, so "none" has to be -1.
    x->highlight = -1;
    x->firstweekday = char(s_firstweekday ? s_firstweekday() : sysdateformat_getfirstweekday());
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // The saved attributes are applied after the box itself is set up, and the box is declared
    // ready once they are in place.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void calendargrid_free(t_calendargrid *x)
{
    jbox_free(&x->box);
}

} // namespace

long calendargrid_firstdayofmonth(long year, long month)
{
    // Zeller's congruence, moved to Sunday 0 ... Saturday 6.
    if (month < 3) {
        // January and February count as months 13 and 14 of the year before. For January 2024 this
        // gives month 13 of 2023, so k is 23, j is 20 and the sum is 1 + 36 + 23 + 5 + 5 + 100 =
        // 170; 170 % 7 is 2, which the last line turns into 1, a Monday.
        month += 12;
        --year;
    }
    const long k = year % 100, j = year / 100;
    const long h = (1 + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7; // 0 Saturday
    return (h + 6) % 7;
}

long calendargrid_monthlength(long year, long month)
{
    static const long lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The check also guards the table index; a month out of range has length 0.
    if (month < 1 || month > 12)
        return 0;
    // Century years are leap years only when 400 divides them: 2000 has a 29 February, 1900 does
    // not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

const char *calendargrid_monthname(long month)
{
    static const char *const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? str_tr(names[month - 1]) : "";
}

void calendargrid_getstate(t_object *box, long cell, long *day, long *state, long *istoday, long *inmonth)
{
    // This asks the model just as painting does, so the state is the current one and not a stored
    // copy.
    const CellState s = cell_state(reinterpret_cast<t_calendargrid *>(box), cell);
    *day = s.day;
    *state = s.state;
    *istoday = s.today;
    *inmonth = s.inmonth;
}

void calendargrid_getshownmonth(t_object *box, long *year, long *month)
{
    *year = long(reinterpret_cast<t_calendargrid *>(box)->year);
    *month = long(reinterpret_cast<t_calendargrid *>(box)->month);
}

// The function is called when a box is made, so existing boxes keep their first weekday. Null goes
// back to the system's setting.
void calendargrid_setfirstweekday(long (*firstweekday)(void))
{
    s_firstweekday = firstweekday;
}

void calendargrid_initclass(void)
{
    // A second call returns here, so the class is registered once.
    if (s_class)
        return;
    t_class *c = class_new("calendargrid", as_method(calendargrid_new), as_method(calendargrid_free),
                           sizeof(t_calendargrid), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0x40000);
    class_addmethod(c, as_method(calendargrid_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendargrid_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendargrid_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendargrid_notify), "notify", ATOMTYPE_CANT, 0);
    using vyl::calendar_boxes::add_colour;
    add_colour(c, "bgcolor", offsetof(t_calendargrid, bgcolor), "Background Color", true);
    add_colour(c, "color", offsetof(t_calendargrid, color), "Event 1 Color", true);
    add_colour(c, "elementcolor", offsetof(t_calendargrid, elementcolor), "Event 2 Color", true);
    class_addattr(c, attr_offset_new("model", gensym("object"), 0, nullptr, nullptr, offsetof(t_calendargrid, model)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_register(gensym("box"), c);
    // Stored last: calendargrid_new() allocates from this pointer, and the check at the top takes
    // it as the sign that setup is done.
    s_class = c;
}
