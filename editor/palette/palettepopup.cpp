/*
 * The object palette "palettepopup" (vyl/internal/palettepopup.h): a locked
 * patcher of ordinary boxes (icons, two comments, two lines, category labels
 * with click screens) in a window of its own.  It listens to its icons, its
 * patcher and its view; once its view hides it frees itself on the main
 * thread.  A box whose class is missing is left out.
 */
#include "vyl/internal/palettepopup.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"
#include "vyl/qelem.h"
#include "vyl/refpage.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

// Turns a description dictionary, whose categories each hold a name and lists of class names, into
// a window of clickable icons. palettepopup_open takes the description and calls
// palettepopup_dblclick, which builds the patcher with its boxes off-screen, lays them out and
// shows the view. From then on control arrives through palettepopup_notify: hovering fills the
// footer texts, releasing the mouse asks the owner view to insert the class, and the loss of
// patcher or owner queues freeLater. open_palettes maps owner views to their palettes, and
// s_lastcategory carries the chosen tab from one palette to the next.
constexpr long k_max = PALETTEPOPUP_MAXCATEGORIES;
// Icons 24 wide on a step of 32 leave 8 between neighbours, so the third in a row starts at 2 * 32
// + 12 = 76. k_tab_room pushes icons and footer down when there is a row of tabs.
constexpr double k_icon_step = 32, k_icon_size = 24, k_icon_inset = 12, k_tab_room = 33;
// Must agree with the "@fontsize 11.6" in make_comment, or the widths measured for the labels no
// longer match the text drawn.
constexpr double k_font_size = 11.6, k_comment_height = 20;
constexpr const char k_thin_space[] = "\xE2\x80\x89";

// Allocated by object_alloc, so no C++ constructor runs for its members; that is why the icon
// lists sit behind a pointer. ob has to stay first, because the code casts between t_object and
// this type.
struct t_palettepopup {
    t_object ob;
    t_object *patcher; // owned
    // Not freed here, only detached from; null until the patcher is first shown and again once the
    // view is freed.
    t_object *patcherView;
    t_object *nameComment, *digestComment;
    t_object *separatorLine, *tabUnderline;
    t_object *categoryLabels[k_max];
    t_object *categoryClickscreens[k_max];
    long rowCount, columnCount;
    double paletteWidth, paletteHeight;
    double tabX[k_max], tabWidth[k_max];
    std::vector<t_object *> *icons; // k_max lists; not the icons' owner
    // Not owned. Also the key of this palette in open_palettes, so the entry has to be erased
    // before this is cleared.
    t_object *ownerView;
    t_dictionary *description; // owned
    // currentCategory is -1 until the palette is built, and stays -1 when there is a single
    // category; read it through shown_category.
    long categoryCount, currentCategory, maxIconsPerCategory;
    t_symbol *menuCommand;
    t_qelem *freeLater;
    // Set at the start of palettepopup_free, so that notifications arriving during the teardown
    // are ignored.
    char freeing;
};

t_class *s_class = nullptr;
// Shared by all palettes. It may exceed the categories of the next palette, so
// palettepopup_dblclick clamps it.
long s_lastcategory = 0;

std::map<t_object *, t_palettepopup *> &open_palettes()
{
    // The map is allocated once and never destroyed, so a palette freed late in the program's exit
    // can still erase its entry.
    static std::map<t_object *, t_palettepopup *> &open = *new std::map<t_object *, t_palettepopup *>;
    return open;
}

t_symbol *sym(const char *s)
{
    return gensym(s);
}

t_jrgba named(const char *name)
{
    t_jrgba colour = {0, 0, 0, 1}, off;
    jcolor_getcolor(sym(name), &colour, &off);
    return colour;
}

std::string system_font()
{
    char name[256] = "";
    jfont_copy_juce_default_fontname(name, sizeof name);
    return mayquote(name);
}

// Gives 0 when the font cannot be created. bold has to match the face of the comment being
// measured.
double text_width(const char *text, bool bold)
{
    char name[256] = "";
    jfont_copy_juce_default_fontname(name, sizeof name);
    t_jfont *font = jfont_create(name, JGRAPHICS_FONT_SLANT_NORMAL,
                                 bold ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL, k_font_size);
    double width = 0, height = 0;
    if (font) {
        jfont_text_measure(font, text, &width, &height);
        jfont_destroy(font);
    }
    return width;
}

/* ---- The description ---- */

t_dictionary *category_of(t_palettepopup *x, long index)
{
    t_object *array = nullptr;
    if (!x->description || dictionary_getatomarray(x->description, sym("categories"), &array) != KERNEL_ERR_NONE)
        return nullptr;
    t_atom a;
    if (atomarray_getindex(reinterpret_cast<t_atomarray *>(array), index, &a) != KERNEL_ERR_NONE ||
        atom_gettype(&a) != ATOMTYPE_OBJ)
        return nullptr;
    return static_cast<t_dictionary *>(atom_getobj(&a));
}

// Capped at k_max because the count later indexes the fixed arrays of labels, click screens, tab
// positions and icon lists.
long category_count(t_palettepopup *x)
{
    t_object *array = nullptr;
    if (!x->description || dictionary_getatomarray(x->description, sym("categories"), &array) != KERNEL_ERR_NONE)
        return 0;
    return std::min<long>(k_max, long(atomarray_getsize(reinterpret_cast<t_atomarray *>(array))));
}

// Entries that are not symbols, or are empty symbols, are skipped, so the result can be shorter
// than the array. A null category or an absent key gives an empty list.
std::vector<t_symbol *> class_names(t_dictionary *category, const char *key)
{
    std::vector<t_symbol *> names;
    t_object *array = nullptr;
    if (!category || dictionary_getatomarray(category, sym(key), &array) != KERNEL_ERR_NONE)
        return names;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (long k = 0; k < count; ++k)
        if (atom_gettype(atoms + k) == ATOMTYPE_SYM && *atom_getsym(atoms + k)->s_name)
            names.push_back(atom_getsym(atoms + k));
    return names;
}

t_symbol *category_name(t_palettepopup *x, long index)
{
    t_symbol *name = nullptr;
    t_dictionary *category = category_of(x, index);
    if (!category || dictionary_getsym(category, sym("name"), &name) != KERNEL_ERR_NONE || !name)
        return sym("");
    return name;
}

/* ---- Boxes ---- */

t_object *make(t_palettepopup *x, const char *cls, const std::string &rest)
{
    if (!class_findbyname(sym("box"), sym(cls)))
        return nullptr;
    return newobject_sprintf(x->patcher, "@vylclass %s @patching_rect -100 -100 1 1 %s", cls, rest.c_str());
}

void place(t_object *box, double l, double t, double w, double h)
{
    if (!box)
        return;
    t_rect r = {l, t, w, h};
    jbox_set_patching_rect(box, &r);
}

void set_text(t_object *comment, const std::string &text)
{
    if (comment)
        object_attr_setsym(comment, sym("text"), sym(text.c_str()));
}

t_object *make_comment(t_palettepopup *x, bool bold, const char *colour)
{
    t_object *box = make(x, "comment", "@fontsize 11.6 @fontname " + system_font() + (bold ? " @fontface bold" : "") +
                                           " @text \"\"");
    if (box)
        jcolor_linkcolor(box, sym(colour), sym("textcolor"));
    return box;
}

// Sends eight floats: red, green, blue and alpha of the colour to replace, then those of its
// replacement. The named colour is read once, at the time of the call.
void remap(t_object *icon, const char *message, t_jrgba from, const char *to)
{
    const t_jrgba target = named(to);
    const double values[8] = {from.red,     from.green,   from.blue,   from.alpha,
                              target.red, target.green, target.blue, target.alpha};
    t_atom atoms[8];
    for (int k = 0; k < 8; ++k)
        atom_setfloat(atoms + k, values[k]);
    object_method_typed(icon, sym(message), 8, atoms, nullptr);
}

// Creates the icons of all categories up front, primary classes before secondary ones, so that
// changing tabs only moves boxes.
void make_icons(t_palettepopup *x)
{
    const t_jrgba white = {1, 1, 1, 1}, black = {0, 0, 0, 1};
    for (long c = 0; c < x->categoryCount; ++c) {
        t_dictionary *category = category_of(x, c);
        std::vector<t_symbol *> names = class_names(category, "primary_classes");
        const std::vector<t_symbol *> more = class_names(category, "secondary_classes");
        names.insert(names.end(), more.begin(), more.end());
        for (t_symbol *name : names) {
            char rest[600];
            std::snprintf(rest, sizeof rest, "@filename %s.svg @dataname %s @dataindex %ld", mayquote(name->s_name),
                          mayquote(name->s_name), c);
            t_object *icon = make(x, "svgcolor", rest);
            if (!icon)
                continue;
            remap(icon, "remap_global", white, "formatpalette_background");
            remap(icon, "remap_off", black, "toolbar_enabled_off");
            remap(icon, "remap_mouseover", black, "toolbar_active_unique");
            // Makes the icon's mouse messages and its "free" arrive in palettepopup_notify, which
            // recognises the sender by its place in x->icons.
            object_attach_byptr_register(x, icon, sym("box"));
            x->icons[c].push_back(icon);
        }
        // Counts the icons that were made, not the names listed: with 9 names and one box that
        // failed, the category counts 8.
        x->maxIconsPerCategory = std::max(x->maxIconsPerCategory, long(x->icons[c].size()));
    }
}

void make_labels(t_palettepopup *x)
{
    for (long c = 0; c < x->categoryCount; ++c) {
        x->categoryLabels[c] = make_comment(x, true, "toolbar_enabled_off");
        set_text(x->categoryLabels[c], category_name(x, c)->s_name);
        // A single category has nothing to switch to, so it gets a label but no click screen, and
        // its entry in the array stays unset.
        if (x->categoryCount < 2)
            continue;
        x->categoryClickscreens[c] = make(x, "clickscreen", "");
        if (x->categoryClickscreens[c])
            object_attr_setobj(x->categoryClickscreens[c], sym("listener"), &x->ob);
    }
}

bool make_patcher(t_palettepopup *x)
{
    t_dictionary *d = dictionary_sprintf(
        "@defrect %.6f %.6f %.6f %.6f @title %s @presentation 0 @toolbarvisible 0 @noedit 1", 200.0, 200.0, 600.0,
        400.0, mayquote(str_tr("Palette")));
    if (!d)
        return false;
    // The patcher is stored before any box is made, since make creates its boxes inside
    // x->patcher. On failure it stays null, and a later palettepopup_dblclick tries again.
    x->patcher = jpatcher_new_panel(d, 1);
    object_free(d);
    if (!x->patcher)
        return false;
    object_attach_byptr_register(x, x->patcher, sym("nobox"));
    jcolor_linkcolor(x->patcher, sym("formatpalette_background"), sym("locked_bgcolor"));
    x->nameComment = make_comment(x, true, "vylwindow_posttext");
    x->digestComment = make_comment(x, false, "vylwindow_posttext");
    x->separatorLine = make(x, "sorn.line", "");
    x->tabUnderline = make(x, "sorn.line", "@border 2");
    for (t_object *line : {x->separatorLine, x->tabUnderline})
        if (line)
            jcolor_linkcolor(line, sym("toolbar_disabled_active"), sym("linecolor"));
    make_icons(x);
    make_labels(x);
    return true;
}

/* ---- Layout ---- */

long shown_category(const t_palettepopup *x)
{
    return x->categoryCount == 1 ? 0 : x->currentCategory;
}

// A lone label goes into the footer at y, on the spot of nameComment. Several become tabs along
// the top, where y is not used, and their positions are kept in tabX and tabWidth for the
// underline.
void layout_labels(t_palettepopup *x, double y)
{
    if (x->categoryCount == 1) {
        const double w = text_width(category_name(x, 0)->s_name, true);
        place(x->categoryLabels[0], 8, y, w + 3, 30);
        return;
    }
    double widths[k_max], sum = 0;
    for (long c = 0; c < x->categoryCount; ++c) {
        widths[c] = text_width(category_name(x, c)->s_name, true);
        sum += widths[c] + 6;
    }
    // Spreads the tabs over the palette's width, so paletteWidth must be set first. With text
    // widths 50 and 70 in a palette of 240, sum is 132 and gap is 92 + 3 = 95: the first tab
    // starts at 8 and is 53 wide, the second starts at 8 + 53 + 95 = 156 and ends at 229. The
    // division needs at least two categories, which the branch above ensures.
    const double gap = (x->paletteWidth - 16 - sum) / double(x->categoryCount - 1) + 3;
    double at = 8;
    for (long c = 0; c < x->categoryCount; ++c) {
        x->tabX[c] = at;
        x->tabWidth[c] = widths[c] + 3;
        place(x->categoryLabels[c], at, 5, x->tabWidth[c], 30);
        place(x->categoryClickscreens[c], at, 5, x->tabWidth[c], 30);
        at += x->tabWidth[c] + gap;
    }
}

void resize_view(t_palettepopup *x)
{
    // Reads the present rectangle first so that only the size changes and the window stays where
    // the user put it.
    t_rect r = {};
    if (x->patcherView && patcherview_get_rect(x->patcherView, &r) == KERNEL_ERR_NONE) {
        r.width = x->paletteWidth;
        r.height = x->paletteHeight;
        patcherview_set_rect(x->patcherView, &r);
    }
}

// Places the shown category, the footer and the view's size. labels is true only for the first
// layout: tabs do not move afterwards, so hovering and switching skip measuring the text again and
// reuse tabX and tabWidth.
void palettepopup_layout(t_palettepopup *x, bool labels)
{
    if (x->categoryCount < 1)
        return;
    const long shown = shown_category(x);
    const std::vector<t_object *> &icons = x->icons[shown];
    const t_palettelayout l =
        palettepopup_computelayout(long(icons.size()), x->categoryCount, x->maxIconsPerCategory);
    x->rowCount = l.rows;
    x->columnCount = l.columns;
    x->paletteWidth = l.width;
    x->paletteHeight = l.height;
    const bool tabs = x->categoryCount >= 2;
    const double dy = tabs ? k_tab_room : 0;
    for (size_t i = 0; i < icons.size(); ++i) {
        // Fills row by row. In 17 columns without tabs, the icon at index 18 lands in row 1,
        // column 1, at 44, 44.
        const long row = long(i) / std::max(1L, l.columns), column = long(i) % std::max(1L, l.columns);
        place(icons[i], double(column) * k_icon_step + k_icon_inset, double(row) * k_icon_step + k_icon_inset + dy,
              k_icon_size, k_icon_size);
    }
    // The footer begins 17 below the icon grid. One row with tabs puts the separator at 32 + 17 +
    // 33 = 82 in a palette 114 high, leaving 32 for the texts.
    const double y = double(l.rows) * k_icon_step + 17 + dy;
    place(x->separatorLine, 0, y, l.width, 1);
    place(x->nameComment, 8, y, 100, k_comment_height);
    place(x->digestComment, 108, y, l.width - 108, k_comment_height);
    // Has to come before the underline is placed, because layout_labels fills the tabX and
    // tabWidth read there.
    if (labels)
        layout_labels(x, y);
    if (tabs)
        place(x->tabUnderline, x->tabX[shown] + 2, 25, x->tabWidth[shown], 3);
    resize_view(x);
}

// Does nothing for the current tab or an index out of range.
void switch_to_category(t_palettepopup *x, long index)
{
    if (index == x->currentCategory || index < 0 || index >= x->categoryCount)
        return;
    // The old icons must be moved away by hand: the layout below only places those of the new
    // category, and both sets would overlap.
    if (x->currentCategory >= 0 && x->currentCategory < x->categoryCount)
        for (t_object *icon : x->icons[x->currentCategory])
            place(icon, -100, -100, 10, 10);
    x->currentCategory = index;
    s_lastcategory = index;
    palettepopup_layout(x, false);
}

/* ---- Showing ---- */

void palettepopup_dblclick(t_palettepopup *x)
{
    if (x->patcher) {
        if (x->patcherView)
            object_method(x->patcherView, sym("vis"));
        return;
    }
    if (!make_patcher(x))
        return;
    // If the last tab used was 4 and this palette has 3 categories, tab 2 is chosen. This has to
    // precede the layout, which indexes the icon lists with currentCategory.
    if (x->categoryCount >= 2)
        x->currentCategory = std::min(s_lastcategory, x->categoryCount - 1);
    palettepopup_layout(x, true);
    t_rect r = {200, 200, x->paletteWidth, x->paletteHeight};
    // Set before "vis", so that the window opens at the size just computed. The view is looked up
    // only after it.
    jpatcher_set_defrect(x->patcher, &r);
    object_method(x->patcher, sym("vis"));
    x->patcherView = jpatcher_get_firstview(x->patcher);
    if (x->patcherView) {
        object_attach_byptr_register(x, x->patcherView, sym("nobox"));
        resize_view(x);
    }
}

/* ---- What the boxes, the patcher and the views say ---- */

std::string shown_name(t_symbol *name)
{
    std::string text = name->s_name;
    t_symbol *key = interface_lookupinsertobj(name);
    if (key && *key->s_name)
        text += std::string("  (") + k_thin_space + key->s_name + k_thin_space + ")";
    return text;
}

// Gives an empty string when the class has no reference page information or no digest, which
// clears the previous text.
std::string digest_of(t_symbol *name)
{
    t_symbol *digest = nullptr;
    t_dictionary *info = object_refpage_get_class_info_fromclassname(name);
    if (info && dictionary_getsym(info, sym("digest"), &digest) == KERNEL_ERR_NONE && digest)
        return digest->s_name;
    return "";
}

// Clears the menu item's check mark, then has the owner view refresh its commands. It does nothing
// without menuCommand, so callers that clear that field must call this first.
void untick(t_palettepopup *x)
{
    if (!x->menuCommand)
        return;
    jmenu_command_setstate(x->menuCommand, 0);
    if (x->ownerView)
        object_method(x->ownerView, sym("commandupdate"));
}

// The class to show or insert is read from the icon's "dataname", set in make_icons. Messages
// other than the three handled here are ignored.
void icon_notified(t_palettepopup *x, t_object *icon, t_symbol *msg)
{
    t_symbol *name = object_attr_getsym(icon, sym("dataname"));
    if (!name)
        return;
    if (msg == sym("mouseenter")) {
        // The lone label shares its place in the footer with nameComment, so it is hidden before
        // the name is written there.
        if (x->categoryCount == 1 && x->categoryLabels[0])
            jbox_set_hidden(x->categoryLabels[0], 1);
        set_text(x->nameComment, shown_name(name));
        set_text(x->digestComment, digest_of(name));
        palettepopup_layout(x, false);
    } else if (msg == sym("mouseleave")) {
        set_text(x->nameComment, "");
        set_text(x->digestComment, "");
    } else if (msg == sym("mouseup") && x->ownerView) {
        // The owner view does the inserting; the palette only passes it the class name.
        t_atom a;
        atom_setsym(&a, name);
        object_method_typed(x->ownerView, sym("insertincenter"), 1, &a, nullptr);
    }
}

bool is_icon(t_palettepopup *x, void *sender)
{
    for (long c = 0; c < k_max; ++c)
        if (std::find(x->icons[c].begin(), x->icons[c].end(), sender) != x->icons[c].end())
            return true;
    return false;
}

// Without this, palettepopup_free would detach from an icon that no longer exists.
void forget_icon(t_palettepopup *x, void *sender)
{
    for (long c = 0; c < k_max; ++c)
        x->icons[c].erase(std::remove(x->icons[c].begin(), x->icons[c].end(), sender), x->icons[c].end());
}

// Sorts messages by sender. Nothing here frees the palette directly: the sender is still in the
// middle of its notification, so the work is put off through freeLater.
t_atom_long palettepopup_notify(t_palettepopup *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (!sender || x->freeing)
        return 0;
    if (sender == x->patcher && msg == sym("free")) {
        object_detach_byptr(x, x->patcher);
        if (x->patcherView)
            object_detach_byptr(x, x->patcherView);
        // Both pointers are cleared so that palettepopup_free neither detaches from nor frees a
        // patcher that is already going away.
        x->patcher = x->patcherView = nullptr;
        untick(x);
        x->menuCommand = nullptr;
        qelem_set(x->freeLater); // nothing is left to show
    } else if (sender == x->patcherView && msg == sym("attr_modified")) {
        t_symbol *name = data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
        // Only a palette with a menu command is freed on hiding; one opened without a command
        // stays, and palettepopup_dblclick can show it again.
        if (name == sym("visible") && !patcherview_get_visible(x->patcherView) && x->menuCommand) {
            untick(x);
            qelem_set(x->freeLater);
        }
    } else if (sender == x->patcherView && msg == sym("free")) {
        x->patcherView = nullptr;
    } else if (sender == x->ownerView && msg == sym("free")) {
        // Its owner gone, nothing is left to insert into.
        object_detach_byptr(x, x->ownerView);
        open_palettes().erase(x->ownerView);
        x->ownerView = nullptr;
        x->menuCommand = nullptr;
        qelem_set(x->freeLater);
    } else if (is_icon(x, sender)) {
        if (msg == sym("free"))
            forget_icon(x, sender);
        else
            icon_notified(x, static_cast<t_object *>(sender), msg);
    }
    return 0;
}

// The click screen is matched by pointer against the array filled in make_labels; an unknown one
// changes nothing.
void palettepopup_clickscreen_mousedown(t_palettepopup *x, t_object *screen, t_object *, t_pt, long)
{
    for (long c = 0; c < x->categoryCount; ++c)
        if (x->categoryClickscreens[c] == screen)
            switch_to_category(x, c);
}

/* ---- Life ---- */

void free_later(t_palettepopup *x)
{
    object_free(&x->ob);
}

void *palettepopup_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<t_palettepopup *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Paired with the delete[] in palettepopup_free.
    x->icons = new std::vector<t_object *>[k_max];
    x->currentCategory = -1;
    x->freeLater = qelem_new(x, as_method(free_later));
    return x;
}

// Detaches from everything before freeing what it owns. The icons are boxes of the patcher, so
// they must be detached while it still exists, and the lists themselves go last because the loop
// reads them.
void palettepopup_free(t_palettepopup *x)
{
    x->freeing = 1;
    if (x->ownerView) {
        open_palettes().erase(x->ownerView);
        object_detach_byptr(x, x->ownerView);
    }
    if (x->freeLater)
        qelem_free(x->freeLater);
    for (long c = 0; c < k_max; ++c)
        for (t_object *icon : x->icons[c])
            object_detach_byptr(x, icon);
    if (x->patcherView)
        object_detach_byptr(x, x->patcherView);
    if (x->patcher) {
        object_detach_byptr(x, x->patcher);
        object_free(x->patcher);
    }
    if (x->description)
        object_free(x->description);
    delete[] x->icons;
}

/* A filter of the database: the objects shown in the palette. */
long palette_entries(void *, t_symbol *, t_symbol *, t_atom_long flags, t_symbol *)
{
    return (flags & OBJDATA_FLAG_PALETTE) != 0;
}

// Returns a new array holding the "name" of each entry that has one; the caller puts it into the
// category's dictionary.
t_atomarray *names_of(t_objdata_category *record)
{
    t_atomarray *names = atomarray_new(0, nullptr);
    for (t_atom_long k = 0; k < linklist_getsize(record->objects); ++k) {
        auto *entry = static_cast<t_dictionary *>(linklist_getindex(record->objects, k));
        t_symbol *name = nullptr;
        if (entry && dictionary_getsym(entry, sym("name"), &name) == KERNEL_ERR_NONE && name) {
            t_atom a;
            atom_setsym(&a, name);
            atomarray_appendatom(names, &a);
        }
    }
    return names;
}

} // namespace

// Two or more categories share one row as wide as the fullest of them, so the window keeps its
// size when the tab changes. A single category of up to 16 icons also takes one row; from 17 on it
// wraps.
t_palettelayout palettepopup_computelayout(long icons, long categories, long maxicons)
{
    t_palettelayout l = {1, std::max(0L, icons), 0, 0};
    if (categories >= 2) {
        l.columns = std::max(0L, maxicons);
    } else if (icons >= 17) {
        long columns = 17, rows = icons / columns, rest = icons % columns;
        // A last row that is nearly full is evened out by narrowing the grid. 30 icons give one
        // row of 17 and 13 left over, so columns becomes 17 - 4 / 2 = 15 and both rows are full.
        // With 20 icons only 3 are left over, and the 17 columns stay.
        if (rest >= 12) {
            columns = 17 - (17 - rest) / (rows + 1);
            rows = icons / columns;
            rest = icons % columns;
        }
        l.columns = columns;
        l.rows = rows + (rest > 0 ? 1 : 0);
    }
    // Seven columns come to 7 * 32 + 16 = 240, so the minimum meets the formula without a jump;
    // eight give 272.
    l.width = l.columns > 7 ? double(l.columns) * k_icon_step + 16 : 240;
    // 49 is the 17 above the separator and 32 for the footer; 82 adds the 33 of k_tab_room. Change
    // these together with palettepopup_layout.
    l.height = (categories >= 2 ? 82 : 49) + double(l.rows) * k_icon_step;
    return l;
}

t_object *palettepopup_open(t_object *ownerview, t_dictionary *description, t_symbol *command)
{
    if (!s_class)
        return nullptr;
    auto *x = static_cast<t_palettepopup *>(palettepopup_new(nullptr, 0, nullptr));
    if (!x) {
        if (description)
            object_free(description);
        return nullptr;
    }
    // From here the palette owns the description, and palettepopup_free releases it.
    x->description = description;
    x->categoryCount = category_count(x);
    x->menuCommand = command;
    if (ownerview) {
        x->ownerView = ownerview;
        object_attach_byptr_register(x, ownerview, sym("nobox"));
        // Lets palettepopup_for find this palette by its owner view. A palette without an owner is
        // not listed, and its icons insert nothing.
        open_palettes()[ownerview] = x;
    }
    // Needs the description and categoryCount in place, since the icons and labels are built from
    // them.
    palettepopup_dblclick(x);
    if (x->menuCommand)
        jmenu_command_setstate(x->menuCommand, 1);
    return &x->ob;
}

// Only looks the view up, without adding an entry; null means that no palette is listed for it.
t_object *palettepopup_for(t_object *ownerview)
{
    auto found = open_palettes().find(ownerview);
    return found == open_palettes().end() ? nullptr : &found->second->ob;
}

// The class is compared before the cast, so an object of another kind gives null. A palette whose
// view is not there gives null too.
t_object *palettepopup_patcherview(t_object *palette)
{
    return palette && object_class(palette) == s_class ? reinterpret_cast<t_palettepopup *>(palette)->patcherView
                                                       : nullptr;
}

// Builds the dictionary that palettepopup_open accepts, from the database entries flagged for the
// palette. Null means there was nothing to show; otherwise the caller owns the result.
t_dictionary *palettepopup_database_description(void)
{
    t_hashtab *table = objdata_performfilter(palette_entries, nullptr, 0, 0, nullptr);
    if (!table)
        return nullptr;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(table, &count, &keys);
    std::vector<t_objdata_category *> records;
    for (t_atom_long k = 0; k < count; ++k) {
        t_object *record = nullptr;
        if (hashtab_lookup(table, keys[k], &record) == KERNEL_ERR_NONE && record)
            records.push_back(reinterpret_cast<t_objdata_category *>(record));
    }
    if (keys)
        sysmem_freeptr(keys);
    std::sort(records.begin(), records.end(), [](t_objdata_category *a, t_objdata_category *b) {
        return objdata_categoryname_sort(a, b) != 0;
    });
    // Cut after sorting, so the categories dropped are those last in the order, whatever order the
    // hash table gave its keys in.
    if (records.size() > size_t(k_max))
        records.resize(size_t(k_max));
    t_atomarray *categories = atomarray_new(0, nullptr);
    for (t_objdata_category *record : records) {
        t_dictionary *category = dictionary_new();
        dictionary_appendsym(category, sym("name"), record->name);
        dictionary_appendatomarray(category, sym("primary_classes"), &names_of(record)->ob);
        // The database makes no such distinction here, so all classes go in as primary and this
        // list stays empty.
        dictionary_appendatomarray(category, sym("secondary_classes"), &atomarray_new(0, nullptr)->ob);
        t_atom a;
        atom_setobj(&a, category);
        atomarray_appendatom(categories, &a);
    }
    // Freed only now because the records belong to the table and names_of reads their object
    // lists. The check below looks only at the number of records.
    object_free(table);
    if (records.empty()) {
        object_free(categories);
        return nullptr;
    }
    // The categories' dictionaries go with the array.
    atomarray_flags(categories, ATOMARRAY_FLAG_FREECHILDREN);
    t_dictionary *description = dictionary_new();
    dictionary_appendatomarray(description, sym("categories"), &categories->ob);
    return description;
}

// A second call returns at once. Until this has run, palettepopup_open gives null, as s_class is
// not set.
void palettepopup_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("palettepopup", as_method(palettepopup_new), as_method(palettepopup_free),
                           sizeof(t_palettepopup), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(palettepopup_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(palettepopup_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(palettepopup_clickscreen_mousedown), "clickscreen_mousedown", ATOMTYPE_CANT, 0);
    class_register(sym("box"), c);
    s_class = c;
    // A bare object with no data of its own, whose notify just answers 0. Its constructor looks
    // the class up by name on each call, so it depends on the registration below.
    t_class *web = class_new("webtest", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                 return object_alloc(class_findbyname(sym("box"), sym("webtest")));
                             }),
                             nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(web, as_method(+[](t_object *, t_symbol *, t_symbol *, void *, void *) -> t_atom_long { return 0; }),
                    "notify", ATOMTYPE_CANT, 0);
    class_register(sym("box"), web);
}
