/*
 * The list box "chooser": a one-column table view whose rows the box
 * paints itself, one text item per row.  Here live its record's life, the
 * answers it gives the table view as its client, the painting of a row,
 * its appearance attributes and its class.  The items are
 * chooser_items.cpp, the output chooser_output.cpp, the files and
 * database queries chooser_files.cpp, the preview and drag
 * chooser_preview.cpp.
 */
#include <atomic>
#include <cstdio>
#include <cstring>

#include "chooser_internal.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/chooser.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/jgraphics_view.h"
#include "vyl/jpatcher.h"
#include "vyl/jstyle.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::inspector::chooser {

// Runs the box as the client of a table view that is given row ids and asks back for a row's text,
// colour and painting through the messages bound in add_client_messages. The items sit in a vector
// guarded by a mutex and are read through item_at and item_count. After a change to them,
// ask_view_update defers one update_view, which hands the view a new set of rows. Row ids count
// from 1 and items from 0, so a row's item is at row_of(rowid) - 1. chooser_initclass has to run
// before a box is made.
void add_item_messages(t_class *c);
void add_output_messages(t_class *c);
void report_selected_click(Chooser *x, long row);

namespace {

// Set at the end of chooser_initclass. chooser_new allocates from it, and a second call of
// chooser_initclass finds it set and does nothing.
t_class *s_class = nullptr;

// make_view creates the column under this name and the redraws ask for it by the same name, so
// both go through here.
t_symbol *list_column()
{
    return gensym("list");
}

/* The box's font, a new one the caller destroys (null when it cannot be
   made). */
t_jfont *box_font(Chooser *x)
{
    const char face = x->box.b_fontface;
    t_symbol *name = jbox_get_fontname(&x->box.b_ob);
    // The face is a set of bits: 1 is bold and 2 is italic, so a face of 3 gives both.
    return jfont_create(name ? name->s_name : "", face & 2 ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL,
                        face & 1 ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL,
                        jbox_get_fontsize(&x->box.b_ob));
}

/* The box font's line height (0 when the font cannot be made). */
double line_height(Chooser *x)
{
    t_jfont *font = box_font(x);
    if (!font)
        return 0;
    double width = 0, height = 0;
    jfont_text_measure(font, nullptr, &width, &height);
    jfont_destroy(font);
    return height;
}

// A margin of 0 asks for one derived from the font, 0.8 of the line height cut to a whole number:
// a line of 14 gives 11. Lowering the flag spares later paints the measuring until set_row_height
// raises it again.
void measure_margin(Chooser *x)
{
    x->effectivemargin = x->margin ? long(x->margin) : long(line_height(x) * 0.8);
    x->measure = false;
}

// Makes a row 1.6 lines high, cut to a whole number: a line of 14 gives 22. The derived margin
// depends on the same font, so it is marked stale here and measured by the next chooser_paintitem.
void set_row_height(Chooser *x)
{
    const long height = long(line_height(x) * 1.6);
    // A font that cannot be made measures as 0. That is not passed on, so the view keeps the
    // height it had.
    if (height > 0)
        jdataview_setheight(x->view, height);
    x->rowheight = double(height);
    x->measure = true;
}

// The deferred half of ask_view_update. The flag is lowered before the items are counted, so a
// change that arrives during the rebuild queues another one and is not lost.
void update_view(Chooser *x)
{
    *x->pending = false;
    const long n = item_count(x);
    // The rows are replaced as a whole, because a row id is only a position and cannot tell which
    // item was added or removed.
    jdataview_clear(x->view);
    std::vector<t_rowref> rows;
    rows.reserve(size_t(n));
    for (long r = 1; r <= n; r++)
        rows.push_back(rowref(r));
    if (n > 0)
        jdataview_addrows(x->view, n, rows.data());
    jdataview_redrawcolumn(x->view, list_column());
}

// Repaints with the rows as they are; a changed list needs update_view instead.
void redraw_now(Chooser *x)
{
    jdataview_redrawcolumn(x->view, list_column());
    jbox_redraw(&x->box);
}

// ---- The table view's questions ----

void chooser_getcelltext(Chooser *x, t_symbol *, t_rowref rowid, char *text, long size)
{
    // An item longer than the buffer is cut to size - 1 bytes and still ends in a zero; with a
    // size of 0 nothing is written.
    if (size > 0)
        std::snprintf(text, size_t(size), "%s", item_at(x, row_of(rowid) - 1).c_str());
}

void chooser_getrowcolor(Chooser *x, t_rowref, long odd, t_jrgba *colour)
{
    *colour = odd ? x->bgcolor : x->stripecolor;
}

t_jgraphics_text_justification justification(Chooser *x)
{
    switch (x->box.b_textjustification) {
    case 0:
        return t_jgraphics_text_justification(33);
    case 1:
        return t_jgraphics_text_justification(36);
    case 2:
        return t_jgraphics_text_justification(34);
    default:
        return t_jgraphics_text_justification(32);
    }
}

// Paints one row from its own corner. The fill covers the whole row, so the preview and the text
// have to come after it. The text is fetched at this moment, so a row whose item has just gone is
// painted blank.
void chooser_paintitem(Chooser *x, t_object *patcherview, t_symbol *, t_rowref rowid, long selected, long,
                       double w, double h)
{
    t_jgraphics *g = patcherview_get_jgraphics(patcherview);
    if (!g)
        return;
    const long index = row_of(rowid) - 1;
    // The height the view really paints with replaces the one set_row_height worked out.
    x->rowheight = h;
    const t_jrgba clear = {0, 0, 0, 0};
    // Unselected rows alternate: item 0 has the stripe colour, item 1 the background colour. A
    // selected row without the custom colour gets a fully transparent fill, so what lies beneath
    // it stays visible.
    const t_jrgba &fill =
        selected ? (x->useselectioncolor ? x->selectioncolor : clear) : (index % 2 == 0 ? x->stripecolor : x->bgcolor);
    jgraphics_set_source_jrgba(g, &fill);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    if (x->measure)
        measure_margin(x);
    const double margin = double(x->effectivemargin);
    // The result is used as the width the preview takes up; with the preview off, the text starts
    // right at the margin.
    const double preview = x->preview ? preview_paint(x, g, index, h, x->textcolor) : 0;
    t_jfont *font = box_font(x);
    if (!font)
        return;
    t_jtextlayout *layout = jtextlayout_create();
    const std::string text = item_at(x, index);
    // The margin is kept on both sides and the preview only on the left. In a row 200 wide, with a
    // margin of 11 and a preview of 20, the text starts at 31 and is 158 wide, which ends it 11
    // before the right edge.
    jtextlayout_set(layout, text.c_str(), font, margin + preview, 0, w - (2 * margin + preview), h, justification(x),
                    t_jgraphics_textlayout_flags(3));
    jtextlayout_settextcolor(layout, &x->textcolor);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
    jfont_destroy(font);
}

// The preview gets the click first, with its position, and then the row is reported. Both receive
// the row counted from 1, not the item's index.
void chooser_click(Chooser *x, t_symbol *, t_rowref rowid, double px, double py)
{
    preview_click(x, row_of(rowid), px, py);
    report_selected_click(x, row_of(rowid));
}

// Tells the table view of a patcher view that shows the box. chooser_freepatcherview takes it
// back, so the two must stay a pair.
void chooser_newpatcherview(Chooser *x, t_object *patcherview)
{
    jdataview_patchervis(x->view, patcherview, &x->box.b_ob);
}

void chooser_freepatcherview(Chooser *x, t_object *patcherview)
{
    jdataview_patcherinvis(x->view, patcherview);
}

void chooser_focusgained(Chooser *x, t_object *)
{
    x->focus = true;
    redraw_now(x);
}

void chooser_focuslost(Chooser *x, t_object *)
{
    x->focus = false;
    redraw_now(x);
}

// Uses the question about a new size to keep the single column as wide as the box; the rectangle
// itself is left as proposed.
long chooser_oksize(Chooser *x, t_jbox *, t_rect *rect)
{
    jcolumn_setwidth(x->column, long(rect->width));
    return 1;
}

// Only the size of the rectangle is used, since drawing starts at the box's own corner. Without a
// graphics context or a rectangle nothing is painted.
void chooser_paint(Chooser *x, t_object *patcherview)
{
    t_jgraphics *g = patcherview_get_jgraphics(patcherview);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, patcherview, &r) != KERNEL_ERR_NONE)
        return;
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
}

// Stays null unless an object is attached to the box under this name. Its presence alone makes
// chooser_haspaintoverchildren answer yes.
t_object *painter_of(Chooser *x)
{
    t_object *painter = nullptr;
    object_obex_lookup(x, gensym("jspainter"), &painter);
    return painter;
}

long chooser_haspaintoverchildren(Chooser *x)
{
    return painter_of(x) != nullptr;
}

// Looks the paint method up by name on the box instead of calling chooser_paint, so a method bound
// there in its place is the one that runs.
void chooser_performpaintoverchildren(Chooser *x, t_object *patcherview)
{
    if (method paint = zgetfn(&x->box.b_ob, gensym("paint")))
        paint(x, patcherview);
}

// A notification passes three stages: a font change resets the row height, the preview may claim
// the message and end it with 0, and what remains goes to jbox_notify. The font stage does not
// return, so the later stages still see the change.
t_atom_long chooser_notify(Chooser *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // The sender test limits this to the box's own attributes. With this message the data is the
    // attribute object, which is asked for its name.
    if (msg == gensym("attr_modified") && sender == x) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == gensym("fontname") || name == gensym("fontsize") || name == gensym("fontface"))
            set_row_height(x);
    }
    if (preview_notify(x, msg, sender))
        return 0;
    return jbox_notify(&x->box, s, msg, sender, data);
}

// The texts of outlets 0 to 3 depend on the selection mode: outlet 1 reads as an item normally and
// as a selecteditems message with multiple selection on. Index 4 is the preview outlet, and any
// other outlet index reads as the dump outlet.
void chooser_assist(Chooser *x, void *, long io, long index, char *text)
{
    static const char *const single[] = {"Index (Message or Single-Click)", "Item (Message or Single-Click)",
                                         "Index (Double-Click)", "Item (Double-Click)"};
    static const char *const multiple[] = {
        "selectedindices Message (Message or Single-Click)", "selecteditems Message (Message or Single-Click)",
        "selectedindices Message (Double-Click)", "selecteditems Message (Double-Click)"};
    const char *said = "Messages";
    if (io == 2 && index >= 0 && index < 4)
        said = x->multiselect ? multiple[index] : single[index];
    else if (io == 2)
        said = index == 4 ? "Preview Control" : "Dump Outlet";
    std::snprintf(text, 512, "%s", said);
}

void chooser_mousedown(Chooser *)
{
}

t_object *chooser_rowobject(Chooser *x, t_rowref rowid)
{
    return chooser_getrowobject(x, rowid);
}

// ---- Appearance attributes ----

t_kernel_err set_margin(Chooser *x, t_object *, long argc, t_atom *argv)
{
    // Without an argument the margin stays as it is. A given 0 is a real value that asks for the
    // derived margin, measured at once.
    if (argc > 0) {
        x->margin = atom_getlong(argv);
        measure_margin(x);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_headerheight(Chooser *x, t_object *, long argc, t_atom *argv)
{
    // A missing argument becomes -1, which the range test rejects, so only 0 to 99 reach the field
    // and the view.
    const t_atom_long height = argc > 0 ? atom_getlong(argv) : -1;
    if (height >= 0 && height <= 99) {
        x->headerheight = height;
        jdataview_setcolumnheaderheight(x->view, double(height));
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_headerlabel(Chooser *x, t_object *, long argc, t_atom *argv)
{
    // Anything but a symbol clears the label. A symbol is unique for its text, so comparing
    // pointers is enough to skip an unchanged label.
    t_symbol *label = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
    if (label != x->headerlabel) {
        x->headerlabel = label;
        jcolumn_setlabel(x->column, label);
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_enabledrag(Chooser *x, t_object *, long argc, t_atom *argv)
{
    x->enabledrag = argc > 0 && atom_getlong(argv) ? 1 : 0;
    jdataview_setdragenabled(x->view, x->enabledrag);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_multiselect(Chooser *x, t_object *, long argc, t_atom *argv)
{
    const char on = argc > 0 && atom_getlong(argv) ? 1 : 0;
    if (on == x->multiselect)
        return KERNEL_ERR_NONE;
    x->multiselect = on;
    jdataview_setcanselectmultiple(x->view, on);
    // Prefix mode 1 and multiple selection exclude each other; set_prefix_mode refuses the other
    // order. The field is written directly here, so the touch is needed to tell listeners that the
    // attribute changed.
    if (on && x->prefix_mode == 1) {
        object_warn(&x->box.b_ob, "multiple selection disables prefix mode 1");
        x->prefix_mode = 0;
        object_attr_touch(&x->box.b_ob, gensym("prefix_mode"));
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err set_useselectioncolor(Chooser *x, t_object *, long argc, t_atom *argv)
{
    x->useselectioncolor = argc > 0 && atom_getlong(argv) ? 1 : 0;
    // The selection colour is painted only while this is on, so its attribute is disabled the rest
    // of the time.
    object_attr_setdisabled(&x->box.b_ob, gensym("selectioncolor"), !x->useselectioncolor);
    return KERNEL_ERR_NONE;
}

// Attaches settings to an attribute by its name, so class_addattr has to come first. What is
// described here is also marked to be saved with the patcher; a null style or fallback is left
// out.
void describe(t_class *c, const char *attr, const char *label, const char *category, const char *style,
              const char *fallback)
{
    attr_attribute(c, attr, "label", "symbol", label);
    attr_attribute(c, attr, "category", "symbol", category);
    attr_attribute(c, attr, "save", "long", "1");
    if (style)
        attr_attribute(c, attr, "style", "symbol", style);
    if (fallback)
        attr_attribute(c, attr, "default", "atom", fallback);
}

void add_colours(t_class *c)
{
    // A colour is four doubles kept inside the box record at the given offset. A new one needs a
    // field in Chooser and a row in this table; null in the last two columns skips that setting.
    const struct {
        const char *name;
        size_t offset;
        const char *label;
        const char *fallback;
        const char *preview;
        const char *stylemap;
    } colours[] = {
        {"bgcolor", offsetof(Chooser, bgcolor), "Background Color", "0.2 0.2 0.2 1.", "rect_fill", nullptr},
        {"stripecolor", offsetof(Chooser, stripecolor), "Background Color 2", "0.25 0.25 0.25 1.", "rect_fill",
         nullptr},
        {"textcolor", offsetof(Chooser, textcolor), "Text Color", "0.9 0.9 0.9 1.", "text_letter",
         "textcolor_inverse"},
        {"selectioncolor", offsetof(Chooser, selectioncolor), "Selection Color", "0.4 0.6 0.8 1.", nullptr, nullptr},
    };
    for (const auto &k : colours) {
        class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, long(k.offset)));
        describe(c, k.name, k.label, "Color", "rgba", k.fallback);
        attr_attribute(c, k.name, "paint", "long", "1");
        if (k.preview)
            attr_attribute(c, k.name, "preview", "symbol", k.preview);
        class_attr_setstyle(c, k.name);
        if (k.stylemap)
            class_attr_stylemap(c, k.name, k.stylemap);
    }
}

void add_appearance(t_class *c)
{
    add_colours(c);
    class_addattr(c, attr_offset_new("useselectioncolor", gensym("char"), 0, nullptr,
                                     as_method(set_useselectioncolor), offsetof(Chooser, useselectioncolor)));
    describe(c, "useselectioncolor", "Use Custom Selection Color", "Color", "onoff", "0");
    attr_attribute(c, "useselectioncolor", "paint", "long", "1");
    class_addattr(c, attr_offset_new("margin", gensym("long"), 0, nullptr, as_method(set_margin),
                                     offsetof(Chooser, margin)));
    describe(c, "margin", "Text Margin", "Appearance", nullptr, "0");
    class_addattr(c, attr_offset_new("headerheight", gensym("long"), 0, nullptr, as_method(set_headerheight),
                                     offsetof(Chooser, headerheight)));
    describe(c, "headerheight", "Header Height", "Appearance", nullptr, "0");
    class_addattr(c, attr_offset_new("headerlabel", gensym("symbol"), 0, nullptr, as_method(set_headerlabel),
                                     offsetof(Chooser, headerlabel)));
    describe(c, "headerlabel", "Header Label", "Appearance", "text_onesymbol", nullptr);
    class_addattr(c, attr_offset_new("preview", gensym("char"), 0, nullptr, nullptr, offsetof(Chooser, preview)));
    describe(c, "preview", "Show Preview", "Appearance", "onoff", "0");
    attr_attribute(c, "preview", "paint", "long", "1");
    class_addattr(c, attr_offset_new("enabledrag", gensym("char"), 0, nullptr, as_method(set_enabledrag),
                                     offsetof(Chooser, enabledrag)));
    describe(c, "enabledrag", "Enable Drag", "Behavior", "onoff", "1");
    class_addattr(c, attr_offset_new("selectedclick", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(Chooser, selectedclick)));
    describe(c, "selectedclick", "Report Clicks on Selected Items", "Behavior", "onoff", "0");
    class_addattr(c, attr_offset_new("multiselect", gensym("char"), 0, nullptr, as_method(set_multiselect),
                                     offsetof(Chooser, multiselect)));
    describe(c, "multiselect", "Multiple Selection", "Behavior", "onoff", "0");
    attr_attribute(c, "patching_rect", "default", "atom", "0. 0. 100. 100.");
}

// Binds the answers by name, and the names are a contract: a renamed entry is no longer found by
// whoever sends it. The type used here keeps them from being sent as ordinary messages from a
// patch.
void add_client_messages(t_class *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(chooser_getcelltext), "getcelltext"},
        {as_method(chooser_getrowcolor), "getrowcolor"},
        {as_method(chooser_paintitem), "paintitem"},
        {as_method(chooser_click), "click"},
        {as_method(chooser_rowobject), "getrowobject"},
        {as_method(chooser_newpatcherview), "newpatcherview"},
        {as_method(chooser_freepatcherview), "freepatcherview"},
        {as_method(chooser_focusgained), "focusgained"},
        {as_method(chooser_focuslost), "focuslost"},
        {as_method(chooser_oksize), "oksize"},
        {as_method(chooser_paint), "paint"},
        {as_method(chooser_haspaintoverchildren), "haspaintoverchildren"},
        {as_method(chooser_performpaintoverchildren), "performpaintoverchildren"},
        {as_method(chooser_notify), "notify"},
        {as_method(chooser_assist), "assist"},
        {as_method(chooser_mousedown), "mousedown"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
}

// Makes the view with the box as its client and one column, whose pointer is kept for the later
// width and label changes. The paintitem and click symbols given to the column must match names
// bound in add_client_messages.
t_jdataview *make_view(Chooser *x)
{
    t_jdataview *view = jdataview_new();
    if (!view)
        return nullptr;
    jdataview_setclient(view, &x->box.b_ob);
    jdataview_setcolumnheaderheight(view, 0);
    x->column = jdataview_addcolumn(view, list_column(), nullptr, 1);
    jcolumn_setlabel(x->column, gensym(""));
    jcolumn_setcustompaint(x->column, gensym("paintitem"));
    jcolumn_setmaxwidth(x->column, 8000);
    jcolumn_setcellclickmsg(x->column, gensym("click"));
    jdataview_setsearchcolumn(view, x->column);
    jdataview_setautosizerightcolumn(view, 1);
    return view;
}

// Needs a dictionary among the arguments; without one nothing is allocated and the result is null.
// The order matters: first the fields and the view, then the box, then the saved attributes, whose
// setters use all of them.
void *chooser_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<Chooser *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // object_alloc hands out plain memory and runs no C++ constructors, so these three are made
    // with new and deleted in chooser_free.
    x->mutex = new std::mutex;
    x->items = new std::vector<std::string>;
    x->pending = new std::atomic<bool>(false);
    // Other code compares these with the empty symbol and reads their text, so none of them may be
    // left null.
    x->headerlabel = x->prefix = x->collection = x->filekind = x->filtertext = gensym("");
    x->enabledrag = 1;
    x->measure = true;
    x->previewed = -1;
    x->view = make_view(x);
    jbox_new(&x->box, 327, argc, argv);
    // Index 5 is the outlet on which chooser_dopopulate reports its count.
    for (int i = 0; i < 6; i++)
        x->outlets[i] = outlet_append(&x->box.b_ob, nullptr, nullptr);
    preview_init(x);
    if (t_object *patcher = jbox_get_patcher(&x->box.b_ob))
        jpatcher_addboxlistener(patcher, &x->box.b_ob);
    // Runs the setters for the saved values. With autopopulate among them the list may be filled
    // right here, so the items, the mutex and the flag must already exist.
    attr_dictionary_process(x, d);
    // Comes after the attributes so that the saved font decides the row height.
    set_row_height(x);
    jbox_ready(&x->box);
    return x;
}

// The listener, the preview, the view and the box go first. The items and the mutex go after them,
// so a question for an item during the teardown still finds both.
void chooser_free(Chooser *x)
{
    if (t_object *patcher = jbox_get_patcher(&x->box.b_ob))
        jpatcher_removeboxlistener(patcher, &x->box.b_ob);
    preview_free(x);
    if (x->view)
        object_free(x->view);
    jbox_free(&x->box);
    delete x->items;
    delete x->mutex;
    delete x->pending;
}

} // namespace

void attr_attribute(t_class *c, const char *attr, const char *key, const char *type, const char *text)
{
    class_attr_addattr_parse(c, attr, key, gensym(type), 0, text);
}

// Returns a copy made under the lock, so the caller may keep using it while the list changes. An
// index below 0 or past the end gives an empty text, which covers a row that is still shown after
// its item has gone.
std::string item_at(Chooser *x, long index)
{
    std::lock_guard<std::mutex> lock(*x->mutex);
    return index >= 0 && index < long(x->items->size()) ? (*x->items)[size_t(index)] : std::string();
}

// The count holds only while the lock does; an index worked out from it may be too large later,
// which item_at allows for.
long item_count(Chooser *x)
{
    std::lock_guard<std::mutex> lock(*x->mutex);
    return long(x->items->size());
}

// exchange returns the flag's former value, so only the first request of a burst queues
// update_view: a hundred changes in a row lead to one rebuild. The atomic flag lets several
// threads ask at once.
void ask_view_update(Chooser *x)
{
    if (!x->pending->exchange(true))
        defer_low(x, as_method(update_view), nullptr, 0, nullptr);
}

// Unlike the view update these requests are not merged: each call hands over one redraw.
void ask_redraw(Chooser *x)
{
    defer(x, as_method(redraw_now), nullptr, 0, nullptr);
}

} // namespace vyl::inspector::chooser

void chooser_initclass(void)
{
    using namespace vyl::inspector::chooser;
    if (s_class)
        return;
    t_class *c = class_new("chooser", as_method(chooser_new), as_method(chooser_free), sizeof(Chooser), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    // The standard box attributes have to be there first, because add_appearance sets a default on
    // patching_rect, which it does not add itself.
    jbox_initclass(c, 0x240000);
    add_client_messages(c);
    add_item_messages(c);
    add_output_messages(c);
    add_preview_messages(c);
    add_appearance(c);
    add_file_attributes(c);
    class_register(gensym("box"), c);
    s_class = c;
    chooserdrag_initclass();
}
