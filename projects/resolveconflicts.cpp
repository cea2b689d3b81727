/*
 * The editor of a frozen device's conflicts ("resolveconflicts"): one per
 * patcher, kept in the patcher's extension record, with a locked window
 * holding the table box "rcviewer" (the inspector's), whose cells it
 * answers from the patcher's collective.  Its commands list the conflicts
 * in the console, bring the table up to date and reveal a disk version.
 * Where the window was when it closed ("rcpreferences", in the patcher's
 * extension record too) is where the next one for the patcher opens.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "resolveconflicts.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/project.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::projects {
namespace {

/* The window's rectangle kept for the next window of the same patcher. */
struct t_rcpreferences {
    t_object ob;
    double rect[4];
};

t_class *s_class = nullptr;
t_class *s_preferences_class = nullptr;

constexpr double k_first_rect[4] = {200, 100, 660, 380};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_symbol *editor_key()
{
    return sym("resolveconflicts_editor");
}

t_symbol *preferences_key()
{
    return sym("resolveconflicts_editor_prefs");
}

template <typename Record> Record *stored(t_object *owner, t_symbol *key, t_class *c)
{
    t_object *found = nullptr;
    if (object_obex_lookup(owner, key, &found) != KERNEL_ERR_NONE || !found || object_class(found) != c)
        return nullptr;
    return reinterpret_cast<Record *>(found);
}

// ---- The window ----

t_object *first_view(t_resolveconflicts *x)
{
    return x->windowpatcher ? jpatcher_get_firstview(x->windowpatcher) : nullptr;
}

/* The window's place now: its view's, else (no view shown) its patcher's. */
void follow_rect(t_resolveconflicts *x)
{
    t_object *view = first_view(x);
    t_object *from = view ? view : x->windowpatcher;
    long count = 0;
    t_atom *rect = nullptr;
    if (!from || object_attr_getvalueof(from, sym("rect"), &count, &rect) != KERNEL_ERR_NONE)
        return;
    if (count >= 4 && atom_getfloat(rect + 2) > 0 && atom_getfloat(rect + 3) > 0)
        for (int k = 0; k < 4; ++k)
            x->rect[k] = atom_getfloat(rect + k);
    sysmem_freeptr(rect);
}

void keep_rect(t_resolveconflicts *x)
{
    auto *kept = stored<t_rcpreferences>(x->owner, preferences_key(), s_preferences_class);
    if (!kept) {
        kept = static_cast<t_rcpreferences *>(object_alloc(s_preferences_class));
        if (!kept || object_obex_store(x->owner, preferences_key(), &kept->ob) != KERNEL_ERR_NONE) {
            if (kept)
                object_free(kept);
            return;
        }
    }
    std::memcpy(kept->rect, x->rect, sizeof kept->rect);
}

std::string title_of(t_object *owner)
{
    t_symbol *name = object_attr_getsym(owner, sym("name"));
    char title[512];
    std::snprintf(title, sizeof title, str_tr("%s Conflicts"), name ? name->s_name : "");
    return title;
}

/* A locked panel patcher without scroll bars, its title and rectangle
   given as typed values (a name with spaces stays one title). */
t_object *make_window(t_resolveconflicts *x)
{
    t_dictionary *d = dictionary_new();
    t_atom rect[4], white[4];
    for (int k = 0; k < 4; ++k) {
        atom_setfloat(rect + k, x->rect[k]);
        atom_setfloat(white + k, 1.0);
    }
    dictionary_appendatoms(d, sym("defrect"), 4, rect);
    dictionary_appendsym(d, sym("title"), sym(title_of(x->owner).c_str()));
    dictionary_appendatoms(d, sym("bgcolor"), 4, white);
    dictionary_appendlong(d, sym("presentation"), 0);
    dictionary_appendlong(d, sym("noedit"), 1);
    dictionary_appendsym(d, sym("toolbarid"), sym("resolveconflictswindow"));
    t_object *patcher = jpatcher_new_panel(d, 1);
    object_free(d);
    if (patcher && object_attach_byptr(x, patcher) != KERNEL_ERR_NONE)
        object_attach_byptr_register(x, patcher, sym("nobox"));
    return patcher;
}

t_object *make_viewer(t_resolveconflicts *x)
{
    t_symbol *font = systemfontname();
    t_object *box = newobject_sprintf(x->windowpatcher,
                                      "@vylclass rcviewer @patching_rect %.6f %.6f %.6f %.6f @fontname \"%s\" "
                                      "@fontsize 14. @rowheight 22.",
                                      0.0, 0.0, x->rect[2], x->rect[3], font ? font->s_name : "");
    t_object *viewer = box ? jbox_get_object(box) : nullptr;
    if (!viewer) {
        object_error(x->owner, "could not make rcviewer");
        return nullptr;
    }
    object_method(viewer, sym("seteditor"), &x->ob);
    object_attach_byptr_register(x, viewer, sym("nobox"));
    return viewer;
}

void update(t_resolveconflicts *x)
{
    const long count = g_projects_hooks.collective_numconflicts && x->collective
                           ? g_projects_hooks.collective_numconflicts(x->collective)
                           : 0;
    if (x->viewer)
        object_method(x->viewer, sym("setrowcount"), reinterpret_cast<void *>(t_ptr_int(count)));
}

void show(t_resolveconflicts *x)
{
    object_method(x->windowpatcher, sym("vis"));
    if (t_object *view = first_view(x))
        object_attr_setobj(view, sym("owner"), &x->ob);
    follow_rect(x);
    update(x);
}

t_object *msg_getviewer(t_resolveconflicts *x)
{
    return x->viewer;
}

// ---- Commands ----

t_atom_long list_conflicts(t_resolveconflicts *x)
{
    t_project_conflict c;
    for (long row = 1; conflict_of_row(x, row, &c); ++row)
        post("conflict %ld: %s: device (%s), disk (%s)", row, c.name ? c.name->s_name : "",
             conflict_infostr(c.type, c.date, c.size).c_str(), conflict_infostr(c.type, c.diskdate, c.disksize).c_str());
    return 0;
}

t_atom_long refresh_conflicts(t_resolveconflicts *x)
{
    update(x);
    return 0;
}

long selected_row(t_resolveconflicts *x)
{
    return x->viewer ? long(reinterpret_cast<t_ptr_int>(object_method(x->viewer, sym("getselectedrow")))) : 0;
}

/* The first selected row's disk version, through the "workspace" object
   (nothing without one). */
t_atom_long reveal_in_finder(t_resolveconflicts *x)
{
    t_project_conflict c;
    if (!conflict_of_row(x, selected_row(x), &c) || !c.name)
        return 0;
    auto *workspace = static_cast<t_object *>(object_new(sym("nobox"), sym("workspace")));
    if (!workspace)
        return 0;
    object_method(workspace, sym("revealinfinder"), reinterpret_cast<void *>(t_ptr_int(c.diskfolder)), c.name);
    object_free(workspace);
    return 0;
}

long always(t_resolveconflicts *)
{
    return 1;
}

long with_selection(t_resolveconflicts *x)
{
    return selected_row(x) > 0;
}

struct Command {
    const char *name;
    long (*enabled)(t_resolveconflicts *x);
    t_atom_long (*run)(t_resolveconflicts *x);
};

const Command k_commands[] = {
    {"revealinfinder", with_selection, reveal_in_finder},
    {"listconflicts", always, list_conflicts},
    {"refreshconflicts", always, refresh_conflicts},
};

const Command *command_named(t_symbol *name)
{
    for (const Command &c : k_commands)
        if (name && std::strcmp(c.name, name->s_name) == 0)
            return &c;
    return nullptr;
}

t_kernel_err command_handler(t_resolveconflicts *x, t_symbol *cmd, long, t_atom *, t_atom *rv)
{
    const Command *c = command_named(cmd);
    const t_atom_long result = c && c->enabled(x) ? c->run(x) : 0;
    if (rv)
        atom_setlong(rv, result);
    return c ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

long command_enabler(t_resolveconflicts *x, t_symbol *cmd)
{
    const Command *c = command_named(cmd);
    return c ? c->enabled(x) : 0;
}

long msg_updatecommand(t_resolveconflicts *x, t_symbol *cmd, t_atom_long *handled)
{
    const Command *c = command_named(cmd);
    if (c && handled)
        *handled = 1;
    return c ? c->enabled(x) : 0;
}

// ---- Life ----

void *editor_new(t_symbol *, long argc, t_atom *argv)
{
    t_object *owner = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv))
                                                                            : nullptr;
    auto *x = owner ? static_cast<t_resolveconflicts *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    x->owner = owner;
    x->collective = object_attr_getobj(owner, sym("collective"));
    const auto *kept = stored<t_rcpreferences>(owner, preferences_key(), s_preferences_class);
    std::memcpy(x->rect, kept ? kept->rect : k_first_rect, sizeof x->rect);
    x->windowpatcher = make_window(x);
    x->viewer = x->windowpatcher ? make_viewer(x) : nullptr;
    if (!x->viewer) {
        object_free(x);
        return nullptr;
    }
    object_attach_byptr_register(x, owner, sym("nobox"));
    object_obex_storeflags(owner, editor_key(), &x->ob, OBJ_FLAG_REF);
    return x;
}

/* The table asks nothing more of the editor. */
void forget_viewer(t_resolveconflicts *x)
{
    if (t_object *viewer = x->viewer) {
        x->viewer = nullptr;
        object_method(viewer, sym("seteditor"), nullptr);
        object_detach_byptr(x, viewer);
    }
}

void editor_free(t_resolveconflicts *x)
{
    if (t_object *owner = x->owner) {
        x->owner = nullptr;
        if (stored<t_resolveconflicts>(owner, editor_key(), s_class) == x)
            object_obex_chuck(owner, editor_key());
        object_detach_byptr(x, owner);
    }
    forget_viewer(x);
    if (t_object *patcher = x->windowpatcher) {
        x->windowpatcher = nullptr;
        object_detach_byptr(x, patcher);
        object_free(patcher);
    }
}

/* The window's closing keeps its place in the owner and ends the editor;
   the owner's end ends it too, with nothing kept. */
void editor_notify(t_resolveconflicts *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    const bool freed = msg == sym("free");
    if (sender == x->windowpatcher && freed) {
        keep_rect(x);
        forget_viewer(x);
        object_detach_byptr(x, x->windowpatcher);
        x->windowpatcher = nullptr;
        object_free(x);
    } else if (sender == x->windowpatcher) {
        follow_rect(x);
    } else if (sender == x->owner && freed) {
        object_detach_byptr(x, x->owner);
        x->owner = nullptr; // its extension record goes with it
        object_free(x);
    } else if (sender == x->viewer && freed) {
        object_detach_byptr(x, x->viewer);
        x->viewer = nullptr;
    }
}

void make_classes()
{
    if (s_class)
        return;
    t_class *p = class_new("rcpreferences", nullptr, nullptr, sizeof(t_rcpreferences), nullptr, 0);
    class_register(sym("nobox"), p);
    s_preferences_class = p;
    t_class *c = class_new("resolveconflicts", as_method(editor_new), as_method(editor_free),
                           sizeof(t_resolveconflicts), nullptr, ATOMTYPE_GIMME, 0);
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_handler),
                         command.name);
    class_addmethod(c, as_method(msg_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(editor_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getviewer), "getviewer", ATOMTYPE_CANT, 0);
    resolveconflicts_addcellmessages(c);
    class_register(sym("nobox"), c);
    s_class = c;
}

} // namespace
} // namespace vyl::projects

using namespace vyl::projects;

void resolveconflicts_show(t_object *owner)
{
    if (!owner)
        return;
    make_classes();
    t_resolveconflicts *x = stored<t_resolveconflicts>(owner, editor_key(), s_class);
    if (!x) {
        t_atom a;
        atom_setobj(&a, owner);
        x = static_cast<t_resolveconflicts *>(object_new_typed(sym("nobox"), sym("resolveconflicts"), 1, &a));
    }
    if (x)
        show(x);
}
