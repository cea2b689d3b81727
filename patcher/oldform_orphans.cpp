/*
 * Objects that old text makes and leaves to no one.  Old text may send any
 * class name to the creator "#N", which makes the object and leaves it as
 * the newest for a following "#P newobj" line to take into a box; text
 * that has no such line would leave the object held by nobody.  While old
 * text is evaluated (pasted, loaded from a file, typed into a box), "#N"
 * is a stand-in that hands each message on to the creator and keeps what
 * it made (forgetting what is freed meanwhile); at the end every kept
 * object that no box holds, that is no box, cord or patcher itself, and
 * that the evaluation does not answer, is freed, named in one error.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/obex.h"

namespace vyl::patcher {
namespace {

/* The innermost evaluation on this thread, and the creator itself. */
thread_local OrphansFreed *t_frame = nullptr;
thread_local t_object *t_creator = nullptr;

struct Standin {
    t_object ob;
};

void forget_freed(t_object *x, long step, void *)
{
    if (step == OBJECT_FREE_START && t_frame)
        t_frame->forget(x);
}

/* Called as the thing of "#N" is, without a receiver; the creator answers
   as that thing again while it makes the object. */
void *standin_anything(t_symbol *s, long argc, t_atom *argv)
{
    t_symbol *creator_name = _sym_(pound_N);
    t_object *standin = creator_name->s_thing;
    creator_name->s_thing = t_creator;
    void *made = t_creator ? typedmess(t_creator, s, short(argc), argv) : nullptr;
    creator_name->s_thing = standin;
    if (made && t_frame)
        t_frame->made(static_cast<t_object *>(made));
    return made;
}

t_class *standin_class()
{
    static t_class *c = [] {
        t_class *made = class_new("oldformcreator", nullptr, nullptr, sizeof(Standin), nullptr, 0, 0);
        class_addmethod(made, as_method(standin_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(_sym_(nobox), made);
        kernel_hooks_add_free_listener(forget_freed);
        return made;
    }();
    return c;
}

/* The box or patcher an object was made in ("#B", "#P"; the first object
   made while a box is built takes it as its box, though the box may take
   another). */
t_object *named(t_object *x, t_symbol *key)
{
    t_object *found = nullptr;
    return object_obex_lookup(x, key, &found) == KERNEL_ERR_NONE ? found : nullptr;
}

/* The creator itself, also while an outer paste's stand-in is in its place. */
t_object *real_creator()
{
    t_object *thing = _sym_(pound_N)->s_thing;
    return thing && t_creator && object_class(thing) == standin_class() ? t_creator : thing;
}

} // namespace

OrphansFreed::OrphansFreed(t_object *patcher)
    : m_patcher(patcher), m_previous(_sym_(pound_N)->s_thing), m_creator(real_creator()), m_outer(t_frame),
      m_outer_creator(t_creator)
{
    m_standin = m_creator ? static_cast<t_object *>(object_alloc(standin_class())) : nullptr;
    if (!m_standin)
        return;
    _sym_(pound_N)->s_thing = m_standin;
    t_frame = this;
    t_creator = m_creator;
}

void OrphansFreed::keep(t_object *x)
{
    m_kept.erase(std::remove(m_kept.begin(), m_kept.end(), x), m_kept.end());
}

void OrphansFreed::made(t_object *x)
{
    m_kept.push_back(x);
}

void OrphansFreed::forget(t_object *x)
{
    keep(x);
    // A box freed without the object made in it leaves it a name of
    // nothing: cleared, so that only a box that takes it later names it.
    for (t_object *k : m_kept) {
        if (named(k, _sym_(pound_B)) == x)
            object_obex_store(k, _sym_(pound_B), nullptr);
        if (named(k, _sym_(pound_P)) == x)
            object_obex_store(k, _sym_(pound_P), nullptr);
    }
    if (m_outer)
        m_outer->forget(x);
}

/* Held: a patcher, box or cord itself, or the object of a box that is
   still there. */
bool OrphansFreed::held(t_object *x) const
{
    if (jpatcher_is_patcher(x) || jbox_get_patcher(x) || object_classname(x) == _sym_(jpatchline))
        return true;
    t_object *box = named(x, _sym_(pound_B));
    return box && jbox_get_object(box) == x;
}

OrphansFreed::~OrphansFreed()
{
    if (!m_standin)
        return;
    _sym_(pound_N)->s_thing = m_previous;
    t_creator = m_outer_creator;
    object_free(m_standin);
    std::vector<t_object *> orphans;
    for (t_object *x : m_kept)
        if (!held(x))
            orphans.push_back(x);
    if (!orphans.empty()) {
        std::string names;
        for (t_object *x : orphans)
            names += std::string(names.empty() ? "" : ", ") + object_classname(x)->s_name;
        object_error(jpatcher_is_patcher(m_patcher) ? m_patcher : nullptr,
                     "old text made objects outside any box (%s): left out", names.c_str());
    }
    // Freeing one may free others kept: each is looked for first.
    for (t_object *x : orphans)
        if (std::find(m_kept.begin(), m_kept.end(), x) != m_kept.end())
            object_free(x);
    t_frame = m_outer;
}

} // namespace vyl::patcher
