/*
 * Asking a data view's client: one sender per client message, each
 * answering 0, or -1 when the client, the column name or the row id is
 * missing (the caller then keeps its default).  The client's answers are
 * not trusted: a text is ended within its buffer, a count is kept within
 * the room the caller gave.
 */
#include <algorithm>
#include <cstring>

#include "dataview_internal.h"
#include "vyl/attr_args.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/native_call.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;

namespace {

// Callers test this before ask, which reads dv->d_client without a check of its own. A view can
// exist with no client set, so both pointers count.
bool askable(t_jdataview *dv)
{
    return dv && dv->d_client;
}

// The test for messages about one cell. A null row id counts as missing, so a client that uses
// null as the id of a real row would never be asked about it.
bool askable(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    return askable(dv) && colname && rowid;
}

// Messages travel as pointer-sized words, and long is narrower than a pointer on 64-bit Windows.
// Going through intptr_t widens the value first, so a negative number keeps its sign.
void *long_word(long value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

// Six words are passed on every call, with null in the places the caller left out. The view must
// already have passed askable. Only pointers and whole numbers fit here; methods that take doubles
// are called through a typed function pointer instead.
void *ask(t_jdataview *dv, const char *message, void *a = nullptr, void *b = nullptr, void *c = nullptr,
          void *d = nullptr, void *e = nullptr, void *f = nullptr)
{
    return object_method(dv->d_client, gensym(message), a, b, c, d, e, f);
}

/* Sent only when the client has a method for it. */
long ask_if_answered(t_jdataview *dv, const char *message, void *a = nullptr, void *b = nullptr)
{
    if (!askable(dv) || !client_method(dv->d_client, gensym(message)))
        return -1;
    // The client's return value is dropped, so the 0 below means that the message was sent, not
    // that the client agreed or acted.
    ask(dv, message, a, b);
    return 0;
}

/* A column message by the name the column keeps (none kept: not sent). */
t_symbol *column_message(t_jdataview *dv, t_symbol *colname, t_symbol *t_jcolumn::*field)
{
    // The lookup answers null for a null view or name, so callers may fetch the message before
    // they run askable.
    t_jcolumn *column = jdataview_getnamedcolumn(dv, colname);
    return column ? column->*field : nullptr;
}

// Pulls a count the client wrote back into 0..room. With room 4, a count of 9 becomes 4 and -2
// becomes 0; a negative room counts as 0, so the clamp's upper bound never falls below its lower
// one.
void clamp_count(long *count, long room)
{
    if (count)
        *count = std::clamp(*count, 0L, std::max(room, 0L));
}

using CellCall = void (*)(t_object *, t_symbol *, t_rowref, double, double);

/* A cell's enter, exit, move or click method, called directly. */
long call_cell_method(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_symbol *t_jcolumn::*field, double x,
                      double y)
{
    // From here -1 means only that the view, client, name or row is missing. A client with no such
    // method still gives 0.
    if (!askable(dv, colname, rowid))
        return -1;
    // The method is called through its real signature because x and y are doubles, which ask
    // cannot carry in its pointer words.
    if (method fn = client_method(dv->d_client, column_message(dv, colname, field)))
        vyl::native::as<CellCall>(fn)(dv->d_client, colname, rowid, x, y);
    return 0;
}

/* A clue given by name is looked up (group, entry) before it is shown. */
void show_clue(const char *headline, const char *text, char named, char usertext)
{
    if (!named) {
        jclue_writetext(usertext, headline, text);
        return;
    }
    jclue_writemessage(gensym(headline), gensym(text));
}

} // namespace

// The first byte is cleared before asking, so a client that writes nothing leaves an empty text.
// The last byte is cleared afterwards, which cuts a text that filled the buffer: with size 8 at
// most 7 characters remain. Size 1 always gives an empty text.
long jdataview_getcelltext(t_jdataview *dv, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    if (!askable(dv, colname, rowid) || !text || size <= 0)
        return -1;
    text[0] = 0;
    ask(dv, "getcelltext", colname, rowid, text, long_word(size));
    text[size - 1] = 0;
    return 0;
}

long jdataview_getcelltextlength(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *length)
{
    // Without a client method the answer is -1 and length keeps its old value, so the caller can
    // tell "not known" from a length of 0.
    if (!askable(dv, colname, rowid) || !length || !client_method(dv->d_client, gensym("getcelltextlength")))
        return -1;
    *length = 0;
    ask(dv, "getcelltextlength", colname, rowid, length);
    return 0;
}

/* count: in, the room of values; out, the atoms the client wrote. */
long jdataview_getcellvalue(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    if (!askable(dv, colname, rowid) || !count || !values)
        return -1;
    // The room has to be remembered here, because the client overwrites count with the number of
    // atoms it wrote.
    const long room = *count;
    // Each atom in the caller's room starts as the integer 0, so one the client counts but does
    // not fill still holds a defined value.
    for (long i = 0; i < room; ++i)
        atom_setlong(values + i, 0);
    // A client that gives no values is not an error: the result is 0 with a count of 0. The menu
    // sender below answers -1 in the same case.
    if (!client_method(dv->d_client, gensym("getcellvalue"))) {
        *count = 0;
        return 0;
    }
    ask(dv, "getcellvalue", colname, rowid, count, values);
    clamp_count(count, room);
    return 0;
}

long jdataview_setcellvalue(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long count, t_atom *values)
{
    // The value goes out under the message this column keeps, not a fixed name, so two columns of
    // one view can be handled by different client methods. A column with no value message gives -1
    // and nothing is sent.
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_valuemsg);
    if (!askable(dv, colname, rowid) || !msg)
        return -1;
    object_method(dv->d_client, msg, colname, rowid, long_word(count), values);
    return 0;
}

long jdataview_getcellunitsyms(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count, t_atom **units)
{
    // The client supplies the array here, so there is no room to clamp against. Both outputs are
    // cleared first, and a null array forces the count to 0, so a caller looping over count never
    // indexes a null pointer.
    if (!askable(dv, colname, rowid) || !count || !units)
        return -1;
    *count = 0;
    *units = nullptr;
    ask(dv, "getcellunitsyms", colname, rowid, count, units);
    if (!*units)
        *count = 0;
    return 0;
}

/* count: in, the room of items; out, the items the client gave. */
long jdataview_getcellmenu(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count, t_atom *items,
                           char **enabled, long *current)
{
    if (!askable(dv, colname, rowid) || !count || !items)
        return -1;
    const long room = *count; // the client reads its room from the count
    if (enabled)
        *enabled = nullptr;
    // Stays -1, no current item, unless the client names one. Both enabled and current are
    // optional for the caller.
    if (current)
        *current = -1;
    if (!client_method(dv->d_client, gensym("getcellmenu"))) {
        *count = 0;
        return -1;
    }
    ask(dv, "getcellmenu", colname, rowid, count, items, enabled, current);
    // With room for 16 items, a client that reports 40 is cut to 16, so the caller does not read
    // past its own array.
    clamp_count(count, room);
    return 0;
}

// Handles the buffer as jdataview_getcelltext does, with the cell's rectangle passed ahead of the
// text. The rectangle is handed on unchecked.
long jdataview_getcelltooltip(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_rect *cellrect, char *text,
                              long size)
{
    if (!askable(dv, colname, rowid) || !text || size <= 0)
        return -1;
    text[0] = 0;
    ask(dv, "getcelltooltip", colname, rowid, cellrect, text, long_word(size));
    text[size - 1] = 0;
    return 0;
}

long jdataview_getcellicon(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_jsurface **icon)
{
    // A result of 0 with a null icon means that the client was asked and gave none; -1 means it
    // was not asked, and icon is then left untouched.
    if (!askable(dv, colname, rowid) || !icon)
        return -1;
    *icon = nullptr;
    ask(dv, "getcellicon", colname, rowid, icon);
    return 0;
}

long jdataview_getcellfiletypes(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count, t_fourcc **types,
                                char *allocated)
{
    // The allocated flag is the client's word on the types array. It is cleared along with the
    // other outputs, so a client that does not answer leaves it 0 beside a null array and a zero
    // count.
    if (!askable(dv, colname, rowid) || !count || !types || !allocated)
        return -1;
    *count = 0;
    *types = nullptr;
    *allocated = 0;
    ask(dv, "getcellfiletypes", colname, rowid, count, types, allocated);
    if (!*types)
        *count = 0;
    return 0;
}

t_symbol *jdataview_getcellfilterval(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    if (!askable(dv, colname, rowid))
        return nullptr;
    // The symbol comes back as the method's return value. Null can mean either that nothing was
    // asked or that the client had no value.
    return static_cast<t_symbol *>(ask(dv, "getcellfilterval", colname, rowid));
}

long jdataview_getcelldescription(t_jdataview *dv, t_symbol *colname, t_rowref rowid, char *text)
{
    if (!askable(dv, colname, rowid) || !text)
        return -1;
    // No size is passed to the client here, so the caller and the client must agree on the room
    // text has.
    text[0] = 0;
    ask(dv, "getcelldescription", colname, rowid, text);
    return 0;
}

// Cells are editable by default: a missing client, name or row, or a client with no such method,
// gives 1. Note that this returns the state itself, not the 0 or -1 of its neighbours.
long jdataview_getcelleditable(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    using Editable = long (*)(t_object *, t_symbol *, t_rowref);
    if (!askable(dv, colname, rowid))
        return 1;
    method fn = client_method(dv->d_client, gensym("getcelleditable"));
    return fn ? vyl::native::as<Editable>(fn)(dv->d_client, colname, rowid) : 1;
}

long jdataview_getcelltextcolor(t_jdataview *dv, t_symbol *colname, t_rowref rowid, t_jrgba *color)
{
    if (!color)
        return -1;
    // The default is written before any check on the column, so color is usable even when the
    // answer is -1, and a client may leave it alone to accept the default.
    jdataview_getdefaulttextcolor(color);
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_textcolormsg);
    if (!askable(dv, colname, rowid) || !msg)
        return -1;
    object_method(dv->d_client, msg, colname, rowid, color);
    return 0;
}

long jdataview_getcelltextstyle(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *style, long *second)
{
    long ignored = 0;
    if (style)
        *style = 0;
    if (second)
        *second = 0;
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_textstylemsg);
    if (!askable(dv, colname, rowid) || !msg || !style)
        return -1;
    // The client is always given somewhere to write the second value, so it need not test for null
    // when the caller does not want it.
    object_method(dv->d_client, msg, colname, rowid, style, second ? second : &ignored);
    return 0;
}

long jdataview_getcellcolor(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long parity, t_jrgba *color)
{
    // Color is not preset here. Unless the client writes it, the caller's own value stands, so set
    // it before calling.
    if (!askable(dv, colname, rowid) || !color)
        return -1;
    ask(dv, "getcellcolor", colname, rowid, long_word(parity), color);
    return 0;
}

// True when the client has a getcellcolor method, which lets a caller find out once whether asking
// cell by cell is worthwhile.
long jdataview_colorbycell(t_jdataview *dv)
{
    return askable(dv) && client_method(dv->d_client, gensym("getcellcolor"));
}

long jdataview_getrowcolor(t_jdataview *dv, t_rowref rowid, long parity, t_jrgba *color)
{
    if (!dv || !color)
        return -1;
    // The client's method wins over the view's two stripe colours. Without one, or without a
    // client, a nonzero parity picks d_rowcolor1 and zero picks d_rowcolor2, so a view alone can
    // still be striped.
    if (askable(dv) && client_method(dv->d_client, gensym("getrowcolor"))) {
        ask(dv, "getrowcolor", rowid, long_word(parity), color);
        return 0;
    }
    *color = parity ? dv->d_rowcolor1 : dv->d_rowcolor2;
    return 0;
}

long jdataview_getcellindent(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *level)
{
    if (level)
        *level = 0;
    if (!askable(dv, colname, rowid) || !level)
        return -1;
    *level = long(reinterpret_cast<intptr_t>(ask(dv, "getcellindentlevel", colname, rowid)));
    return 0;
}

long jdataview_getcellcomponent(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *kind, long *options,
                                t_symbol **extra)
{
    if (!kind || !options || !extra)
        return -1;
    *kind = 0;
    *options = 0;
    *extra = gensym("");
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_rowcomponentmsg);
    if (!askable(dv, colname, rowid) || !msg)
        return -1;
    object_method(dv->d_client, msg, colname, rowid, kind, options, extra);
    // The client may write null over the symbol set above. Putting one back means that extra is
    // never null once the pointer checks have passed.
    if (!*extra)
        *extra = gensym("");
    return 0;
}

long jdataview_clientpaintcell(t_jdataview *dv, t_symbol *msg, t_object *patcherview, t_symbol *colname,
                               t_rowref rowid, long selected, long row, double width, double height)
{
    using Paint = void (*)(t_object *, t_object *, t_symbol *, t_rowref, long, long, double, double);
    if (!askable(dv, colname, rowid))
        return -1;
    // The message comes from the caller rather than the column, and -1 also covers a client with
    // no such method, so the caller learns that nothing was painted.
    method fn = client_method(dv->d_client, msg);
    if (!fn)
        return -1;
    vyl::native::as<Paint>(fn)(dv->d_client, patcherview, colname, rowid, selected, row, width, height);
    return 0;
}

long jdataview_begincellchange(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_beginchangemsg);
    if (!askable(dv, colname, rowid))
        return -1;
    // Set before the client is told, so its handler already sees the change under way. It is set
    // even when the column has no begin message. Each begin needs a jdataview_endcellchange, which
    // clears the flag; it is a flag and not a count, so nested begins end at the first end.
    dv->d_inchange = 1;
    if (msg)
        object_method(dv->d_client, msg, colname, rowid);
    return 0;
}

long jdataview_endcellchange(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_endchangemsg);
    if (!askable(dv, colname, rowid))
        return -1;
    // Cleared before the end message goes out, so the client's handler runs with the change
    // already over.
    dv->d_inchange = 0;
    if (msg)
        object_method(dv->d_client, msg, colname, rowid);
    return 0;
}

long jdataview_getcolumnmenuforcell(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long *count, t_atom **items,
                                    char **enabled)
{
    if (!count || !items || !enabled)
        return -1;
    *count = 0;
    *items = nullptr;
    *enabled = nullptr;
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_custommenumsg);
    if (!askable(dv, colname, rowid) || !msg)
        return -1;
    object_method(dv->d_client, msg, colname, rowid, count, items, enabled);
    // The items and their enabled flags are parallel arrays. If either is missing the count drops
    // to 0, so neither is read alone.
    if (!*items || !*enabled)
        *count = 0;
    return 0;
}

long jdataview_cellcolumnmenuresult(t_jdataview *dv, t_symbol *colname, t_rowref rowid, long item)
{
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_custommenuresult);
    if (!askable(dv, colname, rowid) || !msg)
        return -1;
    object_method(dv->d_client, msg, colname, rowid, long_word(item));
    return 0;
}

long jdataview_cellenter(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y)
{
    char *headline = nullptr, *text = nullptr;
    char named = 0, usertext = 0;
    // The clue is shown before the client's enter method runs, and a column without a clue does
    // not stop that call. Only the enter call decides the return value.
    if (jdataview_getcellclue(dv, colname, rowid, &headline, &text, &named, &usertext) == 0 && headline && text)
        show_clue(headline, text, named, usertext);
    return call_cell_method(dv, colname, rowid, &t_jcolumn::c_cellentermsg, x, y);
}

long jdataview_cellexit(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y)
{
    // Only a column that has a clue message clears the clue on exit, so leaving other columns does
    // not wipe a clue shown by something else.
    if (column_message(dv, colname, &t_jcolumn::c_cluemsg))
        jclue_clear();
    return call_cell_method(dv, colname, rowid, &t_jcolumn::c_cellexitmsg, x, y);
}

long jdataview_cellmove(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y)
{
    return call_cell_method(dv, colname, rowid, &t_jcolumn::c_cellmovemsg, x, y);
}

long jdataview_cellclick(t_jdataview *dv, t_symbol *colname, t_rowref rowid, double x, double y)
{
    return call_cell_method(dv, colname, rowid, &t_jcolumn::c_cellclickmsg, x, y);
}

long jdataview_getcellclue(t_jdataview *dv, t_symbol *colname, t_rowref rowid, char **headline, char **text,
                           char *named, char *usertext)
{
    if (!headline || !text || !named || !usertext)
        return -1;
    *headline = *text = nullptr;
    *named = *usertext = 0;
    t_symbol *msg = column_message(dv, colname, &t_jcolumn::c_cluemsg);
    if (!askable(dv, colname, rowid) || !msg)
        return -1;
    object_method(dv->d_client, msg, colname, rowid, headline, text, named, usertext);
    return 0;
}

long jdataview_getcolumnheaderclue(t_jdataview *dv, t_jcolumn *column, char **headline, char **text, char *named)
{
    if (!headline || !text || !named)
        return -1;
    *headline = *text = nullptr;
    *named = 0;
    if (!askable(dv) || !column || !dv->d_columnheadercluemsg)
        return -1;
    // The header message belongs to the view, not to a column, and carries the column object
    // itself followed by a null word, where cell messages carry a name and a row id.
    object_method(dv->d_client, dv->d_columnheadercluemsg, column, nullptr, headline, text, named);
    return 0;
}

long jdataview_selected(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    // The name and row are tested here because ask_if_answered checks only the view and the
    // client's method. The result is also -1 when the client does not handle the message.
    return colname && rowid ? ask_if_answered(dv, "selected", colname, rowid) : -1;
}

long jdataview_unselected(t_jdataview *dv)
{
    return ask_if_answered(dv, "unselected");
}

long jdataview_selectedrow(t_jdataview *dv, t_rowref rowid)
{
    return rowid ? ask_if_answered(dv, "selectedrow", rowid) : -1;
}

long jdataview_doubleclick(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    return colname && rowid ? ask_if_answered(dv, "doubleclick", colname, rowid) : -1;
}

long jdataview_contextualclick(t_jdataview *dv, t_symbol *colname, t_rowref rowid)
{
    return colname && rowid ? ask_if_answered(dv, "contextualclick", colname, rowid) : -1;
}

long jdataview_focusgained(t_jdataview *dv, t_object *patcherview)
{
    if (!askable(dv))
        return -1;
    ask(dv, "focusgained", patcherview);
    return 0;
}

long jdataview_focuslost(t_jdataview *dv, t_object *patcherview)
{
    if (!askable(dv))
        return -1;
    ask(dv, "focuslost", patcherview);
    return 0;
}

/* The client's font targets go to the font panel, which shows when asked. */
long jdataview_updatefontpanelforclient(t_jdataview *dv, long show)
{
    if (!askable(dv))
        return -1;
    long count = 0;
    t_atom *targets = nullptr;
    t_object *fontview = nullptr;
    ask(dv, "getfonttarget", &count, &targets, &fontview);
    t_object *panel = fontpanel_getinstance();
    object_method(panel, gensym("set"), long_word(count), targets, fontview);
    if (show)
        object_method(panel, gensym("show"));
    // The client hands the targets array over, so it must come from memory that sysmem_freeptr can
    // release. It is freed last because the panel reads it during "set".
    sysmem_freeptr(targets);
    return 0;
}

long jdataview_entermodalstate(t_jdataview *dv, long modal)
{
    if (!askable(dv))
        return -1;
    // The attribute is a char, so any nonzero value is reduced to 1. Passing 256 straight through
    // would keep only its low byte, 0, and switch modal off.
    object_attr_setchar(dv->d_client, gensym("modal"), modal ? 1 : 0);
    return 0;
}

t_object *jdataview_getdragreceiver(t_jdataview *dv)
{
    return askable(dv) ? static_cast<t_object *>(ask(dv, "dragreceiver")) : nullptr;
}

long jdataview_getpaintoverchildren(t_jdataview *dv)
{
    // The answer is the client's return value read as a number; with no client it is 0.
    return askable(dv) ? long(reinterpret_cast<intptr_t>(ask(dv, "haspaintoverchildren"))) : 0;
}

long jdataview_paintoverchildren(t_jdataview *dv, t_object *patcherview)
{
    if (!askable(dv))
        return -1;
    ask(dv, "performpaintoverchildren", patcherview);
    return 0;
}
