/*
 * The patcher controller's pastes of files and prototypes: a patcher or
 * snippet file pasted at a point (as one group when asked), the same file
 * pasted into every subpatcher of a box, and a box replaced by itself with
 * a prototype of its class applied.  Every paste goes through the
 * dictionary or text paste, so it is one undoable edit with its boxes
 * placed; the patcher's offset is the point only for the paste's length.
 */
#include <cstring>
#include <string>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_prototypes.h"
#include "vyl/internal/symbol.h"
#include "vyl/dictionary.h"
#include "vyl/fileformat.h"
#include "vyl/legacy.h"
#include "vyl/locatefile.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"

namespace {

using namespace vyl::editing;

enum { PLACE_AT = 23 };

// The patcher documents and snippets a file paste looks for.
constexpr t_fourcc k_types[] = {vyl_fourcc("JSON"), vyl_fourcc("vylb"), vyl_fourcc("TEXT"),
                                vyl_fourcc("ZyvX"), vyl_fourcc("mPrj"), vyl_fourcc("mZip"),
                                vyl_fourcc("mLsn"), vyl_fourcc("mPak"), vyl_fourcc("mSnp")};
constexpr short k_typecount = short(sizeof k_types / sizeof k_types[0]);

/* {"group": {"name": the file's name without suffix, "patcher": a copy}}. */
t_dictionary *as_group(const char *filename, t_dictionary *patcher)
{
    char name[MAX_PATH_CHARS];
    std::strncpy(name, filename, sizeof name - 1);
    name[sizeof name - 1] = 0;
    fileformat_stripsuffix(name, k_types, k_typecount);
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, gensym("name"), gensym(name));
    dictionary_appenddictionary(inner, gensym("patcher"), reinterpret_cast<t_object *>(dictionary_clone(patcher)));
    t_dictionary *outer = dictionary_new();
    dictionary_appenddictionary(outer, gensym("group"), reinterpret_cast<t_object *>(inner));
    return outer;
}

void paste_document(t_object *controller, const char *name, short path, bool asgroup)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return;
    t_object *patcher = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &patcher) == KERNEL_ERR_NONE && patcher) {
        auto *p = reinterpret_cast<t_dictionary *>(patcher);
        if (asgroup) {
            t_dictionary *wrapped = as_group(name, p);
            jpatchercontroller_pastefromdictionary(controller, wrapped, PLACE_AT);
            object_free(wrapped);
        } else {
            jpatchercontroller_pastefromdictionary(controller, p, PLACE_AT);
        }
    }
    object_free(d);
}

void paste_text(t_object *controller, const char *name, short path, t_fourcc type)
{
    t_binbuf *b = binbuf_new();
    if (!b)
        return;
    if (binbuf_read(b, name, path, type == vyl_fourcc("vylb") ? 1 : 0) == 0)
        jpatchercontroller_pastefrombinbuf(controller, b, 1, PLACE_AT);
    object_free(b);
}

} // namespace

t_atom_long jpatchercontroller_dopastefileat(t_object *controller, const char *filename, short path, long asgroup,
                                             double px, double py)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !filename || !*filename)
        return 0;
    const t_atom_long disabled = x->c_offsetdisabled;
    jpatcher_setoffset(x->c_patcher, px, py);
    x->c_offsetdisabled = 1;
    char name[MAX_PATH_CHARS];
    std::strncpy(name, filename, sizeof name - 1);
    name[sizeof name - 1] = 0;
    t_pathid found = path;
    t_fourcc type = 0;
    // A dropped file comes as a whole path name, which names its folder;
    // a plain name is looked for on the search path.
    const bool located = std::strchr(filename, '/')
                             ? path_frompathname(filename, &found, name) == 0 && getfiletype(name, found, &type) == 0
                             : locatefile_extended(name, &found, &type, k_types, k_typecount) == 0;
    if (located) {
        // A document that gives no dictionary pastes nothing.
        if (type == vyl_fourcc("JSON") || type == vyl_fourcc("mSnp"))
            paste_document(controller, name, found, asgroup != 0);
        else
            paste_text(controller, name, found, type);
    }
    x->c_offsetdisabled = disabled;
    jpatcher_setoffset(x->c_patcher, 0, 0);
    return 0;
}

t_atom_long jpatchercontroller_pastefileat(t_object *controller, const char *filename, short path, double px, double py)
{
    return jpatchercontroller_dopastefileat(controller, filename, path, 0, px, py);
}

t_atom_long jpatchercontroller_pastefileatforview(t_object *controller, t_object *view, const char *filename,
                                                  const char *edit, double px, double py)
{
    // The placement moves the boxes onto the point only for a view.
    jpatchercontroller_setpatcherview(controller, view);
    jpatchercontroller_begintransaction_localized(controller, gensym(edit));
    jpatchercontroller_pastefileat(controller, filename, 0, px, py);
    jpatchercontroller_endtransaction(controller);
    jpatchercontroller_setpatcherview(controller, nullptr);
    return 0;
}

t_atom_long jpatchercontroller_pastefileintoobject(t_object *, t_object *object, const char *filename)
{
    if (!object || !filename)
        return 0;
    long index = 0;
    while (t_object *sub = object_subpatcher(object, &index, nullptr))
        if (t_object *controller = jpatcher_get_controller(sub))
            jpatchercontroller_dopastefileat(controller, filename, 0, 0, 0, 0);
    return 0;
}

namespace {

/* The old-form prototype's first box as a copy dictionary. */
t_dictionary *dictionary_from_text(t_symbol *classname, t_symbol *name)
{
    t_binbuf *b = nullptr;
    if (prototype_getbinbuf(classname, name, &b) != 0 || !b)
        return nullptr;
    t_dictionary *d = nullptr;
    auto *scratch = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (scratch) {
        jpatcher_pastefrombinbuf(scratch, b, 0);
        if (t_object *first = jpatcher_get_firstobject(scratch)) {
            d = dictionary_new();
            jpatcher_appendboxestodictionary(scratch, d, 1, &first);
        }
        object_free(scratch);
    }
    object_free(b);
    return d;
}

} // namespace

t_atom_long jpatchercontroller_applyboxprototype(t_object *controller, t_object *box, t_symbol *prototypename,
                                                 long flags)
{
    t_jpatchercontroller *x = as_controller(controller);
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!x || !object || !prototypename)
        return -1;
    t_symbol *classname = object_classname(object);
    t_dictionary *d = nullptr;
    if (prototype_getdictionary(classname, prototypename, &d) != 0 || !d)
        d = dictionary_from_text(classname, prototypename);
    if (!d)
        return -1;
    std::string label = std::string(transaction_name(gensym("applyprototype"))) + " (" + prototypename->s_name + ")";
    if (label.size() > 255)
        label.resize(255);
    jpatchercontroller_begintransaction(controller, label.c_str());
    t_atom target;
    atom_setobj(&target, box);
    t_atom_long result = jpatchercontroller_replaceboxes(controller, d, 1, &target, flags);
    jpatchercontroller_endtransaction(controller);
    object_free(d);
    return result;
}
