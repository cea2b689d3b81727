/*
 * The class "remotevylpathsync": keeps this process's search path in step
 * with a peer's.  The search-path list tells the current instance of every
 * folder added by name or about to leave; the instance calls "addpath" or
 * "removepath" on its counterpart in the peer, whose own change is not sent
 * back because it is applied while the counterpart is busy.
 */
#include <string>

#include "remote_internal.h"
#include "vyl/internal/remote.h"
#include "vyl/atomarray.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

namespace {

struct t_pathsync {
    t_object ob;
    t_symbol *localobjid;
    t_symbol *remoteobjid;
    t_remoteobject *remote;
    char busy;
};

t_class *s_class = nullptr;

t_symbol *instance_name()
{
    return gensym("##remotevylpathsync_instance##");
}

bool named(t_symbol *s)
{
    return s && s->s_name[0];
}

/* The handle of the peer's counterpart, fetched on first need. */
t_remoteobject *counterpart(t_pathsync *x)
{
    if (x->remote || !named(x->remoteobjid))
        return x->remote;
    t_symbol *url = vylserver_getremoteurl();
    if (url)
        x->remote = remote_object_get(url->s_name, x->remoteobjid, 0, nullptr);
    return x->remote;
}

/* Calls selector on the counterpart with the folder's name and value. */
void forward(t_pathsync *x, t_symbol *selector, short, t_atom *argv)
{
    if (x->busy)
        return;
    t_remoteobject *peer = counterpart(x);
    if (!peer)
        return;
    t_atom rv;
    remote_object_method_typed(peer, selector, 2, argv, &rv, 0, nullptr);
    if (atom_gettype(&rv) == ATOMTYPE_OBJ)
        object_free(atom_getobj(&rv));
}

/* A local change: forwarded at once on the main thread; from another thread
   the busy flag is read now and the call made on the main thread (it waits
   in a client read that serves the peer there). */
void handlenotify(t_pathsync *x, t_pathid path, const char *selector, t_atom_long value)
{
    if (x->busy || !named(x->remoteobjid))
        return;
    char name[MAX_PATH_CHARS];
    if (path_topathname(path, "", name) != 0)
        return;
    t_atom args[2];
    atom_setsym(args, gensym(name));
    atom_setlong(args + 1, value);
    if (systhread_ismainthread())
        forward(x, gensym(selector), 2, args);
    else
        defer_low(x, as_method(forward), gensym(selector), 2, args);
}

void notifypathadded(t_pathsync *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 1)
        handlenotify(x, static_cast<t_pathid>(atom_getlong(argv)), "addpath",
                     argc >= 2 && atom_getlong(argv + 1) ? 1 : 0);
}

void notifypathwillberemoved(t_pathsync *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 1)
        handlenotify(x, static_cast<t_pathid>(atom_getlong(argv)), "removepath", 0);
}

void apply_add(t_pathsync *x, t_symbol *name, long recursive)
{
    x->busy = 1;
    path_addnamed(PATHLIST_SEARCH, name->s_name, recursive, 0);
    x->busy = 0;
}

void answer(t_atom *rv, t_atom_long code)
{
    if (rv)
        atom_setlong(rv, code);
}

t_kernel_err addpath(t_pathsync *x, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM) {
        answer(rv, -1);
        return KERNEL_ERR_GENERIC;
    }
    apply_add(x, atom_getsym(argv), argc >= 2 && atom_getlong(argv + 1) ? 1 : 0);
    answer(rv, 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err removepath(t_pathsync *x, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM) {
        answer(rv, -1);
        return KERNEL_ERR_GENERIC;
    }
    x->busy = 1;
    path_removenamed(0, atom_getsym(argv)->s_name);
    x->busy = 0;
    answer(rv, 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err addpaths(t_pathsync *x, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    for (long i = 0; i + 1 < argc; i += 2)
        if (atom_gettype(argv + i) == ATOMTYPE_SYM)
            apply_add(x, atom_getsym(argv + i), atom_getlong(argv + i + 1) ? 1 : 0);
    answer(rv, 0);
    return KERNEL_ERR_NONE;
}

/* Pairs of name and recursive flag for the search path's own roots, in
   list order.  Read on the main thread, where unlinked nodes stay valid. */
t_kernel_err getallpaths(t_pathsync *, t_symbol *, long, t_atom *, t_atom *rv)
{
    t_atomarray *pairs = nullptr;
    for (t_pathlink *node = *path_listhead(PATHLIST_SEARCH); node; node = node->next) {
        char name[MAX_PATH_CHARS];
        if (node->top != node->path || path_topathname(node->path, "", name) != 0)
            continue;
        t_atom pair[2];
        atom_setsym(pair, gensym(name));
        atom_setlong(pair + 1, node->recursive ? 1 : 0);
        if (!pairs)
            pairs = atomarray_new(0, nullptr);
        atomarray_appendatoms(pairs, 2, pair);
    }
    if (pairs && rv)
        atom_setobj(rv, pairs);
    else if (pairs)
        object_free(pairs);
    return KERNEL_ERR_NONE;
}

void *pathsync_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_pathsync *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->localobjid = symbol_unique();
    x->localobjid->s_thing = &x->ob;
    x->remoteobjid = argc >= 1 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
    instance_name()->s_thing = &x->ob;
    return x;
}

void pathsync_free(t_pathsync *x)
{
    if (instance_name()->s_thing == &x->ob)
        instance_name()->s_thing = nullptr;
    if (x->localobjid->s_thing == &x->ob)
        x->localobjid->s_thing = nullptr;
    if (x->remote)
        object_free(x->remote);
}

void add_symbol_attr(t_class *c, const char *name, long offset)
{
    class_addattr(c, attr_offset_new(name, gensym("symbol"), 0, nullptr, nullptr, offset));
}

} // namespace

extern "C" void remotevylpathsync_initclass(void)
{
    if (s_class)
        return;
    vylremote_init();
    t_class *c = class_new("remotevylpathsync", as_method(pathsync_new), as_method(pathsync_free),
                           sizeof(t_pathsync), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(notifypathadded), "notifypathadded", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(notifypathwillberemoved), "notifypathwillberemoved", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(addpath), "addpath", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(removepath), "removepath", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(getallpaths), "getallpaths", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(addpaths), "addpaths", ATOMTYPE_GIMMEBACK, 0);
    add_symbol_attr(c, "localobjid", offsetof(t_pathsync, localobjid));
    add_symbol_attr(c, "remoteobjid", offsetof(t_pathsync, remoteobjid));
    class_register(gensym("nobox"), c);
    s_class = c;
}
