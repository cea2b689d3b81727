/*
 * The Console search row: its boxes (texts, click areas, icons, the
 * background and the separator line), its two menus, its texts and its
 * strip in the controller's patcher.
 */
#include "searchrow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "vylviewerbox.h"
#include "vylwindowcontroller.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpopupmenu.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

struct _searchrow {
    t_object ob;
    t_object *criteriontext;
    t_object *criterionclick;
    t_object *istext;
    t_object *valuetext;
    t_object *valueclick;
    t_object *minusicon;
    t_object *minusclick;
    t_object *plusicon;
    t_object *plusclick;
    t_object *background;
    t_object *separator;
    long criterion;
    t_atom value;
    char followactive;
    t_object *controller;
};

namespace {

t_class *s_class = nullptr;

/* Each row is a strip this high; its texts and icons sit this far down. */
constexpr double k_row_height = 30;
constexpr double k_text_height = 20, k_text_top = 4;
constexpr double k_icon_size = 14, k_icon_top = 8;
constexpr double k_left = 5;
/* The menu arrow kept at the end of a cut text. */
constexpr const char *k_menu_suffix = "  \u25be";

t_symbol *sym(const char *name)
{
    return gensym(name);
}

t_vylwindowcontroller *controller_of(t_searchrow *x)
{
    return reinterpret_cast<t_vylwindowcontroller *>(x->controller);
}

/* ---- The boxes ---- */

/* A box of a class that is not there is left out, silently: the row works
   without its look. */
t_object *make_box(t_searchrow *x, const char *classname, const char *attributes)
{
    t_object *patcher = vylwindowcontroller_getpatcher(controller_of(x));
    if (!patcher || !class_findbyname(sym("box"), sym(classname)))
        return nullptr;
    return newobject_sprintf(patcher, "@vylclass %s @patching_rect 0 0 10 10 %s", classname, attributes);
}

t_object *make_text(t_searchrow *x)
{
    char attributes[256];
    std::snprintf(attributes, sizeof attributes,
                  "@fontname \"%s\" @fontsize 12 @fontface 1 @bgcolor 0 0 0 0 @textcolor 0.9 0.9 0.9 1",
                  systemfontsym()->s_name);
    t_object *box = make_box(x, "comment", attributes);
    if (box)
        jcolor_linkcolor(box, sym("vylwindow_posttext"), sym("textcolor"));
    return box;
}

t_object *make_click_area(t_searchrow *x)
{
    t_object *box = make_box(x, "clickscreen", "");
    if (box)
        object_attr_setobj(box, sym("listener"), &x->ob);
    return box;
}

void send_remap(t_object *icon, const char *selector, const double from[4], const double to[4])
{
    t_atom colours[8];
    for (int i = 0; i < 4; ++i) {
        atom_setfloat(colours + i, from[i]);
        atom_setfloat(colours + 4 + i, to[i]);
    }
    object_method_typed(icon, sym(selector), 8, colours, nullptr);
}

/* The icons' white ground turns clear and their black drawing light grey,
   then follows the Console's text colour. */
t_object *make_icon(t_searchrow *x, const char *file)
{
    char attributes[64];
    std::snprintf(attributes, sizeof attributes, "@filename %s", file);
    t_object *icon = make_box(x, "svgcolor", attributes);
    if (!icon)
        return nullptr;
    const double white[4] = {1, 1, 1, 1}, clear[4] = {1, 1, 1, 0};
    const double black[4] = {0, 0, 0, 1}, grey[4] = {0.9, 0.9, 0.9, 1};
    send_remap(icon, "remap_global", white, clear);
    send_remap(icon, "remap_off", black, grey);
    send_remap(icon, "remap_mouseover", black, grey);
    jcolor_linkcolor(icon, sym("vylwindow_posttext"), sym("off_remap"));
    jcolor_linkcolor(icon, sym("vylwindow_posttext"), sym("mouseover_remap"));
    return icon;
}

void make_boxes(t_searchrow *x)
{
    x->background = make_box(x, "panel", "@rounded 0 @bgcolor 0.37 0.38 0.39 1");
    if (x->background)
        jcolor_linkcolor(x->background, sym("inspector_background"), sym("bgcolor"));
    x->separator = make_box(x, "sorn.line", "@linecolor 0.5 0.5 0.5 1");
    x->criteriontext = make_text(x);
    x->criterionclick = make_click_area(x);
    x->istext = make_text(x);
    x->valuetext = make_text(x);
    x->valueclick = make_click_area(x);
    x->minusicon = make_icon(x, "minus.svg");
    x->minusclick = make_click_area(x);
    x->plusicon = make_icon(x, "plus.svg");
    x->plusclick = make_click_area(x);
    if (x->istext) {
        t_atom word;
        atom_setsym(&word, gensym_tr("is"));
        object_method_typed(x->istext, sym("set"), 1, &word, nullptr);
    }
}

/* ---- Texts ---- */

double box_width(t_object *box)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(box, &r);
    return r.width;
}

void set_text(t_object *box, const std::string &text)
{
    if (!box)
        return;
    t_atom args[3];
    atom_setsym(args, sym(text.c_str()));
    atom_setlong(args + 1, t_atom_long(std::lround(box_width(box) - 4)));
    atom_setsym(args + 2, sym(k_menu_suffix));
    object_method_typed(box, sym("setwithtruncation"), 3, args, nullptr);
}

t_symbol *patcher_name(t_object *patcher)
{
    t_symbol *name = object_attr_getsym(patcher, sym("name"));
    return name ? name : sym("");
}

bool is_patcher(t_object *x)
{
    return object_classname(x) == sym("jpatcher");
}

std::string value_text(const t_atom &value)
{
    if (value.a_type == ATOMTYPE_OBJ && value.a_w.w_obj) {
        t_object *object = value.a_w.w_obj;
        return is_patcher(object) ? patcher_name(object)->s_name : object_classname(object)->s_name;
    }
    if (value.a_type == ATOMTYPE_SYM)
        return value.a_w.w_sym->s_name;
    return str_tr("Any");
}

/* ---- Menus ---- */

struct Choice {
    std::string text;
    t_atom value;
};

std::string object_entry_text(t_object *object)
{
    std::string name;
    if (object_classname(object) == sym("print")) {
        t_symbol *postname = nullptr;
        object_method(object, sym("postname"), &postname);
        if (postname)
            name = postname->s_name;
    }
    t_object *patcher = object_patcher(object);
    char text[1024];
    std::snprintf(text, sizeof text, "%s %s%s(in %s)", object_classname(object)->s_name, name.c_str(),
                  name.empty() ? "" : " ", patcher ? patcher_name(patcher)->s_name : "");
    return text;
}

t_object *active_patcher(t_searchrow *x)
{
    t_object *view = vylwindowcontroller_getactivepatcherview(controller_of(x));
    return view ? patcherview_get_patcher(view) : nullptr;
}

std::vector<Choice> value_choices(t_searchrow *x, t_object *active)
{
    std::vector<Choice> choices;
    t_vylviewerbox *viewer = vylwindowcontroller_getviewer(controller_of(x));
    t_vylwindow *store = viewer ? vylviewerbox_store(viewer) : nullptr;
    if (!store)
        return choices;
    auto add_object = [&choices](const std::string &text, t_object *object) {
        Choice c{text, {}};
        atom_setobj(&c.value, object);
        choices.push_back(c);
    };
    switch (x->criterion) {
    case searchrow_class:
        for (t_symbol *name : vyl::console::indexed_classes(store)) {
            Choice c{name->s_name, {}};
            atom_setsym(&c.value, name);
            choices.push_back(c);
        }
        break;
    case searchrow_patcher:
        if (active) {
            char text[1024];
            std::snprintf(text, sizeof text, str_tr("%s (this patcher)"), patcher_name(active)->s_name);
            add_object(text, active);
        }
        for (t_object *patcher : vyl::console::indexed_patchers(store))
            if (patcher != active) // the index forgets a patcher as it is freed
                add_object(patcher_name(patcher)->s_name, patcher);
        break;
    case searchrow_object:
        for (t_object *object : vyl::console::indexed_objects(store))
            if (vylwindow_getlivereference(object, 0))
                add_object(object_entry_text(object), object);
        break;
    default: break;
    }
    return choices;
}

/* Below the box, in screen coordinates where the view has a place on the
   screen. */
int popup_below(t_jpopupmenu *menu, t_object *box, t_object *view)
{
    t_rect r = {0, 0, 0, 0};
    if (box)
        jbox_get_patching_rect(box, &r);
    double sx = r.x, sy = r.y;
    if (view && patcherview_canvas_to_screen(view, r.x, r.y, &sx, &sy) == 0) {
        r.x = sx;
        r.y = sy;
    }
    const int chosen = jpopupmenu_popup_belowrect(menu, 0, r);
    jpopupmenu_destroy(menu);
    return chosen;
}

void choose_criterion(t_searchrow *x, t_object *view)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    for (long c = searchrow_class; c <= searchrow_object; ++c)
        jpopupmenu_additem(menu, int(c), searchrow_criteriatostring(c).c_str(), nullptr, c == x->criterion, 0, nullptr);
    const int chosen = popup_below(menu, x->criteriontext ? x->criteriontext : x->criterionclick, view);
    if (chosen < searchrow_class || chosen > searchrow_object || chosen == x->criterion)
        return;
    x->criterion = chosen;
    atom_setlong(&x->value, -1);
    x->followactive = 0;
    searchrow_update(x);
}

void choose_value(t_searchrow *x, t_object *view)
{
    t_object *active = active_patcher(x);
    const std::vector<Choice> choices = value_choices(x, active);
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_additem(menu, 1, str_tr("Any"), nullptr, 0, 0, nullptr);
    for (size_t i = 0; i < choices.size(); ++i)
        jpopupmenu_additem(menu, int(i + 2), choices[i].text.c_str(), nullptr, 0, 0, nullptr);
    const int chosen = popup_below(menu, x->valuetext ? x->valuetext : x->valueclick, view);
    if (chosen == 1) {
        atom_setlong(&x->value, -1);
        x->followactive = 0;
    } else if (chosen >= 2 && size_t(chosen - 2) < choices.size()) {
        x->value = choices[size_t(chosen - 2)].value;
        x->followactive = char(x->criterion == searchrow_patcher && chosen == 2 && active);
    } else {
        return;
    }
    searchrow_update(x);
}

/* ---- Mouse ---- */

void row_mousedown(t_searchrow *x, t_object *area, t_object *view, t_pt, long)
{
    char *busy = vylwindowcontroller_menubusy(controller_of(x));
    if (!busy || *busy)
        return;
    *busy = 1;
    if (area == x->criterionclick)
        choose_criterion(x, view);
    else if (area == x->valueclick)
        choose_value(x, view);
    *busy = 0;
}

/* The controller deletes the row only while it still holds it, so a
   second press queued before the first ran finds nothing. */
void delete_later(t_object *controller, t_symbol *, short argc, t_atom *argv)
{
    if (argc > 0)
        object_method(controller, sym("deletesearchrow"), atom_getobj(argv));
}

/* A row is not freed inside its own mouse event: the deletion waits. */
void row_mouseup(t_searchrow *x, t_object *area, t_object *, t_pt, long)
{
    t_atom row;
    atom_setobj(&row, &x->ob);
    if (area && area == x->minusclick)
        defer_low(x->controller, as_method(delete_later), nullptr, 1, &row);
    else if (area && area == x->plusclick)
        object_method(x->controller, sym("insertsearchrow"), x);
}

/* ---- Layout ---- */

struct Item {
    double current, minimum, maximum;
};

/* The strip's items from left to right; the odd ones are the gaps. */
std::vector<Item> layout_items()
{
    long major = 0;
    const bool wide = sorn_major_version(&major) == 0 && major > 10;
    return {wide ? Item{150, 150, 150} : Item{100, 100, 150},
            {5, 5, 5},
            {12, 12, 12},
            {5, 5, 5},
            {100, 50, 150},
            {25, 4, 32768},
            {14, 14, 14},
            {8, 8, 8},
            {14, 14, 14}};
}

std::vector<double> item_positions(double width)
{
    const std::vector<Item> items = layout_items();
    juce::StretchableLayoutManager layout;
    for (size_t i = 0; i < items.size(); ++i)
        layout.setItemLayout(int(i), items[i].minimum, items[i].maximum, items[i].current);
    std::vector<juce::Component *> none(items.size(), nullptr);
    layout.layOutComponents(none.data(), int(none.size()), 0, 0, std::max(0, int(width - 10)), int(k_row_height), false,
                            false);
    std::vector<double> positions;
    for (size_t i = 0; i <= items.size(); ++i)
        positions.push_back(k_left + (i < items.size() ? layout.getItemCurrentPosition(int(i))
                                                       : layout.getItemCurrentPosition(int(i) - 1) +
                                                             layout.getItemCurrentAbsoluteSize(int(i) - 1)));
    return positions;
}

void place(t_object *box, double x, double y, double width, double height)
{
    if (!box)
        return;
    t_rect r = {x, y, width, height};
    jbox_set_patching_rect(box, &r);
}

} // namespace

void searchrow_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("searchrow", nullptr, nullptr, sizeof(t_searchrow), nullptr, 0);
    class_addmethod(c, as_method(row_mousedown), "clickscreen_mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(row_mouseup), "clickscreen_mouseup", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;
}

t_searchrow *searchrow_new(t_object *controller)
{
    searchrow_initclass();
    auto *x = static_cast<t_searchrow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->controller = controller;
    x->criterion = searchrow_class;
    atom_setlong(&x->value, -1);
    make_boxes(x);
    return x;
}

void searchrow_freeobjects(t_searchrow *x)
{
    t_object **boxes[] = {&x->criteriontext, &x->criterionclick, &x->istext,     &x->valuetext,
                          &x->valueclick,    &x->minusicon,      &x->minusclick, &x->plusicon,
                          &x->plusclick,     &x->background,     &x->separator};
    for (t_object **box : boxes) {
        if (*box)
            object_free(*box);
        *box = nullptr;
    }
}

void searchrow_update(t_searchrow *x)
{
    object_method(x->controller, sym("searchchanged"));
    set_text(x->criteriontext, searchrow_criteriatostring(x->criterion));
    set_text(x->valuetext, value_text(x->value));
}

void searchrow_resized(t_searchrow *x)
{
    double width = 0, height = 0;
    if (!vylwindowcontroller_getviewsize(controller_of(x), &width, &height))
        return;
    const double top = k_row_height * double(vylwindowcontroller_searchrowindex(controller_of(x), x));
    const std::vector<double> at = item_positions(width);
    auto text = [&](t_object *box, size_t item) {
        place(box, at[item], top + k_text_top, at[item + 1] - at[item], k_text_height);
    };
    auto icon = [&](t_object *box, size_t item) { place(box, at[item], top + k_icon_top, k_icon_size, k_icon_size); };
    place(x->background, 0, top, width, k_row_height);
    place(x->separator, 0, top + k_row_height - 1, width, 1);
    text(x->criteriontext, 0);
    text(x->criterionclick, 0);
    text(x->istext, 2);
    text(x->valuetext, 4);
    text(x->valueclick, 4);
    icon(x->minusicon, 6);
    icon(x->minusclick, 6);
    icon(x->plusicon, 8);
    icon(x->plusclick, 8);
}

std::string searchrow_criteriatostring(long criterion)
{
    switch (criterion) {
    case searchrow_class: return str_tr("Class");
    case searchrow_patcher: return str_tr("Patcher");
    case searchrow_object: return str_tr("Object");
    default: return "";
    }
}

long searchrow_getcriterion(t_searchrow *x)
{
    return x->criterion;
}

const t_atom *searchrow_getvalue(t_searchrow *x)
{
    return &x->value;
}

void searchrow_set(t_searchrow *x, long criterion, const t_atom *value)
{
    x->criterion = criterion;
    x->value = *value;
    x->followactive = 0;
}

bool searchrow_followpatcher(t_searchrow *x, t_object *patcher)
{
    if (!x->followactive)
        return false;
    atom_setobj(&x->value, patcher);
    return true;
}
