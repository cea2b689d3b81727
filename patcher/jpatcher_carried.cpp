/*
 * Entries carried through: a document made by another program, or by a
 * later version, holds keys that nothing here reads yet (parameter
 * storage, snapshots, mappings, ...).  The patcher keeps such entries of
 * its own dictionary and of each box dictionary as they were read, and
 * writes them back unchanged, so opening and saving a file loses nothing.
 * A key is carried only when nothing else writes it: for the patcher, no
 * key of the patcher's own table; for a box, no attribute of the box or
 * of its object and no key the box layer writes itself.  A box holding a
 * subpatcher writes that subpatcher itself, so its "patcher" is never
 * carried.  A line has no extension table: its carried entries are held
 * beside it, by the line, until it is freed.
 */
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "jpatcher_messages.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/dictionary_keys.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

t_symbol *sym_carried()
{
    static t_symbol *const s = gensym("##carried##");
    return s;
}

using Keys = std::unordered_set<t_symbol *>;

Keys key_set(const char *const *names)
{
    Keys keys;
    for (; *names; ++names)
        keys.insert(gensym(*names));
    return keys;
}

const Keys &patcher_keys()
{
    static const char *const names[] = {
        "fileversion", "appversion", "classnamespace", "rect", "openrect", "bglocked", "openinpresentation",
        "default_fontsize", "default_fontface", "default_fontname", "gridonopen", "gridsize", "gridsnaponopen",
        "objectsnaponopen", "statusbarvisible", "toolbarvisible", "lefttoolbarpinned", "toptoolbarpinned",
        "righttoolbarpinned", "bottomtoolbarpinned", "toolbars_unpinned_last_save", "tallnewobj", "boxanimatetime",
        "imprint", "enablehscroll", "enablevscroll", "devicewidth", "description", "digest", "tags", "style",
        "subpatcher_template", "showrootpatcherontab", "showontab", "helpsidebarclosed", "workspacedisabled",
        "isolateaudio", "assistshowspatchername", "enabletransparentbgwithtitlebar", "globalpatchername",
        "defaultfocusbox", "title", "visible", "boxes", "lines", "toolbaradditions", "toolbarexclusions", "boxgroups",
        "styles",
        // the style colours the patcher sets itself
        "default_bgcolor", "color", "elementcolor", "accentcolor", "selectioncolor", "textcolor", "textcolor_inverse",
        "patchlinecolor", "clearcolor", "stripecolor", "darkcolor", "lightcolor",
        // the cord colours a document has of its own
        "default_plcolor", "default_sigplcolor", "default_matrixplcolor", "default_multichannelplcolor",
        // what a holding box or the loader adds while it makes the patcher
        "vol", "filename", "#B", "arguments",
        // read and written by the dependency list; the cache is computed
        // again for each write
        "dependencies", "dependency_cache", nullptr};
    static const Keys keys = key_set(names);
    return keys;
}

const Keys &box_layer_keys()
{
    static const char *const names[] = {"vylclass", "maxclass", "hint", "annotation", "varname", "prototypename",
                                        "text", "presentation_rect", "instance_attributes",
                                        "frozen_box_attributes", "realclass", "#P",
                                        // attributes of every box, named here so that the
                                        // keys of every saved box need no attribute search
                                        "id", "patching_rect", "numinlets", "numoutlets",
                                        // where a box re-made by undo goes in the stacking order
                                        "orderbefore", "orderfront", nullptr};
    static const Keys keys = key_set(names);
    return keys;
}

const Keys &line_keys()
{
    static const char *const names[] = {"source", "destination", "midpoints", "hidden", "color",
                                        "disabled", "order", nullptr};
    static const Keys keys = key_set(names);
    return keys;
}

/* Lines are made, saved and freed on the main thread. */
std::unordered_map<t_object *, t_dictionary *> &carried_by_line()
{
    static std::unordered_map<t_object *, t_dictionary *> lines;
    return lines;
}

bool holds_subpatcher(t_object *box)
{
    t_object *object = jbox_get_object(box);
    if (!object || as_patcher(object))
        return object != nullptr;
    long index = 0;
    return object_subpatcher(object, &index, nullptr) != nullptr;
}

bool written_by_box(t_object *box, t_symbol *key)
{
    if (key == _sym_(patcher)) // the box's own attribute of that name is its patcher, never saved
        return holds_subpatcher(box);
    if (box_layer_keys().count(key) || object_attr_get(box, key))
        return true;
    t_object *object = jbox_get_object(box);
    if (object && object != box && object_attr_get(object, key))
        return true;
    return false;
}

/* A new dictionary of the entries of d that `keep` accepts; null when
   there are none. */
template <typename Keep>
t_dictionary *entries_of(t_dictionary *d, Keep keep)
{
    t_dictionary *kept = nullptr;
    for (t_symbol *key : DictionaryKeys(d)) {
        if (!keep(key))
            continue;
        if (!kept)
            kept = dictionary_new();
        t_symbol *one[] = {key, nullptr};
        dictionary_copyentries(d, kept, one);
    }
    return kept;
}

void store(t_object *owner, t_dictionary *carried)
{
    if (carried)
        object_obex_store(owner, sym_carried(), reinterpret_cast<t_object *>(carried));
}

} // namespace

void carry_patcher_entries(t_jpatcher *x, t_dictionary *d)
{
    store(&x->p_ob, entries_of(d, [x](t_symbol *key) {
              return patcher_keys().count(key) == 0 && !parameters_keeps(x, key) && !snapshots_keeps(x, key);
          }));
}

void carry_box_entries(t_object *box, t_dictionary *d)
{
    store(box, entries_of(d, [box](t_symbol *key) { return !written_by_box(box, key); }));
}

void carry_line_entries(t_object *line, t_dictionary *d)
{
    // Most saved lines hold their two ends alone.
    if (linklist_getsize(d->d_entries) <= 2)
        return;
    if (t_dictionary *kept = entries_of(d, [](t_symbol *key) { return line_keys().count(key) == 0; }))
        carried_by_line()[line] = kept;
}

void write_line_entries(t_object *line, t_dictionary *d)
{
    auto found = carried_by_line().find(line);
    if (found != carried_by_line().end())
        dictionary_copyunique(d, found->second);
}

void forget_line_entries(t_object *line)
{
    auto found = carried_by_line().find(line);
    if (found == carried_by_line().end())
        return;
    object_free(found->second);
    carried_by_line().erase(found);
}

void write_carried_entries(t_object *owner, t_dictionary *d)
{
    t_object *carried = nullptr;
    if (object_obex_lookup(owner, sym_carried(), &carried) != KERNEL_ERR_NONE || !carried)
        return;
    // Copies, never the kept values: the written document is freed and
    // edited apart from the patcher.
    dictionary_copyunique(d, reinterpret_cast<t_dictionary *>(carried));
}

} // namespace vyl::patcher

void jpatcher_box_appendunread(t_object *box, t_dictionary *d)
{
    if (box && d)
        vyl::patcher::write_carried_entries(box, d);
}
