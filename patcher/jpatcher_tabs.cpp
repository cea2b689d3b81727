/*
 * Patcher tabs: a subpatcher shown as a tab in the window of its parent
 * (mode 1) or top-level patcher (mode 2).  Each patcher asked to show on
 * a tab gets a tab record ("patchertabimpl"); the host keeps its tabs in
 * order, the root tab (the host itself) first, then by the left edge and
 * top of the boxes that hold them, and re-sorts when such a box moves.
 * The host's views hear "tabschanged"; the tab bar is the window's.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// Keeps the tab records of patchers and the ordered tab list of each host. Setting "showontab"
// makes or updates the patcher's own record in p_tab, and patchertabimpl_addtab then moves it to a
// host, whose p_tabs list jpatcher_addtab keeps sorted. That list only refers to the records; each
// record belongs to the patcher whose p_tab holds it. The record's host pointer and the host's
// list have to change together, since tab_free uses the pointer to leave the list. A host's list
// appears with its first tab and goes when no tab but the host's own is left.
struct t_patchertab {
    t_object ob;
    t_atom_long mode;     /* 0 none, 1 on the parent's tab bar, 2 on the top-level patcher's */
    t_object *host;       /* the patcher whose tab bar lists it, or null */
    t_object *tabpatcher; /* the patcher the tab shows */
    t_object *box;        /* the box that holds the tab patcher, watched; null until found */
};

t_class *s_class = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

using vyl::patcher::as_patcher;

// Compares the class pointer, so null and objects of other classes give null and callers can pass
// an unchecked p_tab.
t_patchertab *as_tab(t_object *o)
{
    return o && object_class(o) == s_class ? reinterpret_cast<t_patchertab *>(o) : nullptr;
}

// A copy of the list, empty when the host has none, so that callers can reorder it or change the
// list while they walk the copy.
std::vector<t_patchertab *> tabs_of(t_jpatcher *host)
{
    std::vector<t_patchertab *> out;
    for (t_atom_long k = 0; host->p_tabs && k < linklist_getsize(host->p_tabs); ++k)
        out.push_back(static_cast<t_patchertab *>(linklist_getindex(host->p_tabs, k)));
    return out;
}

/* The root tab (no holding box) first, then by the box's left, then top. */
bool before(const t_patchertab *a, const t_patchertab *b)
{
    // Two tabs without a box compare as equal, which the sorting functions need for a consistent
    // order. Boxes at left 40, top 10 and left 40, top 90 are ordered by their tops.
    t_object *ba = jpatcher_get_box(a->tabpatcher), *bb = jpatcher_get_box(b->tabpatcher);
    if (!ba || !bb)
        return !ba && bb;
    t_rect ra, rb;
    jbox_get_patching_rect(ba, &ra);
    jbox_get_patching_rect(bb, &rb);
    return ra.x != rb.x ? ra.x < rb.x : ra.y < rb.y;
}

// Clearing the list does not free the tabs, because jpatcher_addtab flags it as holding
// references. The vector has to be a copy made beforehand, as from tabs_of.
void set_tabs(t_jpatcher *host, const std::vector<t_patchertab *> &tabs)
{
    linklist_clear(host->p_tabs);
    for (t_patchertab *t : tabs)
        linklist_append(host->p_tabs, t);
}

void tell_host(t_object *host)
{
    jpatcher_patchernotify(host, sym("tabschanged"));
}

/* The name a patcher's window shows: its title, else its name. */
t_symbol *window_name(t_object *patcher)
{
    t_symbol *title = object_attr_getsym(patcher, _sym_(title));
    if (title && title != _sym_(nothing))
        return title;
    t_symbol *name = jpatcher_get_name(patcher);
    return name ? name : _sym_(nothing);
}

t_kernel_err attr_gettabname(t_patchertab *x, t_object *, long *count, t_atom **atoms)
{
    t_symbol *name = x->tabpatcher ? window_name(x->tabpatcher) : _sym_(nothing);
    std::string text = name == _sym_(nothing) ? "unnamed" : name->s_name;
    // Only a host's own tab has the same patcher as tab patcher and host; a host titled "mixer"
    // lists itself as "mixer (root)".
    if (x->tabpatcher && x->tabpatcher == x->host)
        text += " (root)";
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(*atoms, gensym(text.c_str()));
    return KERNEL_ERR_NONE;
}

void tab_removefromhost(t_patchertab *x)
{
    if (t_jpatcher *host = as_patcher(x->host))
        jpatcher_removetab(&host->p_ob, &x->ob);
}

/* A watched box that moved may put its host's tabs out of order. */
t_atom_long tab_notify(t_patchertab *x, t_symbol *, t_symbol *message, void *sender, void *data)
{
    t_jpatcher *host = as_patcher(x->host);
    // Only the holding box counts as sender, and below only a change of its patching_rect, since
    // position is what the order is built on.
    if (!host || !host->p_tabs || sender != x->box || message != _sym_(attr_modified))
        return 0;
    auto *attr = static_cast<t_object *>(data);
    if (!attr || static_cast<t_symbol *>(object_method(attr, sym("getname"))) != _sym_(patching_rect))
        return 0;
    std::vector<t_patchertab *> tabs = tabs_of(host);
    // With left edges 10, 50 and 90, moving the middle box to 60 keeps the list as it is, while
    // moving it to 100 gives 10, 90, 100 and a rewritten list. The host is told in both cases.
    if (!std::is_sorted(tabs.begin(), tabs.end(), before)) {
        std::stable_sort(tabs.begin(), tabs.end(), before);
        set_tabs(host, tabs);
    }
    tell_host(x->host);
    return 0;
}

void tab_free(t_patchertab *x)
{
    // Leaves the host's list first, as that list holds a bare pointer to this record.
    tab_removefromhost(x);
    if (x->box)
        object_detach_byptr(x, x->box);
    x->box = nullptr;
}

void *tab_alloc()
{
    return object_alloc(s_class);
}

void tab_initclass()
{
    // Registers the class once, at the first tab_new. s_class is also what as_tab compares with.
    if (s_class)
        return;
    t_class *c =
        class_new("patchertabimpl", as_method(tab_alloc), as_method(tab_free), sizeof(t_patchertab), nullptr, 0);
    class_addattr(
        c, attr_offset_new("tabpatcher", _sym_(object), 0, nullptr, nullptr, long(offsetof(t_patchertab, tabpatcher))));
    class_addattr(c, attribute_new("tabname", _sym_(symbol), ATTR_SET_OPAQUE_USER | ATTR_SET_OPAQUE,
                                   as_method(attr_gettabname), nullptr));
    class_addmethod(c, as_method(tab_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_patchertab *tab_new(t_object *tabpatcher, t_atom_long mode)
{
    tab_initclass();
    auto *x = static_cast<t_patchertab *>(object_alloc(s_class));
    if (x) {
        x->tabpatcher = tabpatcher;
        x->mode = mode;
    }
    return x;
}

/* The box that holds the tab patcher, or the one its associated object
   names, watched from now on. */
void watch_box(t_patchertab *x)
{
    t_object *box = jpatcher_get_box(x->tabpatcher);
    t_jpatcher *p = as_patcher(x->tabpatcher);
    t_object *assoc = p ? p->p_assoc : nullptr;
    if (!box && assoc && zgetfn(assoc, sym("parentbox")))
        box = static_cast<t_object *>(object_method(assoc, sym("parentbox")));
    // When no box is found yet, x->box stays null and the next patchertabimpl_addtab tries again.
    if (!box)
        return;
    x->box = box;
    object_attach_byptr_register(x, box, _sym_(box));
}

/* The tab's host for its mode: the parent, or for mode 2 the top level. */
t_object *host_for(t_object *patcher, t_atom_long mode)
{
    t_jpatcher *p = as_patcher(patcher);
    // A patcher with neither a holding box nor an associated object has no place to show a tab
    // yet. Its mode is still stored, and tabs_imbedded lists it once it has a box.
    if (!jpatcher_get_box(patcher) && !(p && p->p_assoc))
        return nullptr;
    return mode == 2 ? jpatcher_get_toppatcher(patcher) : jpatcher_get_parentpatcher(patcher);
}

void set_mode(t_patchertab *x, t_atom_long mode)
{
    if (x->mode == mode)
        return;
    // Kept in a local because leaving the host sets x->host to null. The tab is put back on the
    // same host under the new mode; for mode 0 patchertabimpl_addtab leaves it unlisted. Moving to
    // the host that fits the new mode is left to attr_setshowontab.
    t_object *host = x->host;
    if (!host) {
        x->mode = mode;
        return;
    }
    tab_removefromhost(x);
    x->mode = mode;
    patchertabimpl_addtab(&x->ob, host);
}

t_kernel_err attr_getshowontab(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_patchertab *tab = as_tab(x->p_tab);
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, tab ? tab->mode : 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_setshowontab(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    t_atom_long mode = count > 0 && atoms ? atom_getlong(atoms) : 0;
    t_object *host = host_for(&x->p_ob, mode);
    // The mode has to be in the record before patchertabimpl_addtab runs, which reads it to decide
    // whether to list the tab. Going from 1 to 2 thus moves the tab from the parent to the
    // top-level patcher. Mode 0 keeps the record but takes it off the list.
    if (t_patchertab *tab = as_tab(x->p_tab))
        set_mode(tab, mode);
    else
        x->p_tab = reinterpret_cast<t_object *>(tab_new(&x->p_ob, mode));
    if (host && x->p_tab)
        patchertabimpl_addtab(x->p_tab, host);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_setshowroot(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    // Goes through the function rather than just storing the value, because the root tab has to be
    // listed or removed as well.
    jpatcher_set_showrootpatcherontab(&x->p_ob, count > 0 && atoms && atom_getlong(atoms) ? 1 : 0);
    return KERNEL_ERR_NONE;
}

t_object *msg_gettabpatcherbyname(t_jpatcher *x, t_symbol *name)
{
    return jpatcher_gettabpatcherbyname(&x->p_ob, name);
}

t_object *msg_gettabpatcherbyindex(t_jpatcher *x, t_atom_long index)
{
    return jpatcher_gettabpatcherbyindex(&x->p_ob, static_cast<long>(index));
}

} // namespace

void patchertabimpl_addtab(t_object *tab, t_object *host)
{
    t_patchertab *x = as_tab(tab);
    t_jpatcher *h = as_patcher(host);
    if (!x || !h)
        return;
    // Leaving the old host comes before the mode test, so a tab switched to mode 0 ends up on no
    // list, and a tab is never on two lists by this path.
    if (x->host)
        tab_removefromhost(x);
    if (x->mode == 0)
        return;
    if (!x->box)
        watch_box(x);
    // jpatcher_addtab does not set the host itself, so its callers do so first; without it the
    // record could not leave the list later.
    x->host = host;
    jpatcher_addtab(host, tab);
}

void jpatcher_addtab(t_object *host, t_object *tab)
{
    t_jpatcher *h = as_patcher(host);
    t_patchertab *x = as_tab(tab);
    if (!h || !x)
        return;
    // The list has to exist before the root tab is set up, since jpatcher_set_showrootpatcherontab
    // does nothing more than store its value without one. That call comes back into this function
    // for the root tab, finds the list made and skips this block.
    if (!h->p_tabs) {
        h->p_tabs = linklist_new();
        linklist_flags(h->p_tabs, OBJ_FLAG_REF);
        jpatcher_set_showrootpatcherontab(host, h->p_showrootpatcherontab);
        object_attr_setdisabled(host, sym("showontab"), 1);
    }
    // Read only now, so that a root tab just added is included. The new tab goes behind those that
    // compare equal to it.
    std::vector<t_patchertab *> tabs = tabs_of(h);
    tabs.insert(std::upper_bound(tabs.begin(), tabs.end(), x, before), x);
    set_tabs(h, tabs);
    tell_host(host);
}

void jpatcher_removetab(t_object *host, t_object *tab)
{
    t_jpatcher *h = as_patcher(host);
    t_patchertab *x = as_tab(tab);
    if (!h || !x || !h->p_tabs)
        return;
    linklist_chuckobject(h->p_tabs, x);
    x->host = nullptr;
    t_patchertab *own = as_tab(h->p_tab);
    // A tab bar with nothing but the host's own tab is dissolved. With the root and one subpatcher
    // listed, removing the subpatcher leaves size 1, so the root record is freed and the list
    // after it.
    if (own && linklist_getsize(h->p_tabs) == 1 && linklist_getindex(h->p_tabs, 0) == own) {
        linklist_clear(h->p_tabs);
        // Cleared before the free, so that tab_free finds no host and does not come back into this
        // function.
        own->host = nullptr;
        object_free(own);
        h->p_tab = nullptr;
    }
    if (h->p_tabs && linklist_getsize(h->p_tabs) == 0) {
        object_free(h->p_tabs);
        h->p_tabs = nullptr;
    }
    tell_host(host);
}

void jpatcher_set_showrootpatcherontab(t_object *patcher, char value)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    // Stored even without tabs; jpatcher_addtab applies it when the first tab arrives.
    x->p_showrootpatcherontab = value ? 1 : 0;
    if (!x->p_tabs)
        return;
    t_patchertab *own = as_tab(x->p_tab);
    if (!own) {
        own = tab_new(patcher, x->p_showrootpatcherontab);
        x->p_tab = reinterpret_cast<t_object *>(own);
    }
    if (!own)
        return;
    // Taken off first so that switching on again does not list the root tab twice.
    if (own->host)
        jpatcher_removetab(patcher, &own->ob);
    own->mode = x->p_showrootpatcherontab;
    // The list is tested again because the removal above drops it when it becomes empty.
    if (own->mode && x->p_tabs) {
        own->host = patcher;
        jpatcher_addtab(patcher, &own->ob);
    }
}

t_object *jpatcher_gettabpatcherbyname(t_object *host, t_symbol *name)
{
    t_jpatcher *h = as_patcher(host);
    if (!h || !h->p_tabs || !name)
        return nullptr;
    for (t_patchertab *t : tabs_of(h)) {
        t_symbol *title = object_attr_getsym(t->tabpatcher, _sym_(title));
        bool untitled = !title || title == _sym_(nothing);
        // Symbols are unique per string, so comparing pointers is enough. A title hides the name:
        // a patcher titled "Mixer" and named "sub1" is found by "Mixer" alone. The first match in
        // tab order wins.
        if ((untitled ? jpatcher_get_name(t->tabpatcher) : title) == name)
            return t->tabpatcher;
    }
    return nullptr;
}

t_object *jpatcher_gettabbyindex(t_object *host, long index)
{
    t_jpatcher *h = as_patcher(host);
    // The index counts from 0 in tab order; a negative one, or one equal to the size, gives null.
    if (!h || !h->p_tabs || index < 0 || index >= linklist_getsize(h->p_tabs))
        return nullptr;
    return static_cast<t_object *>(linklist_getindex(h->p_tabs, index));
}

t_object *jpatcher_gettabpatcherbyindex(t_object *host, long index)
{
    t_patchertab *tab = as_tab(jpatcher_gettabbyindex(host, index));
    return tab ? tab->tabpatcher : nullptr;
}

namespace vyl::patcher {

void tabs_addattributes(t_class *c)
{
    class_addattr(
        c, attribute_new("showontab", _sym_(long), 0, as_method(attr_getshowontab), as_method(attr_setshowontab)));
    class_attr_addattr_parse(c, "showontab", "label", _sym_(symbol), 0, "\"Show on Patcher Tab\"");
    class_attr_addattr_parse(c, "showontab", "category", _sym_(symbol), 0, "View");
    class_attr_addattr_parse(c, "showontab", "style", _sym_(symbol), 0, "enumindex");
    // The position of each word is the mode stored in the record: 0 none, 1 parent, 2 top-level.
    // Reordering them would change what saved patchers mean.
    class_attr_addattr_parse(c, "showontab", "enumvals", _sym_(atom), 0, "none parent top-level");
    class_attr_addattr_parse(c, "showontab", "save", _sym_(long), 0, "1");
    class_addattr(c, attr_offset_new("showrootpatcherontab", _sym_(char), 0, nullptr, as_method(attr_setshowroot),
                                     long(offsetof(t_jpatcher, p_showrootpatcherontab))));
    class_attr_addattr_parse(c, "showrootpatcherontab", "style", _sym_(symbol), 0, "onoff");
    class_addmethod(c, as_method(msg_gettabpatcherbyname), "gettabpatcherbyname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_gettabpatcherbyindex), "gettabpatcherbyindex", ATOMTYPE_CANT, 0);
}

// Lists a tab whose mode was set before its patcher had a box. A record in mode 0 stays unlisted,
// as patchertabimpl_addtab stops there.
void tabs_imbedded(t_jpatcher *x)
{
    t_patchertab *tab = as_tab(x->p_tab);
    t_object *parent = x->p_box ? jbox_get_patcher(x->p_box) : nullptr;
    if (tab && parent)
        patchertabimpl_addtab(&tab->ob, tab->mode == 2 ? jpatcher_get_toppatcher(&x->p_ob) : parent);
}

void tabs_titlechanged(t_jpatcher *x)
{
    t_patchertab *tab = as_tab(x->p_tab);
    // No sorting is needed, since the order depends on the boxes and not on the names.
    if (tab && tab->host)
        tell_host(tab->host);
}

void tabs_free(t_jpatcher *x)
{
    // The listed tabs belong to other patchers and can outlive this host, so they forget it before
    // the list goes; otherwise their tab_free would reach for a freed patcher. The patcher's own
    // record is freed last and leaves its parent's or top-level patcher's list by itself.
    for (t_patchertab *t : x->p_tabs ? tabs_of(x) : std::vector<t_patchertab *>{})
        t->host = nullptr;
    if (x->p_tabs)
        object_free(x->p_tabs);
    x->p_tabs = nullptr;
    if (x->p_tab)
        object_free(x->p_tab);
    x->p_tab = nullptr;
}

} // namespace vyl::patcher
