/*
 * The look of a data view: the setters that tell the views (each stores,
 * then notifies with no data), those that only store (read by the views
 * when they paint or are made), and the getters.
 */
#include "dataview_internal.h"
#include "vyl/symbol.h"

namespace {

// The field is named by a pointer to member, so one template serves fields of different types. The
// value is converted to the field's own type, and a null data view is ignored.
template <typename Field, typename Value> void store(t_jdataview *dv, Field t_jdataview::*field, Value value)
{
    if (dv)
        dv->*field = static_cast<Field>(value);
}

// Keeps the char fields at 0 or 1: a way of 5 is stored as 1, so the getters return 0 or 1 for
// whatever was passed.
void store_flag(t_jdataview *dv, char t_jdataview::*field, long value)
{
    store(dv, field, value ? 1 : 0);
}

template <typename Field, typename Value>
void store_and_tell(t_jdataview *dv, Field t_jdataview::*field, Value value, const char *notification)
{
    if (!dv)
        return;
    // The order matters, because the notification carries no data: a view has to read the new
    // value from the data view. Nothing is compared, so storing the same value again notifies
    // again, unlike the column setters.
    dv->*field = static_cast<Field>(value);
    jdataview_notify(dv, gensym(notification), nullptr);
}

// The colour is copied into the data view, so the caller's t_jrgba need not outlive the call. A
// null colour changes nothing and sends nothing.
void set_colour(t_jdataview *dv, t_jrgba t_jdataview::*field, const t_jrgba *colour, const char *notification)
{
    if (dv && colour)
        store_and_tell(dv, field, *colour, notification);
}

// When either pointer is null nothing is written, so a caller passing a null data view keeps what
// its colour held before.
void get_colour(t_jdataview *dv, t_jrgba t_jdataview::*field, t_jrgba *colour)
{
    if (dv && colour)
        *colour = dv->*field;
}

// For a null data view Field{} gives the zero of the field's type: 0, 0.0 or a null pointer. A
// caller cannot tell this from a stored zero.
template <typename Field> Field read(t_jdataview *dv, Field t_jdataview::*field)
{
    return dv ? dv->*field : Field{};
}

} // namespace

// ---- Setters that tell the views ----

void jdataview_setheight(t_jdataview *dv, long height)
{
    // The height arrives as a whole number but is kept as a double: 20 becomes 20.0. No range is
    // checked.
    store_and_tell(dv, &t_jdataview::d_rowheight, double(height), "rowheightchanged");
}

void jdataview_setcolumnheaderheight(t_jdataview *dv, double height)
{
    store_and_tell(dv, &t_jdataview::d_columnheaderheight, height, "columnheaderheightchanged");
}

// Both row colours and the select colour send the same notification, so a view cannot tell from it
// which of the three changed.
void jdataview_setrowcolor1(t_jdataview *dv, t_jrgba *color)
{
    set_colour(dv, &t_jdataview::d_rowcolor1, color, "rowcolorchanged");
}

void jdataview_setrowcolor2(t_jdataview *dv, t_jrgba *color)
{
    set_colour(dv, &t_jdataview::d_rowcolor2, color, "rowcolorchanged");
}

void jdataview_setselectcolor(t_jdataview *dv, t_jrgba *color)
{
    set_colour(dv, &t_jdataview::d_selectcolor, color, "rowcolorchanged");
}

void jdataview_setbordercolor(t_jdataview *dv, t_jrgba *color)
{
    // Checked here as well as in set_colour, because the flag below is written directly: a null
    // colour must not mark the border colour as set.
    if (!dv || !color)
        return;
    // Set before the notification goes out, so a view that calls jdataview_getbordercolor while
    // handling it already gets 1 and the new colour.
    dv->d_bordercolorset = 1;
    set_colour(dv, &t_jdataview::d_bordercolor, color, "borderchanged");
}

// Uses the same notification as the border colour; a view handling it has to read both.
void jdataview_setborderthickness(t_jdataview *dv, long thickness)
{
    store_and_tell(dv, &t_jdataview::d_borderthickness, thickness, "borderchanged");
}

void jdataview_setcanselectmultiple(t_jdataview *dv, char way)
{
    store_and_tell(dv, &t_jdataview::d_canselectmultiple, way ? 1 : 0, "canselectchanged");
}

void jdataview_setcancopy(t_jdataview *dv, char way)
{
    store_and_tell(dv, &t_jdataview::d_cancopy, way ? 1 : 0, "cancopychanged");
}

void jdataview_setcanpaste(t_jdataview *dv, char way)
{
    store_and_tell(dv, &t_jdataview::d_canpaste, way ? 1 : 0, "canpastechanged");
}

void jdataview_setkeyfocusable(t_jdataview *dv, char way)
{
    store_and_tell(dv, &t_jdataview::d_keyfocusable, way ? 1 : 0, "keyfocuschanged");
}

// A null name is ignored, so d_fontname keeps the earlier font, which is the system font from
// set_defaults until another is set.
void jdataview_setfontname(t_jdataview *dv, t_symbol *name)
{
    if (name)
        store_and_tell(dv, &t_jdataview::d_fontname, name, "fontnamechanged");
}

void jdataview_setfontsize(t_jdataview *dv, double size)
{
    store_and_tell(dv, &t_jdataview::d_fontsize, size, "fontsizechanged");
}

// ---- Setters that only store ----

void jdataview_setusegradient(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_usegradient, way);
}

void jdataview_setautosizeright(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_autosizeright, way);
}

void jdataview_setautosizebottom(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_autosizebottom, way);
}

void jdataview_setautosizerightcolumn(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_autosizerightcolumn, way);
}

void jdataview_setdragenabled(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_dragenabled, way);
}

// Read by jdataview_patchervis when a view is made, so it has to be set before the patcher view
// shows the box. A change made later does not reach the views that exist.
void jdataview_setusecharheightfont(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_usecharheightfont, way);
}

void jdataview_setdrawgrid(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_drawgrid, way);
}

void jdataview_setcustomselectcolor(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_customselectcolor, way);
}

void jdataview_setpaintcellseparator(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_paintcellseparator, way);
}

void jdataview_setheadersolidcolor(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_headersolidcolor, way);
}

// Checks for itself because the colour comes as a pointer, which has to be tested before it is
// read; store() takes the value itself.
void jdataview_setheadertextcolor(t_jdataview *dv, t_jrgba *color)
{
    if (dv && color)
        dv->d_headertextcolor = *color;
}

void jdataview_setdrawheadertopline(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_drawheadertopline, way);
}

void jdataview_setdrawheaderbottomline(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_drawheaderbottomline, way);
}

void jdataview_setshowcolumnheadercaptions(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_showcolumnheadercaptions, way);
}

void jdataview_setcolumnheadercluemsg(t_jdataview *dv, t_symbol *msg)
{
    store(dv, &t_jdataview::d_columnheadercluemsg, msg);
}

void jdataview_setusesystemfont(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_usesystemfont, way);
}

// Keeps the pointer without taking ownership of the column. Null is stored like any other value
// and leaves no search column.
void jdataview_setsearchcolumn(t_jdataview *dv, t_jcolumn *column)
{
    store(dv, &t_jdataview::d_searchcolumn, column);
}

void jdataview_setreturnkeycolumn(t_jdataview *dv, t_jcolumn *column)
{
    store(dv, &t_jdataview::d_returnkeycolumn, column);
}

void jdataview_setoverridefocus(t_jdataview *dv, char way)
{
    store_flag(dv, &t_jdataview::d_overridefocus, way);
}

// Both insets are replaced together, so changing one means passing the other's present value,
// which jdataview_getrowinset gives. The views are not notified.
void jdataview_setrowinset(t_jdataview *dv, long top, long bottom)
{
    store(dv, &t_jdataview::d_rowinsettop, top);
    store(dv, &t_jdataview::d_rowinsetbottom, bottom);
}

// ---- Getters ----

long jdataview_getheight(t_jdataview *dv)
{
    // The cast drops any fraction, though heights set through jdataview_setheight have none: the
    // default 18.0 reads as 18. A missing data view gives 0. The class's getheight method returns
    // this value too.
    return long(read(dv, &t_jdataview::d_rowheight));
}

double jdataview_getcolumnheaderheight(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_columnheaderheight);
}

void jdataview_getselectcolor(t_jdataview *dv, t_jrgba *color)
{
    get_colour(dv, &t_jdataview::d_selectcolor, color);
}

// Tells whether a border colour was set through jdataview_setbordercolor, and gives it if so. With
// 0 the caller's colour is left alone, so a default put there beforehand survives.
long jdataview_getbordercolor(t_jdataview *dv, t_jrgba *color)
{
    if (!dv || !dv->d_bordercolorset)
        return 0;
    // A null color is skipped by get_colour and 1 still comes back, so a caller can ask just
    // whether a colour is set.
    get_colour(dv, &t_jdataview::d_bordercolor, color);
    return 1;
}

void jdataview_getheaderbgcolor(t_jdataview *dv, t_jrgba *color)
{
    get_colour(dv, &t_jdataview::d_headerbgcolor, color);
}

void jdataview_getheadertextcolor(t_jdataview *dv, t_jrgba *color)
{
    get_colour(dv, &t_jdataview::d_headertextcolor, color);
}

// This and the other flag getters return the stored char, 0 or 1 where a setter above wrote it,
// and 0 for a missing data view.
char jdataview_getcanselectmultiple(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_canselectmultiple);
}

char jdataview_getcancopy(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_cancopy);
}

char jdataview_getcanpaste(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_canpaste);
}

long jdataview_getinset(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_inset);
}

char jdataview_getautosizerightcolumn(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_autosizerightcolumn);
}

long jdataview_getborderthickness(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_borderthickness);
}

char jdataview_getkeyfocusable(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_keyfocusable);
}

char jdataview_getenabledeletekey(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_enabledeletekey);
}

// Null means the data view is missing or holds no font name; after jdataview_new the field starts
// with the system font's symbol.
t_symbol *jdataview_getfontname(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_fontname);
}

double jdataview_getfontsize(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_fontsize);
}

char jdataview_getusegradient(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_usegradient);
}

char jdataview_getdragenabled(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_dragenabled);
}

char jdataview_getdrawgrid(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_drawgrid);
}

// Either pointer may be null when only one inset is wanted. Unlike the colour getters, this one
// does write for a missing data view: both results become 0.
void jdataview_getrowinset(t_jdataview *dv, long *top, long *bottom)
{
    if (top)
        *top = read(dv, &t_jdataview::d_rowinsettop);
    if (bottom)
        *bottom = read(dv, &t_jdataview::d_rowinsetbottom);
}

char jdataview_getcustomselectcolor(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_customselectcolor);
}

char jdataview_getpaintcellseparator(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_paintcellseparator);
}

char jdataview_getheadersolidcolor(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_headersolidcolor);
}

char jdataview_getdrawheadertopline(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_drawheadertopline);
}

char jdataview_getdrawheaderbottomline(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_drawheaderbottomline);
}

char jdataview_getshowcolumnheadercaptions(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_showcolumnheadercaptions);
}

char jdataview_getusesystemfont(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_usesystemfont);
}

// Null covers two cases, a missing data view and no column chosen. The column stays the data
// view's, so the caller must not free it.
t_jcolumn *jdataview_getreturnkeycolumn(t_jdataview *dv)
{
    return read(dv, &t_jdataview::d_returnkeycolumn);
}
