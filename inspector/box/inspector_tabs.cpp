/*
 * What an inspector box shows: the tabs ("Basic", the common tab,
 * "Recent", the all tab, a category), each a filter over the rows, the
 * search text that narrows them further, the category sections the shown
 * rows are filled into (a ".svg" category with its icon), the tab each
 * class and object last showed, and the category menu below the all tab.
 */
#include "row_parts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/defer.h"
#include "vyl/hashtab.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/types.h"
#include "vyl/internal/objectlist.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/path_names.h"
#include "vyl/quittask.h"
#include "vyl/symbol.h"
#include "vyl/symobject.h"
#include "vyl/systime.h"
#include "vyl/translation.h"

using vyl::inspector::sym;
using vyl::inspector::first_of;

namespace {

/* The largest icon side drawn; a larger picture gives no icon. */
constexpr double k_max_icon_side = 1024;
/* A category menu shows at most once in this time. */
constexpr uint32_t k_popup_interval_ms = 1000;

using Filter = long (*)(t_attreditor *);

t_jinspector *owner_of(t_attreditor *e)
{
    return reinterpret_cast<t_jinspector *>(e->inspectorbox);
}

bool purgeable(t_attreditor *e)
{
    return object_attr_params_purgeable(first_of(e), e->name) != 0;
}

bool is_rgba(t_attreditor *e)
{
    return object_attr_geteditortype(first_of(e), e->name) == sym("rgba");
}

long basic_filter(t_attreditor *e)
{
    return e->basic;
}

long recent_filter(t_attreditor *e)
{
    if (e->name == sym("patching_rect"))
        return 0;
    return jinspector_recent_contains(e->isboxattr ? nullptr : object_classname(first_of(e)), e->name);
}

long all_filter(t_attreditor *e)
{
    return !purgeable(e);
}

long category_filter(t_attreditor *e)
{
    if (purgeable(e))
        return 0;
    t_symbol *view = owner_of(e)->viewname;
    if (view == gensym_tr("Color"))
        return is_rgba(e);
    return attreditor_category(e) == view || view == jinspector_alltabname() ||
           (objectlist_sameclass(e->list) && objectlist_classname(e->list) == view);
}

std::vector<t_symbol *> sorted_keys(t_hashtab *table)
{
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(table, &count, &keys);
    std::vector<t_symbol *> out(keys, keys + count);
    sysmem_freeptr(keys);
    std::sort(out.begin(), out.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    return out;
}

t_inspectorcategory *category_named(t_jinspector *x, t_symbol *name)
{
    t_object *found = nullptr;
    if (hashtab_lookup(x->categories, name, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_inspectorcategory *>(found);
}

std::vector<t_attreditor *> editors_in_row_order(t_jinspector *x)
{
    std::vector<t_attreditor *> out;
    for (t_symbol *key : sorted_keys(x->editors))
        if (t_attreditor *e = jinspector_editor(x, key))
            out.push_back(e);
    std::stable_sort(out.begin(), out.end(),
                     [](t_attreditor *a, t_attreditor *b) { return attreditor_compare(a, b) < 0; });
    return out;
}

/* ".svg" names are shown without the suffix. */
bool is_svg_name(t_symbol *name)
{
    return std::strstr(name->s_name, ".svg") != nullptr;
}

std::string title_of(t_symbol *name)
{
    const std::string whole = name->s_name;
    return is_svg_name(name) && whole.size() >= 4 ? whole.substr(0, whole.size() - 4) : whole;
}

void make_sections(t_jinspector *x)
{
    for (t_symbol *name : sorted_keys(x->categories)) {
        t_inspectorcategory *category = category_named(x, name);
        if (!category || !category->marked)
            continue;
        t_jsurface *icon = is_svg_name(name) ? jinspector_categoryicon(name) : nullptr;
        category->section = jdataview_newsection(x->dv, title_of(name).c_str(), nullptr, icon, 1, 1);
    }
}

Filter filter_for(t_jinspector *x, long index)
{
    switch (index) {
    case 0:
        return basic_filter;
    case 1: {
        void *answer = x->controller ? object_method(x->controller, sym("getcommontabfiltermethod")) : nullptr;
        return answer ? vyl::native::as<Filter>(reinterpret_cast<method>(answer)) : jinspector_common_filter;
    }
    case 2:
        return recent_filter;
    case 3:
        return all_filter;
    default:
        return category_filter;
    }
}

t_symbol *controller_symbol(t_jinspector *x, const char *message, long argument, t_symbol *fallback)
{
    t_symbol *answer = x->controller ? static_cast<t_symbol *>(object_method(
                                           x->controller, sym(message), reinterpret_cast<void *>(argument)))
                                     : nullptr;
    return answer ? answer : fallback;
}

t_symbol *view_name_for(t_jinspector *x, long index)
{
    switch (index) {
    case 0:
        return gensym_tr("Basic");
    case 1:
        return controller_symbol(x, "getcommontabname", 0, gensym_tr("Layout"));
    case 2:
        return gensym_tr("Recent");
    case 3:
        return jinspector_alltabname();
    default:
        return controller_symbol(x, "viewnameforindex", 4, x->viewname);
    }
}

void mark_categories(t_jinspector *x, bool marked)
{
    for (t_symbol *name : sorted_keys(x->categories))
        if (t_inspectorcategory *category = category_named(x, name)) {
            category->marked = char(marked ? 1 : 0);
            category->section = nullptr;
        }
}

// ---- Icons of ".svg" categories, kept until quitting ----

t_hashtab *&svg_icons()
{
    static t_hashtab *table = nullptr;
    return table;
}

void free_icon(t_hashtab_entry *entry, void *)
{
    jgraphics_surface_destroy(reinterpret_cast<t_jsurface *>(entry->value));
}

void free_icons(void *)
{
    jinspector_freecategoryicons();
}

t_jsurface *render_icon(t_symbol *name)
{
    char filename[2048];
    std::snprintf(filename, sizeof filename, "%s", name->s_name);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(filename, &path, &type, nullptr, 0) != 0)
        return nullptr;
    t_jsvg *svg = jsvg_create_from_file(filename, path);
    if (!svg)
        return nullptr;
    double width = 0, height = 0;
    jsvg_get_size(svg, &width, &height);
    t_jsurface *icon = nullptr;
    if (width >= 1 && height >= 1 && width <= k_max_icon_side && height <= k_max_icon_side)
        icon = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, int(width), int(height));
    if (t_jgraphics *g = icon ? jgraphics_create(icon) : nullptr) {
        jsvg_render(svg, g);
        jgraphics_destroy(g);
    }
    jsvg_destroy(svg);
    return icon;
}

// ---- The category menu ----

int show_below(t_jpopupmenu *menu, t_rect below)
{
    return jpopupmenu_popup_belowrect(menu, 0, below);
}

t_jinspector_menushower &menu_shower()
{
    static t_jinspector_menushower shower = show_below;
    return shower;
}

void open_category(t_jinspector *x, t_symbol *, short argc, t_atom *argv)
{
    const long item = argc ? long(atom_getlong(argv)) : 0;
    t_jsection *chosen = nullptr;
    for (t_symbol *name : sorted_keys(x->categories)) {
        t_inspectorcategory *category = category_named(x, name);
        if (!category || !category->section)
            continue;
        const bool is_chosen = category->itemindex == item;
        jdataview_section_setopen(x->dv, category->section, is_chosen ? 1 : 0);
        if (is_chosen)
            chosen = category->section;
    }
    if (chosen)
        jdataview_scrolltosection(x->dv, chosen);
}

/* Below the rest of the tab box from the offset, on the screen. */
t_rect menu_rect(t_object *tabbox, double offset)
{
    t_rect r = {offset, 0, 1, 1};
    t_object *view = tabbox ? jpatcher_get_firstview(jbox_get_patcher(tabbox)) : nullptr;
    t_rect box = {0, 0, 0, 0};
    if (!view || jbox_get_rect_for_view(tabbox, view, &box) != KERNEL_ERR_NONE)
        return r;
    double sx = 0, sy = 0;
    patcherview_canvas_to_screen(view, box.x, box.y, &sx, &sy);
    return t_rect{sx + offset, sy, std::max(box.width - offset, 1.0), box.height};
}

} // namespace

long jinspector_common_filter(t_attreditor *e)
{
    if (!e->isboxattr)
        return 0;
    for (const char *left_out : {"ignoreclick", "varname", "hint", "annotation"})
        if (e->name == sym(left_out))
            return 0;
    return 1;
}

long jinspector_color_filter(t_attreditor *e)
{
    return is_rgba(e);
}

long jinspector_textfilter(t_jinspector *x, t_attreditor *e)
{
    const char *search = x->searchtext ? x->searchtext->s_name : "";
    if (!search[0])
        return 1;
    const std::string name = e->name->s_name;
    const std::string label = object_attr_getlabel(first_of(e), e->name)->s_name;
    if (name.find(search) != std::string::npos || label.find(search) != std::string::npos)
        return 1;
    auto upper = [](std::string text) {
        for (char &c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return text;
    };
    const std::string wanted = upper(search);
    return upper(name).find(wanted) != std::string::npos || upper(label).find(wanted) != std::string::npos;
}

t_symbol *jinspector_alltabname(void)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s \xE2\x96\xBE", gensym_tr("All")->s_name);
    return gensym(name);
}

void jinspector_selectview(t_jinspector *x, long index)
{
    if (!x || !x->dv || index < 0 || index > 4)
        return;
    x->viewname = view_name_for(x, index);
    const Filter filter = filter_for(x, index);
    jdataview_clear(x->dv);
    mark_categories(x, false);
    const std::vector<t_attreditor *> editors = editors_in_row_order(x);
    for (t_attreditor *e : editors) {
        e->shown = char(filter(e) && jinspector_textfilter(x, e) ? 1 : 0);
        if (t_inspectorcategory *category = e->shown ? category_named(x, attreditor_category(e)) : nullptr)
            category->marked = 1;
    }
    make_sections(x);
    for (t_attreditor *e : editors)
        if (t_inspectorcategory *category = e->shown ? category_named(x, attreditor_category(e)) : nullptr)
            if (category->section)
                jdataview_addrowtosection(x->dv, category->section, e);
    jdataview_resort(x->dv);
    jdataview_scrolltotop(x->dv);
    if (index <= 3)
        objectlist_savetabpreference(x->inspectees, x->viewname);
}

void jinspector_selectcategory(t_jinspector *x, t_symbol *name)
{
    if (!x || !name)
        return;
    const struct {
        t_symbol *name;
        long index;
    } tabs[] = {
        {gensym_tr("Basic"), 0},
        {gensym_tr("Common"), 1},
        {gensym_tr("Recent"), 2},
        {jinspector_alltabname(), 3},
    };
    for (const auto &tab : tabs)
        if (tab.name == name) {
            jinspector_selectview(x, tab.index);
            return;
        }
    x->viewname = name;
    jinspector_selectview(x, 4);
    jdataview_resort(x->dv);
    objectlist_savetabpreference(x->inspectees, name);
}

// ---- The tab each class and each object showed last ----

t_hashtab *jinspector_classtabs(void)
{
    static t_hashtab *const table = hashtab_new(0);
    return table;
}

void objectlist_savetabpreference(t_objectlist *x, t_symbol *tabname)
{
    if (!objectlist_count(x) || !tabname)
        return;
    if (objectlist_sameclass(x))
        hashtab_storesym(jinspector_classtabs(), objectlist_classname(x), tabname);
    if (objectlist_count(x) == 1)
        object_obex_store(x->objects[0], sym("inspector_tab"), &symobject_new(tabname)->s_ob);
}

// ---- Category icons and the category menu ----

t_jsurface *jinspector_categoryicon(t_symbol *category)
{
    if (!category)
        return nullptr;
    if (!svg_icons()) {
        svg_icons() = hashtab_new(0);
        hashtab_flags(svg_icons(), OBJ_FLAG_DATA);
        quittask_install(as_method(free_icons), nullptr);
    }
    t_object *found = nullptr;
    if (hashtab_lookup(svg_icons(), category, &found) == KERNEL_ERR_NONE)
        return reinterpret_cast<t_jsurface *>(found);
    t_jsurface *icon = render_icon(category);
    if (icon)
        hashtab_store(svg_icons(), category, reinterpret_cast<t_object *>(icon));
    return icon;
}

void jinspector_freecategoryicons(void)
{
    if (!svg_icons())
        return;
    hashtab_funall(svg_icons(), as_method(free_icon), nullptr);
    object_free(svg_icons());
    svg_icons() = nullptr;
}

void jinspector_categorynames(t_jinspector *x, long *count, t_symbol ***names)
{
    const std::vector<t_symbol *> keys = sorted_keys(x->categories);
    *count = long(keys.size());
    *names = *count ? reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * keys.size())) : nullptr;
    if (*names)
        std::copy(keys.begin(), keys.end(), *names);
    else
        *count = 0;
}

void jinspector_opencategory_deferred(t_jinspector *x, long item)
{
    t_atom chosen;
    atom_setlong(&chosen, item);
    defer_low(x, as_method(open_category), nullptr, 1, &chosen);
}

void jinspector_setmenushower(t_jinspector_menushower shower)
{
    menu_shower() = shower ? shower : show_below;
}

void jinspector_tabdrag(t_jinspector *x, t_object *tabbox, t_symbol *tabname, double offset)
{
    if (!tabname) {
        x->lastpopup = 0;
        return;
    }
    const uint32_t now = systime_ms();
    if (tabname != jinspector_alltabname() || (x->lastpopup && now - uint32_t(x->lastpopup) <= k_popup_interval_ms))
        return;
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    int32_t item = 0;
    for (t_symbol *name : sorted_keys(x->categories)) {
        t_inspectorcategory *category = category_named(x, name);
        if (!category)
            continue;
        category->itemindex = ++item;
        t_jsurface *icon = is_svg_name(name) ? jinspector_categoryicon(name) : nullptr;
        jpopupmenu_additem(menu, item, title_of(name).c_str(), nullptr, 0, 0, icon);
    }
    const int chosen = menu_shower()(menu, menu_rect(tabbox, offset));
    jpopupmenu_destroy(menu);
    if (chosen > 0)
        jinspector_opencategory_deferred(x, chosen);
    x->lastpopup = int64_t(systime_ms());
}
