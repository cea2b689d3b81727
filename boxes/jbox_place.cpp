/*
 * A box's own place.  Every object keeps its patcher and box where its
 * extension table goes; a box's record already holds both (its patcher,
 * and the box is itself), so a box answers for them from its record and
 * keeps the two flags a box sets, notify-self and the start of its free,
 * in state bits of the box layer's own.  It names itself as its box only
 * once jbox_new has stored it so: a box jbox_new could not make (given no
 * patcher) names no box, as its place did.  Only a box that stores
 * something else there, or another flag, is given a place of its own.
 */
#include "jbox_internal.h"
#include "vyl/internal/obex.h"

namespace {

using vyl::obex::FastKey;

/* State bits of the box layer's own: the box notifies itself; its free has
   begun; its box is itself. */
constexpr char k_state_notifies_itself = 16;
constexpr char k_state_released = 32;
constexpr char k_state_names_itself = 64;

t_jbox *box_of(void *x)
{
    return static_cast<t_jbox *>(x);
}

char state_of(void *x)
{
    return __atomic_load_n(&box_of(x)->b_state, __ATOMIC_ACQUIRE);
}

void set_state_bits(void *x, char bits, bool on)
{
    char *state = &box_of(x)->b_state;
    if (on)
        __atomic_fetch_or(state, bits, __ATOMIC_ACQ_REL);
    else
        __atomic_fetch_and(state, static_cast<char>(~bits), __ATOMIC_ACQ_REL);
}

t_object *item(void *x, FastKey key)
{
    switch (key) {
    case FastKey::patcher:
        return box_of(x)->b_patcher;
    case FastKey::box:
        return (state_of(x) & k_state_names_itself) ? &box_of(x)->b_ob : nullptr;
    default:
        return nullptr;
    }
}

/* Before jbox_new has run, the box is not made: it gives itself its patcher
   and its box then, so what the allocation stores is answered from them. */
bool not_made(const t_jbox *b)
{
    return !b->b_patcher && !(b->b_state & JBOX_STATE_READY);
}

/* The box as its box, or none, is a state bit; any other box needs a
   place. */
bool keeps_box(void *x, t_object *value)
{
    if (value && value != &box_of(x)->b_ob)
        return false;
    set_state_bits(x, k_state_names_itself, value != nullptr);
    return true;
}

bool keeps_item(void *x, FastKey key, t_object *value)
{
    switch (key) {
    case FastKey::patcher:
        return value == box_of(x)->b_patcher || not_made(box_of(x));
    case FastKey::box:
        return keeps_box(x, value);
    case FastKey::scheduler:
        return !value;
    default:
        return false;
    }
}

uint64_t flags(void *x)
{
    const char state = state_of(x);
    return ((state & k_state_notifies_itself) ? OBEX_FLAG_NOTIFYSELF : 0) |
           ((state & k_state_released) ? vyl::obex::kPlaceReleased : 0);
}

bool keep_flags(void *x, uint64_t kept)
{
    if (kept & ~(uint64_t(OBEX_FLAG_NOTIFYSELF) | vyl::obex::kPlaceReleased))
        return false;
    set_state_bits(x, k_state_notifies_itself, (kept & OBEX_FLAG_NOTIFYSELF) != 0);
    set_state_bits(x, k_state_released, (kept & vyl::obex::kPlaceReleased) != 0);
    return true;
}

constexpr vyl::obex::PlaceAnswers k_answers = {item, keeps_item, flags, keep_flags};

} // namespace

void vyl::boxes::answer_own_place(t_class *c)
{
    vyl::obex::class_answers_place(c, &k_answers);
}
