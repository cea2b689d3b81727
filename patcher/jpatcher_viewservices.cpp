/*
 * Small services the patcher offers its views, its inspector and old
 * documents: what the inspector window looks like, the toolbar items a
 * document adds or leaves out, enabling every object at once ("setrock"),
 * the holding box's border, the colour of the cord an old document made
 * last ("lcolor"), making the newest box a background box, and selecting
 * a box's text for editing (kept for the next showing without a view),
 * and showing a patcher opened from a collective.
 */
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_vis.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* The inspector's questions are asked with pointers to the answers: a
   rectangle as four numbers, each name through a pointer of its own. */
void msg_inspector_rect(t_jpatcher *, double *x, double *y, double *width, double *height)
{
    const double answer[4] = {100, 100, 560, 500};
    double *out[4] = {x, y, width, height};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = answer[i];
}

void msg_inspector_color(t_jpatcher *, t_jrgba *color)
{
    if (color)
        *color = {243 / 255.0, 237 / 255.0, 235 / 255.0, 1};
}

void msg_inspector_title(t_jpatcher *x, t_symbol **title)
{
    char name[512];
    jpatcher_namestring(&x->p_ob, name);
    if (title)
        *title = gensym((std::string(name) + " inspector").c_str());
}

void msg_inspector_customize(t_jpatcher *, t_object *inspector)
{
    if (inspector)
        object_attr_setlong(inspector, sym("name_width"), 260);
}

void msg_inspector_fontattr(t_jpatcher *, t_symbol **name, t_symbol **size, t_symbol **face)
{
    const char *answer[3] = {"default_fontname", "default_fontsize", "default_fontface"};
    t_symbol **out[3] = {name, size, face};
    for (int i = 0; i < 3; ++i)
        if (out[i])
            *out[i] = sym(answer[i]);
}

void msg_inspector_toolbarid(t_jpatcher *, t_symbol **toolbarid)
{
    if (toolbarid)
        *toolbarid = sym("patcherinspector");
}

t_linklist *symbol_list()
{
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_DATA);
    return list;
}

/* An item in the opposite list leaves it; otherwise it joins this one. */
void toggle_item(t_linklist *&mine, t_linklist *&opposite, t_symbol *item)
{
    if (!item)
        return;
    if (opposite && linklist_objptr2index(opposite, item) >= 0) {
        linklist_chuckobject(opposite, item);
        return;
    }
    if (!mine)
        mine = symbol_list();
    if (linklist_objptr2index(mine, item) < 0)
        linklist_append(mine, item);
}

void msg_excludetoolbaritem(t_jpatcher *x, t_symbol *item)
{
    toggle_item(x->p_toolbarexclusions, x->p_toolbaradditions, item);
}

void msg_includetoolbaritem(t_jpatcher *x, t_symbol *item)
{
    toggle_item(x->p_toolbaradditions, x->p_toolbarexclusions, item);
}

void enable_objects(t_jpatcher *x, t_atom_long value, bool deep, int depth)
{
    for (t_object *box : x->p_boxes->items()) {
        t_object *object = jbox_get_object(box);
        if (!object)
            continue;
        if (zgetfn(object, sym("enable")))
            object_method(object, sym("enable"), reinterpret_cast<void *>(static_cast<intptr_t>(value)));
        // Far deeper than any document nests: the bound guards a looped tree.
        if (deep && depth < 1024)
            for_each_subpatcher(box, [&](t_object *sub) {
                if (t_jpatcher *s = as_patcher(sub))
                    enable_objects(s, value, deep, depth + 1);
                return false;
            });
    }
}

void msg_setrock(t_jpatcher *x, t_atom_long value, t_atom_long deep)
{
    enable_objects(x, value, deep != 0, 0);
}

void msg_border(t_jpatcher *x, t_atom_long value)
{
    if (x->p_box && object_attr_get(x->p_box, sym("border")))
        object_attr_setlong(x->p_box, sym("border"), value);
}

void msg_background(t_jpatcher *x)
{
    if (x->p_lastbox)
        object_attr_setchar(x->p_lastbox, _sym_(background), 1);
}

void msg_lcolor(t_jpatcher *x, t_atom_long index)
{
    if (!x->p_lastline)
        return;
    t_jrgba color = x->p_default_plcolor;
    if (index == 1)
        color = {0.6667, 0.6667, 0.6667, 1.0};
    else if (index >= 2)
        set_jrgba_from_boxcolor_index(static_cast<long>(index), &color);
    patchline_set_color(x->p_lastline, color);
}

void msg_selectbox(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *box = nullptr;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        box = jpatcher_getnamedbox(&x->p_ob, atom_getsym(argv));
    else if (argc > 0)
        box = jpatcher_boxfromatom(&x->p_ob, argv);
    if (!box)
        return;
    if (t_object *view = jpatcher_get_firstview(&x->p_ob)) {
        // The view's box-editing messages take atoms: the box, then the
        // range of its text to select (all of it).
        t_atom which, range[2];
        atom_setobj(&which, box);
        atom_setlong(range, 0);
        atom_setlong(range + 1, -1);
        object_method_typed(view, sym("begineditbox"), 1, &which, nullptr);
        object_method_typed(view, sym("seteditboxhighlightedregion"), 2, range, nullptr);
        return;
    }
    // The box is named by moniker: it may be remade before the showing.
    if (t_dictionary *moniker = jpatcher_monikerforobject(&x->p_ob, box))
        keep_vis_message_owning(x, sym("selectbox"), reinterpret_cast<t_object *>(moniker));
}

/* A patcher opened from a collective: its window shown and held from
   editing, without a close box when asked. */
void msg_frontcoll(t_jpatcher *x, t_object *collective, t_atom_long noclose)
{
    t_atom value;
    atom_setobj(&value, collective);
    object_attr_setvalueof(&x->p_ob, sym("collective"), 1, &value);
    if (noclose) {
        t_atom flags[2], exec;
        atom_setsym(flags, sym("flags"));
        atom_setsym(flags + 1, sym("noclose"));
        atom_setsym(&exec, sym("exec"));
        object_method_typed(&x->p_ob, sym("window"), 2, flags, nullptr);
        object_method_typed(&x->p_ob, sym("window"), 1, &exec, nullptr);
    }
    object_method(&x->p_ob, _sym_(vis));
    object_attr_setchar(&x->p_ob, sym("noedit"), 1);
}

} // namespace

void viewservices_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_frontcoll), "frontcoll", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_rect), "inspector_rect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_color), "inspector_color", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_title), "inspector_title", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_customize), "inspector_customize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_fontattr), "inspector_fontattr", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_inspector_toolbarid), "inspector_toolbarid", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_excludetoolbaritem), "excludetoolbaritem", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_includetoolbaritem), "includetoolbaritem", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_setrock), "setrock", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_border), "border", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_background), "background", 0);
    class_addmethod(c, as_method(msg_lcolor), "lcolor", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_selectbox), "selectbox", ATOMTYPE_GIMME, 0);
}

void viewservices_free(t_jpatcher *x)
{
    for (t_linklist **list : {&x->p_toolbaradditions, &x->p_toolbarexclusions}) {
        if (*list)
            object_free(*list);
        *list = nullptr;
    }
}

void write_toolbar_items(t_jpatcher *x, t_dictionary *d)
{
    const std::pair<const char *, t_linklist *> lists[] = {{"toolbaradditions", x->p_toolbaradditions},
                                                           {"toolbarexclusions", x->p_toolbarexclusions}};
    for (const auto &entry : lists) {
        std::vector<t_object *> items = list_items(entry.second);
        if (items.empty())
            continue;
        std::vector<t_atom> atoms(items.size());
        for (size_t k = 0; k < items.size(); ++k)
            atom_setsym(&atoms[k], reinterpret_cast<t_symbol *>(items[k]));
        dictionary_appendatoms(d, sym(entry.first), static_cast<long>(atoms.size()), atoms.data());
    }
}

} // namespace vyl::patcher

using namespace vyl::patcher;

namespace {

bool owner_is(t_object *patcher, const char *classname)
{
    t_object *box = patcher ? reinterpret_cast<t_jpatcher *>(patcher)->p_box : nullptr;
    t_object *owner = box ? jbox_get_object(box) : nullptr;
    return owner && object_classname(owner) == gensym(classname);
}

} // namespace

long jpatcher_lists_toolbaritem(t_object *patcher, long included, t_symbol *item)
{
    auto *x = reinterpret_cast<t_jpatcher *>(patcher);
    t_linklist *list = !x ? nullptr : included ? x->p_toolbaradditions : x->p_toolbarexclusions;
    return list && item && linklist_objptr2index(list, item) >= 0 ? 1 : 0;
}

long jpatcher_is_zyv_patcher(t_object *patcher)
{
    return owner_is(patcher, "zyv.patcher") ? 1 : 0;
}

long jpatcher_is_quop_patcher(t_object *patcher)
{
    return owner_is(patcher, "quoppatcher") ? 1 : 0;
}

long jpatcher_is_unsaved_oldtext(t_object *patcher, const char *suffix)
{
    auto *x = reinterpret_cast<t_jpatcher *>(patcher);
    if (!x || !suffix || (x->p_filename && *x->p_filename->s_name) || !x->p_oldfilename)
        return 0;
    const std::string name = x->p_oldfilename->s_name;
    const std::string end = suffix;
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0 ? 1 : 0;
}
