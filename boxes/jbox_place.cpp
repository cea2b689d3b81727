/*
 * A box's own place.  Every object keeps its patcher and box where its
 * extension table goes; a box's record already holds both (its patcher,
 * and the box is itself), so a box answers for them from its record and
 * keeps the two flags a box sets, notify-self and the start of its free,
 * in state bits of the box layer's own.  Only a box that stores something
 * else there, or another flag, is given a place of its own.
 */
#include "jbox_internal.h"
#include "vyl/internal/obex.h"

namespace {

using vyl::obex::FastKey;

/* State bits of the box layer's own: the box notifies itself; its free has
   begun. */
constexpr char k_state_notifies_itself = 16;
constexpr char k_state_released = 32;

t_jbox *box_of(void *x)
{
    return static_cast<t_jbox *>(x);
}

t_object *item(void *x, FastKey key)
{
    switch (key) {
    case FastKey::patcher:
        return box_of(x)->b_patcher;
    case FastKey::box:
        return &box_of(x)->b_ob;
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

bool keeps_item(void *x, FastKey key, t_object *value)
{
    if (key != FastKey::patcher && key != FastKey::box)
        return key == FastKey::scheduler && !value;
    return value == item(x, key) || not_made(box_of(x));
}

char state_of(void *x)
{
    return __atomic_load_n(&box_of(x)->b_state, __ATOMIC_ACQUIRE);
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
    char *state = &box_of(x)->b_state;
    constexpr char bits = k_state_notifies_itself | k_state_released;
    const char now = static_cast<char>(((kept & OBEX_FLAG_NOTIFYSELF) ? k_state_notifies_itself : 0) |
                                       ((kept & vyl::obex::kPlaceReleased) ? k_state_released : 0));
    __atomic_fetch_and(state, static_cast<char>(~bits), __ATOMIC_ACQ_REL);
    __atomic_fetch_or(state, now, __ATOMIC_ACQ_REL);
    return true;
}

constexpr vyl::obex::PlaceAnswers k_answers = {item, keeps_item, flags, keep_flags};

} // namespace

void vyl::boxes::answer_own_place(t_class *c)
{
    vyl::obex::class_answers_place(c, &k_answers);
}
