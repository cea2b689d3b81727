/*
 * Saved entries of the wrong kind in a patcher or box dictionary.  Before
 * the patcher or box is made, each entry whose key the reading knows is
 * checked against the kind of value that key holds.  One of another kind
 * is reported once, by key, and set aside while the reading runs, so that
 * nothing reads it, then put back: the dictionary ends as it began, and
 * saving writes what the file held back wherever the owner does not write
 * that key itself.  Keys whose readers check them as they read, entry by
 * entry ("patching_rect", the box's fonts and colours, "styles",
 * "boxgroups", "parameters", ...), are not repeated here.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/dictionary_keys.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/saved_entry.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

using vyl::data::SavedShape;
/* A few dozen keys at most, asked about for every entry of every box a
   document holds: a scan of one short array beats hashing each key. */
using Shapes = std::vector<std::pair<t_symbol *, SavedShape>>;

Shapes shapes_of(std::initializer_list<std::pair<const char *, SavedShape>> table)
{
    Shapes shapes;
    for (const auto &[key, shape] : table)
        shapes.emplace_back(gensym(key), shape);
    return shapes;
}

const SavedShape *shape_of(const Shapes &shapes, t_symbol *key)
{
    auto found = std::find_if(shapes.begin(), shapes.end(), [key](const auto &entry) { return entry.first == key; });
    return found == shapes.end() ? nullptr : &found->second;
}

const Shapes &patcher_shapes()
{
    static const Shapes shapes = shapes_of({
        {"fileversion", SavedShape::FLAG},
        {"appversion", SavedShape::DICTIONARY},
        {"classnamespace", SavedShape::SYMBOL},
        {"rect", SavedShape::RECT},
        {"openrect", SavedShape::RECT},
        {"defrect", SavedShape::RECT},
        {"bglocked", SavedShape::FLAG},
        {"openinpresentation", SavedShape::FLAG},
        {"default_fontsize", SavedShape::SIZE},
        {"default_fontname", SavedShape::SYMBOL},
        {"default_fontface", SavedShape::FACE},
        {"gridsize", SavedShape::POSITION},
        {"gridonopen", SavedShape::FLAG},
        {"gridsnaponopen", SavedShape::FLAG},
        {"visible", SavedShape::FLAG},
        {"assistshowspatchername", SavedShape::FLAG},
        {"toolbaradditions", SavedShape::SYMBOLS},
        {"toolbarexclusions", SavedShape::SYMBOLS},
        {"dependency_cache", SavedShape::DICTIONARIES},
        {"arguments", SavedShape::ATOMS},
        {"bgcolor", SavedShape::COLOR},
        {"editing_bgcolor", SavedShape::COLOR},
        {"locked_bgcolor", SavedShape::COLOR},
        {"boxidprefix", SavedShape::SYMBOL},
        {"globalpatchername", SavedShape::SYMBOL},
        {"title", SavedShape::SYMBOL},
        {"description", SavedShape::SYMBOL},
        {"tags", SavedShape::SYMBOL},
        {"style", SavedShape::SYMBOL},
    });
    return shapes;
}

const Shapes &box_shapes()
{
    static const Shapes shapes = shapes_of({
        {"text", SavedShape::SYMBOL},
        {"numinlets", SavedShape::COUNT},
        {"numoutlets", SavedShape::COUNT},
        {"outlettype", SavedShape::SYMBOLS},
        {"args", SavedShape::ATOMS},
        {"replaced_args", SavedShape::DICTIONARY},
        {"save", SavedShape::ATOMS},
        {"embed", SavedShape::FLAG},
        {"parameter_enable", SavedShape::FLAG},
        {"style", SavedShape::SYMBOL},
        {"bgcolor", SavedShape::COLOR},
        {"patcher", SavedShape::DICTIONARY},
    });
    return shapes;
}

t_symbol *box_id(t_dictionary *d)
{
    t_symbol *id = nullptr;
    return dictionary_getsym(d, gensym("id"), &id) == KERNEL_ERR_NONE && id ? id : gensym("?");
}

} // namespace

WrongEntries::WrongEntries(t_jpatcher *x, t_dictionary *d, Owner owner) : m_d(d)
{
    const Shapes &shapes = owner == Owner::PATCHER ? patcher_shapes() : box_shapes();
    for (t_symbol *key : DictionaryKeys(d)) {
        const SavedShape *shape = shape_of(shapes, key);
        if (!shape || vyl::data::saved_entry_fits(d, key, *shape))
            continue;
        if (owner == Owner::PATCHER)
            object_error(&x->p_ob, "saved patcher: bad value for \"%s\", the default is kept", key->s_name);
        else
            object_error(&x->p_ob, "saved box %s: bad value for \"%s\", the default is kept", box_id(d)->s_name,
                         key->s_name);
        if (!m_aside)
            m_aside = dictionary_new();
        t_symbol *one[] = {key, nullptr};
        if (m_aside && dictionary_copyentries(d, m_aside, one) == KERNEL_ERR_NONE)
            dictionary_deleteentry(d, key);
    }
}

WrongEntries::~WrongEntries()
{
    if (!m_aside)
        return;
    dictionary_copyunique(m_d, m_aside);
    object_free(m_aside);
}

} // namespace vyl::patcher
