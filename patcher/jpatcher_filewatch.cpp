/*
 * A patcher and the file it was read from: once its file and folder are
 * known it watches that file, and when the file changes on disk the box
 * that holds it reloads it ("filechanged", then the box's "pupdate").  A
 * top-level patcher has no box and is left as it is.  Saving the file from
 * one instance reloads every other instance, not the one saved.  And the
 * class update: reloading every instance of a file name in the open
 * windows.  And following moved files ("updatepathids"): a patcher whose
 * file now lies in another folder reloads from there; the boxes of the
 * others look their own files up again.
 */
#include <cstring>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/filewatcherclient.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/registration.h"
#include "vyl/legacy.h"
#include "vyl/pathlist.h"

using vyl::patcher::as_patcher;

namespace {

bool is_disk_folder(short path)
{
    return path < 0;
}

/* The box a patcher's reload goes through: its holding box, else the box
   of the object it is associated with. */
t_object *reloading_box(t_jpatcher *x)
{
    if (x->p_box)
        return x->p_box;
    t_object *box = nullptr;
    if (x->p_assoc)
        object_obex_lookup(x->p_assoc, _sym_(pound_B), &box);
    return box;
}

/* What the box holds was read from the file again: the outermost
   patcher's computed list of files is out of date, and its clients hear
   of it. */
void after_reload(t_object *outermost)
{
    t_jpatcher *top = as_patcher(outermost);
    if (!top)
        return;
    if (top->p_readdependencycache)
        object_free(top->p_readdependencycache);
    top->p_readdependencycache = nullptr;
    jpatcher_cleardependencylist(outermost);
    object_notify(outermost, gensym("pupdate"), nullptr);
}

/* The box reloads what it holds; the patcher that asked may be gone
   afterwards, freed by its own reload. */
void reload_through(t_object *box, t_object *patcher, short folder, t_object *outermost)
{
    const t_pathid previous = path_getdefault();
    path_setdefault(folder, 0);
    {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_NONE, 0, outermost);
        object_method(box, gensym("pupdate"), patcher, patcher);
    }
    path_restoredefault(previous); // also when there was none before
    after_reload(outermost);
}

void msg_filechanged(t_jpatcher *x)
{
    t_object *box = reloading_box(x);
    if (!box)
        return;
    reload_through(box, &x->p_ob, x->p_path, jpatcher_get_toppatcher(&x->p_ob));
}

/* "pupdate" of the patcher: reload the abstraction the object (a box, or
   the object inside one) holds. */
void msg_pupdate(t_jpatcher *x, t_object *object)
{
    if (!object)
        return;
    t_object *box = object;
    if (!object_classname(object) || !zgetfn(object, gensym("pupdate")) || !jbox_get_patcher(object))
        object_obex_lookup(object, _sym_(pound_B), &box);
    if (box)
        reload_through(box, object, x->p_path, jpatcher_get_toppatcher(&x->p_ob));
}

bool names_file(t_object *patcher, t_symbol *name)
{
    t_jpatcher *held = as_patcher(patcher);
    if (!held || held->p_editedabstraction)
        return false;
    return (held->p_filename && held->p_filename == name) || (held->p_oldfilename && held->p_oldfilename == name);
}

/* The first patcher the object holds that was read from the named file. */
t_object *held_instance_of(t_object *object, t_symbol *name)
{
    long index = 0;
    while (t_object *held = object_subpatcher(object, &index, nullptr))
        if (names_file(held, name))
            return held;
    return nullptr;
}

long class_update(t_object *patcher, void *name)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || x->p_collective || !x->p_boxes)
        return 0;
    auto *file = static_cast<t_symbol *>(name);
    // Each reload replaces its box: the list is walked again from the start
    // until a pass finds nothing left to reload.
    bool reloaded = true;
    for (int pass = 0; reloaded && pass < 1024; ++pass) {
        reloaded = false;
        for (size_t i = 0; i < x->p_boxes->size(); ++i) {
            t_object *box = x->p_boxes->at(i);
            t_object *object = box ? jbox_get_object(box) : nullptr;
            t_object *held = object ? held_instance_of(object, file) : nullptr;
            if (!held)
                continue;
            msg_pupdate(x, box);
            reloaded = true;
            break;
        }
    }
    return 0;
}

void msg_classupdate(t_jpatcher *, t_symbol *name)
{
    jpatcher_dopupdate(name);
}

bool answers(t_object *object, t_symbol *selector)
{
    method m = object ? zgetfn(object, selector) : nullptr;
    return m && m != as_method(method_false);
}

/* The box (or its object) follows its file; a class whose objects name a
   file by their "file" attribute, declared in its extra table, has it set
   again so that the object looks it up afresh. */
void update_box_path(t_object *box)
{
    static t_symbol *const updatepath = gensym("updatepath"), *const box_updatepath = gensym("box_updatepath");
    t_object *object = jbox_get_object(box);
    bool updated = false;
    if (answers(box, updatepath)) {
        object_method(box, updatepath);
        updated = true;
    } else if (object && object != box && answers(object, updatepath)) {
        object_method(object, updatepath);
        updated = true;
    }
    const bool own = answers(box, box_updatepath);
    if (own)
        object_method(box, box_updatepath);
    if (updated || own || !object || !class_extra_lookup(object_class(object), _sym_(file)))
        return;
    long count = 0;
    t_atom *values = nullptr;
    if (object_attr_getvalueof(object, _sym_(file), &count, &values) == KERNEL_ERR_NONE)
        object_attr_setvalueof(object, _sym_(file), count, values);
    sysmem_freeptr(values);
}

/* Stops the walk when the patcher's own file moved: it reloads whole. */
long update_paths_of(t_object *patcher, void *)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return 0;
    if (x->p_path && jpatcher_resolvepath(patcher, x->p_path))
        return 1;
    for (size_t i = 0; i < x->p_boxes->size(); ++i)
        if (t_object *box = x->p_boxes->at(i))
            update_box_path(box);
    return 0;
}

void msg_updatepathids(t_jpatcher *x)
{
    long result = 0;
    jpatcher_traverse(&x->p_ob, update_paths_of, nullptr, &result);
}

t_object *watcher_of(t_jpatcher *x)
{
    return x ? x->p_filewatcher : nullptr;
}

bool saves_own_file(t_jpatcher *x, const char *name, short path)
{
    return x->p_filewatcher && path == x->p_path && x->p_filename && name &&
           std::strcmp(x->p_filename->s_name, name) == 0;
}

} // namespace

namespace vyl::patcher {

void filewatch_addmessages(t_class *c)
{
    filewatchermanager_initclass();
    filewatcherclient_initclass();
    class_addmethod(c, as_method(msg_filechanged), "filechanged", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_pupdate), "pupdate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_classupdate), "classupdate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_updatepathids), "updatepathids", ATOMTYPE_CANT, 0);
}

void filewatch_follow_file(t_jpatcher *x)
{
    if (!x || !is_disk_folder(x->p_path) || !x->p_filename || !x->p_filename->s_name[0])
        return;
    const std::string key = std::to_string(static_cast<long>(x->p_path)) + "-" + x->p_filename->s_name;
    if (x->p_filewatcher && key == filewatcherclient_getkey(x->p_filewatcher)->s_name)
        return;
    filewatch_free(x);
    x->p_filewatcher = filewatcherclient_new(&x->p_ob, x->p_path, x->p_filename->s_name);
    if (x->p_filewatcher)
        filewatcherclient_start(x->p_filewatcher);
}

void filewatch_free(t_jpatcher *x)
{
    if (t_object *client = watcher_of(x))
        object_free(client);
    x->p_filewatcher = nullptr;
}

void filewatch_before_save(t_jpatcher *x, const char *name, short path)
{
    if (saves_own_file(x, name, path))
        filewatcherclient_setwatching(x->p_filewatcher, 0);
}

void filewatch_after_save(t_jpatcher *x, const char *name, short path, bool written)
{
    if (!saves_own_file(x, name, path))
        return;
    t_object *client = x->p_filewatcher;
    filewatcherclient_setwatching(client, 1);
    if (!written)
        return;
    filewatcherclient_setpaused(client, 1);
    filewatcherclient_notifyall(client);
    filewatcherclient_setpaused(client, 0);
}

} // namespace vyl::patcher

void jpatcher_dopupdate(t_symbol *name)
{
    if (name && name->s_name[0])
        patcher_eachdo(as_method(class_update), name);
}
