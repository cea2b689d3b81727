/*
 * The drop actions that paste files: a patcher file as a new subpatcher
 * or into the patcher, a snippet, a clipping (an embedded patcher box
 * becomes its own box again), and an object prototype made as a new box.
 * Files are pasted through the controller, so each drop is undoable.
 */
#include <cstring>
#include <string>
#include <utility>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/object_prototypes.h"
#include "vyl/internal/snippets.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"

namespace {

// Copies the item's string, so a handler can trim its own name and keep it across later calls on
// the drag object.
std::string item_name(t_object *drag, long item)
{
    return jdrag_getitemstring(drag, item, 0, 0);
}

// The length test must come first: for a string shorter than the suffix, s.size() - n would wrap
// around to a huge offset and compare would throw. The match is case-sensitive.
bool ends_with(const std::string &s, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Works in two steps: a "p" box is made for the item, then the file is pasted into the object
// inside that box. If no box comes back, nothing is pasted.
void drag_patcher_subpatcher(t_jpatcher *x, t_object *drag, long item, t_object *view, void *)
{
    t_object *box = jdrag_createnewobj(drag, view, "p", jdrag_getitemstring(drag, item, 1, 2048), item);
    if (box)
        jpatchercontroller_pastefileintoobject(jpatcher_get_controller(&x->p_ob), jbox_get_object(box),
                                               item_name(drag, item).c_str());
}

/* A snippet drops as a snippet; any other file is pasted 15 further
   right and down per item, as the edit "drag". */
void insert_file(t_jpatcher *x, t_object *drag, long item, t_object *view)
{
    double px = 0, py = 0;
    jdrag_getlocation(drag, nullptr, &px, &py);
    const std::string name = item_name(drag, item);
    if (ends_with(name, ".vylsnip")) {
        jpatcher_snippet_drop(&x->p_ob, view, drag, item, name.c_str());
        return;
    }
    // With a drop at (100, 40), item 0 lands at (100, 40) and item 2 at (130, 70), so files
    // dropped together don't cover one another.
    jpatchercontroller_pastefileatforview(jpatcher_get_controller(&x->p_ob), view, name.c_str(), "drag",
                                          px + 15.0 * item, py + 15.0 * item);
}

// Gives insert_file the five-parameter shape of a drop handler; drag_clipping_patcher calls
// insert_file directly as its fallback.
void drag_patcher_insert(t_jpatcher *x, t_object *drag, long item, t_object *view, void *)
{
    insert_file(x, drag, item, view);
}

/* The document's first "bpatcher" box, when it embeds its patcher. */
bool holds_embedded_bpatcher(const std::string &name)
{
    t_dictionary *d = nullptr;
    char file[MAX_PATH_CHARS];
    t_pathid folder = 0;
    // The length is checked before the path is split, because the file part goes into a fixed
    // buffer. A name that is too long, can't be resolved or can't be read counts as not embedded,
    // and the caller then pastes it as an ordinary file.
    if (name.size() >= sizeof file || path_frompathname(name.c_str(), &folder, file) != 0 ||
        dictionary_read(file, static_cast<short>(folder), &d) != KERNEL_ERR_NONE || !d)
        return false;
    bool embedded = false, seen = false;
    t_object *patcher = nullptr, *boxes = nullptr;
    long count = 0;
    t_atom *entries = nullptr;
    // If "patcher" or "boxes" is missing, count stays 0, the loop is passed over and the
    // dictionary is still freed below.
    if (dictionary_getdictionary(d, gensym("patcher"), &patcher) == KERNEL_ERR_NONE && patcher &&
        dictionary_getatomarray(reinterpret_cast<t_dictionary *>(patcher), gensym("boxes"), &boxes) ==
            KERNEL_ERR_NONE &&
        boxes)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(boxes), &count, &entries);
    for (long k = 0; k < count && !seen; ++k) {
        t_object *box = nullptr;
        // Each entry wraps its box in a dictionary under the key "box"; entries of another form
        // are skipped and don't end the search.
        if (!atomisdictionary(entries + k) ||
            dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(entries + k)), gensym("box"), &box) !=
                KERNEL_ERR_NONE ||
            !box)
            continue;
        auto *b = reinterpret_cast<t_dictionary *>(box);
        t_symbol *vylclass = nullptr;
        if (dictionary_getsym(b, gensym("vylclass"), &vylclass) != KERNEL_ERR_NONE || vylclass != gensym("bpatcher"))
            continue;
        // Set before "embed" is read, so the first bpatcher decides alone: if its "embed" is 0 or
        // absent, the answer is false even when a later one has 1.
        seen = true;
        t_atom_long embed = 0;
        dictionary_getlong(b, gensym("embed"), &embed);
        embedded = embed != 0;
    }
    // The patcher, boxes and entries were reached through d and are not released separately, so
    // this has to follow the last read of them.
    object_free(d);
    return embedded;
}

void drag_clipping_patcher(t_jpatcher *x, t_object *drag, long item, t_object *view, void *)
{
    const std::string name = item_name(drag, item);
    if (!holds_embedded_bpatcher(name)) {
        insert_file(x, drag, item, view);
        return;
    }
    t_dictionary *d = dictionary_sprintf("%s", "@vylclass bpatcher @extract 1");
    if (!d)
        return;
    // The name is added as a symbol of its own, not put into the parsed text above, so spaces or
    // an "@" in a path can't be taken for further attributes.
    dictionary_appendsym(d, gensym("name"), gensym(name.c_str()));
    jdrag_createobject(drag, view, d, item);
}

/* The prototype's first box, told its prototype's name, made anew. */
void drag_prototype(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    std::string name = item_name(drag, item);
    // The prototype is looked up by bare name: "a/b/dial.vylproto" becomes "dial". The same short
    // name is later stored as "prototypename".
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (ends_with(name, ".vylproto"))
        name.resize(name.size() - std::strlen(".vylproto"));
    t_dictionary *d = nullptr;
    if (prototype_getdictionary(nullptr, gensym(name.c_str()), &d) != 0 || !d)
        return;
    t_object *boxes = nullptr, *box = nullptr;
    long count = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatomarray(d, gensym("boxes"), &boxes) == KERNEL_ERR_NONE && boxes)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(boxes), &count, &entries);
    // The count is tested first because entries is still null when no boxes were found.
    if (count > 0 && atomisdictionary(entries) &&
        dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(entries)), gensym("box"), &box) ==
            KERNEL_ERR_NONE &&
        box) {
        // The new box is built from a clone, since "prototypename" is added to it and d is freed
        // at the end.
        t_dictionary *made = dictionary_clone(reinterpret_cast<t_dictionary *>(box));
        dictionary_appendsym(made, gensym("prototypename"), gensym(name.c_str()));
        jdrag_createobject(drag, view, made, item);
    }
    object_free(d);
}

} // namespace

namespace vyl::patcher {

void drop_addpastehandlers(t_class *c)
{
    // "drag_snippet" shares a function with "drag_patcher_insert" because insert_file tells
    // snippets from other files by their suffix. ATOMTYPE_CANT methods get their arguments
    // unchecked, so a handler added here must take the same five parameters.
    const std::pair<method, const char *> handlers[] = {
        {as_method(drag_patcher_subpatcher), "drag_patcher_subpatcher"},
        {as_method(drag_patcher_insert), "drag_patcher_insert"},
        {as_method(drag_patcher_insert), "drag_snippet"},
        {as_method(drag_clipping_patcher), "drag_clipping_patcher"},
        {as_method(drag_prototype), "drag_prototype"},
    };
    for (const auto &h : handlers)
        class_addmethod(c, h.first, h.second, ATOMTYPE_CANT, 0);
}

} // namespace vyl::patcher
