/*
 * "setclock", made through the legacy creator "#N": a named time base of
 * its own.  Its time is set or advanced by numbers, or moves by a tick of
 * its own (external, interpolated or multiplied time); the clocks that
 * objects schedule on it wait in its own list, in due-time order, and run
 * when its time passes them.  A second setclock of a name shadows the
 * first and takes over the name when the first goes.  Everything runs on
 * the thread that ticks the setclock.
 */
#include <algorithm>

#include "objects_internal.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/time_value.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/setclock.h"

namespace {

// Keeps a private time and runs the clocks waiting on it. Numbers, set messages or the setclock's
// own clock lead to setclock_tick, which has update work out the new time for the mode and dequeue
// run each waiting clock that is now due. Clocks join the waiting list through setclock_fdelay,
// which measures delays from the setclock's current time. Objects reach a setclock through its
// name's s_thing, and a shadow passes its numbers on to that master. The setclocks that got hold
// of a name, or shadow one, are also chained from the symbol "_clox", which is how rebind finds
// the shadows and dependants of one that is being freed.
enum Mode : long { kInvalid = 0, kPass = 1, kAdd = 2, kExt = 4, kInterp = 5, kMul = 6, kSmpte = 7 };

constexpr double kMinInterval = 0.001;
constexpr double kMaxInterval = 50000.0;
constexpr double kJump = 500.0;       /* an external time moving further has jumped */
// The accumulator counts time in 1024ths, so a time of 10 is held as 10240.
constexpr double kAccumulatorUnit = 1024.0;

struct Setclock {
    t_object ob;
    t_clock *own;
    t_clock *scheduled; /* head of the clocks set on it, earliest first */
    // The name's s_thing points at the master, not at its shadows.
    t_symbol *name;
    long mode;
    double now;
    // In kInterp, the logical time of the latest input, from which the next one measures its
    // period.
    double lastupdate;
    double multiplier;
    double interval;
    // Added at each tick: plain time in kMul, 1024ths of it in kInterp.
    double increment;
    double accumulator;
    double lastinput;
    // In kInterp, the time at which the current input's stretch began; lastinput is the length of
    // that stretch.
    double segmentstart;
    // The setclock whose time drives the own clock; null means the scheduler does.
    Setclock *parent;
    Setclock *next;
    // Null on a setclock that is not a shadow. A shadow has neither an own clock nor a working
    // mode until rebind promotes it.
    Setclock *master;
    t_symbol *modesym;
    t_outlet *outlet;
};

t_legacy_class s_setclock_class = nullptr;

t_symbol *list_head()
{
    static t_symbol *const s = gensym("_clox");
    return s;
}

Setclock *first_setclock()
{
    // The cast holds only while ob stays the first member of Setclock.
    return reinterpret_cast<Setclock *>(list_head()->s_thing);
}

Setclock *as_setclock(void *o)
{
    // The class name is checked before the cast because a symbol's s_thing may be an object of
    // another kind. Null gives null, so callers can pass an s_thing unchecked.
    static t_symbol *const setclock = gensym("setclock");
    auto *x = static_cast<t_object *>(o);
    return x && object_classname(x) == setclock ? reinterpret_cast<Setclock *>(x) : nullptr;
}

Setclock *master_of(Setclock *x)
{
    while (x->master)
        x = x->master;
    return x;
}

bool ticks_itself(const Setclock *x)
{
    // Relies on the values of Mode: those from kExt up to kSmpte drive themselves, while kPass and
    // kAdd move only when told.
    return x->mode >= kExt && x->mode <= kSmpte;
}

double multiplier_or_one(double m)
{
    return m == 0.0 ? 1.0 : m;
}

void set_queuedin(t_clock *c, t_clock **head)
{
    // The release order lets a thread that reads this field with acquire order also see the link
    // and due time written before it.
    __atomic_store_n(&c->c_queuedin, head, __ATOMIC_RELEASE);
}

/* The own clock at once, on the parent's time base when there is one. */
void restart(Setclock *x, double ms)
{
    if (x->parent)
        setclock_fdelay(&x->parent->ob, x->own, ms);
    else
        clock_fdelay(x->own, ms);
}

void dequeue(Setclock *x, double t)
{
    // While a clock runs, now is its own due time, so a clock that sets itself again counts from
    // there and does not drift. With t at 107, a clock due at 100 that asks for 5 more is due at
    // 105 and runs again in this pass; its next turn, at 110, waits.
    const double saved = x->now;
    // The head is read afresh each round, because the clock just run may have added or removed
    // others.
    while (t_clock *c = x->scheduled) {
        if (c->c_time > t)
            break;
        x->now = c->c_time;
        // The clock leaves the list before it runs, so its function is free to schedule it again.
        x->scheduled = c->c_next;
        c->c_next = nullptr;
        set_queuedin(c, nullptr);
        clock_execute(c);
    }
    x->now = saved;
}

double update(Setclock *x, double t)
{
    switch (x->mode) {
    case kPass:
        x->now = t;
        return t;
    case kExt:
    case kSmpte: {
        // A jump of the external time moves every waiting clock with it,
        // so they keep their distance from now.
        double d = t - x->now;
        // A step of 600 turns a due time of 150 into 750. Every clock moves by the same amount, so
        // the list stays in order without sorting.
        if (d < -kJump || d > kJump)
            for (t_clock *c = x->scheduled; c; c = c->c_next) {
                c->c_time += d;
                c->c_key += d;
            }
        x->now = t;
        return t;
    }
    case kInterp:
        x->accumulator += x->increment;
        // The time stops 1 short of the stretch's end; the next input picks up from that end.
        x->now = std::min(x->accumulator / kAccumulatorUnit, x->segmentstart + x->lastinput - 1.0);
        return x->now;
    case kMul:
        x->lastupdate = t;
        // With an interval of 5 and a multiplier of 2 each tick adds 2.5, so this time runs at
        // half the speed of its base.
        x->now += x->increment;
        return x->now;
    default:
        return x->now;
    }
}

void setclock_tick(Setclock *x)
{
    // The new time is settled first, since dequeue needs it as its limit. In kPass, kAdd and kMul
    // setclock_fgettime returns now itself.
    dequeue(x, update(x, setclock_fgettime(&x->ob)));
    if (!ticks_itself(x))
        return;
    if (x->parent)
        setclock_fdelay(&x->parent->ob, x->own, x->interval);
    else
        clock_fdelay(x->own, x->interval);
}

long mode_of(t_symbol *s)
{
    static const struct {
        const char *name;
        long mode;
    } kModes[] = {{"", kPass}, {"pass", kPass}, {"add", kAdd},   {"ext", kExt},
                  {"interp", kInterp}, {"mul", kMul}, {"smpte", kSmpte}};
    for (const auto &m : kModes)
        if (s == gensym(m.name))
            return m.mode;
    return kInvalid;
}

double logical_time()
{
    double t = 0.0;
    clock_getftime(&t);
    return t;
}

void set_up_master(Setclock *x, t_object *poster)
{
    // A shadow gets its own clock only here, when it inherits the name.
    if (!x->own)
        x->own = clock_new(x, as_method(setclock_tick));
    x->name->s_thing = &x->ob;
    // An heir starts from its own mode argument and multiplier, not from the state of the setclock
    // it replaces.
    x->mode = mode_of(x->modesym);
    // The setclock still holds the name, but ignores numbers and stays silent on a bang.
    if (x->mode == kInvalid)
        object_error(poster, "setclock: no mode %s", x->modesym->s_name);
    if (x->mode == kExt || x->mode == kSmpte)
        x->now = x->lastupdate = 0.0;
    if (x->mode == kMul) {
        x->now = x->lastupdate = logical_time();
        x->increment = x->interval / multiplier_or_one(x->multiplier);
        x->accumulator = 0.0;
    }
    // kInterp waits for its first number, since it has no rate to run at before that.
    if (ticks_itself(x) && x->mode != kInterp && x->own)
        clock_fdelay(x->own, 0.0);
}

void push(Setclock *x)
{
    x->next = first_setclock();
    list_head()->s_thing = &x->ob;
}

void unlink_from_list(Setclock *x)
{
    // Walking the links rather than the nodes treats the head like any other entry. A setclock
    // whose name was in use was never pushed, and then nothing changes.
    Setclock **link = reinterpret_cast<Setclock **>(&list_head()->s_thing);
    for (; *link; link = &(*link)->next) {
        if (*link == x) {
            *link = x->next;
            return;
        }
    }
}

/* The first shadow of the departing master takes the name; the others
   shadow it.  Setclocks ticking on the departing one go back to the
   scheduler rather than keep a dangling parent. */
void rebind(Setclock *departing)
{
    // push adds at the front, so the heir is the newest shadow, and the older ones come later in
    // the walk, when heir is already known.
    Setclock *heir = nullptr;
    for (Setclock *s = first_setclock(); s; s = s->next) {
        if (s == departing)
            continue;
        if (s->parent == departing) {
            // The parent is cleared first because restart reads it to choose the time base.
            s->parent = nullptr;
            if (ticks_itself(s))
                restart(s, 0.0);
        }
        if (s->master != departing)
            continue;
        if (!heir) {
            heir = s;
            s->master = nullptr;
            set_up_master(s, &s->ob);
        } else {
            s->master = heir;
        }
    }
    // The name is cleared only by the setclock that holds it; a shadow, or one refused because the
    // name was in use, must leave it alone.
    if (!heir && !departing->master && departing->name->s_thing == &departing->ob)
        departing->name->s_thing = nullptr;
}

void setclock_free(Setclock *x)
{
    // The waiting clocks belong to other objects, so they are detached and neither run nor freed.
    // The link is saved before it is cleared.
    for (t_clock *c = x->scheduled; c;) {
        t_clock *next = c->c_next;
        c->c_next = nullptr;
        set_queuedin(c, nullptr);
        c = next;
    }
    x->scheduled = nullptr;
    if (x->own)
        freeobject(reinterpret_cast<t_object *>(x->own));
    rebind(x);
    unlink_from_list(x);
}

void setclock_input(Setclock *shadow, double v)
{
    Setclock *x = master_of(shadow);
    switch (x->mode) {
    case kPass:
        x->now = v;
        setclock_tick(x);
        break;
    case kAdd:
        x->now += v;
        setclock_tick(x);
        break;
    case kMul:
        // A multiplier of zero is ignored, as it would divide by zero. With an interval of 5, a 4
        // makes each tick add 1.25.
        if (v != 0.0) {
            x->increment = x->interval / v;
            x->accumulator = 0.0;
            x->multiplier = v;
            restart(x, 0.0);
        }
        break;
    case kInterp: {
        // Each input lets the time run v further at the rate measured over
        // the last input period, never past the segment's end.
        x->now = x->segmentstart + x->lastinput - 1.0;
        // Finishes the previous stretch before the new one begins. If that started at 100 with
        // length 20, clocks due up to 119 run now and the new stretch starts at 120.
        dequeue(x, x->now);
        x->now += 1.0;
        x->lastinput = v;
        double t = logical_time();
        double dt = t - x->lastupdate;
        // Two inputs at the same logical time would otherwise divide by zero.
        if (dt <= 0.0)
            dt = 1.0;
        // Spreads v over the ticks expected before the next input. For v 20, interval 5 and 100
        // since the last input, that is 1024, or 1 per tick, which covers 20 in 20 ticks.
        x->increment = v * x->interval * kAccumulatorUnit / dt;
        x->accumulator = x->now * kAccumulatorUnit;
        x->lastupdate = t;
        x->segmentstart = x->now;
        restart(x, 0.0);
        break;
    }
    default:
        break;
    }
}

void setclock_int(Setclock *x, t_atom_long n)
{
    setclock_input(x, double(n));
}

void setclock_float(Setclock *x, double f)
{
    setclock_input(x, f);
}

void setclock_ft1(Setclock *shadow, double f)
{
    Setclock *x = master_of(shadow);
    // The lower bound keeps the own clock from rearming with no delay. A new interval counts from
    // the next rearming.
    x->interval = std::clamp(f, kMinInterval, kMaxInterval);
    if (x->mode == kMul) {
        // The step grows with the interval so that the speed stays the same: at multiplier 2,
        // going from 5 to 10 turns 2.5 into 5.
        x->increment = x->interval / multiplier_or_one(x->multiplier);
        x->accumulator = 0.0;
    }
}

void setclock_set(Setclock *shadow, double f)
{
    Setclock *x = master_of(shadow);
    // kPass and kAdd take f as the time itself; the other modes take it as an offset.
    if (x->mode == kPass || x->mode == kAdd)
        x->now = f;
    else
        x->now += f;
    setclock_tick(x);
}

void setclock_bang(Setclock *x)
{
    // A shadow reports its master's time, but through its own outlet.
    Setclock *m = master_of(x);
    if (m->mode != kInvalid)
        outlet_float(x->outlet, m->now);
}

void setclock_clock(Setclock *x, t_symbol *s)
{
    if (!s || s == _sym_(nothing)) {
        x->parent = nullptr;
    } else if (Setclock *p = as_setclock(s->s_thing)) {
        x->parent = p;
    } else {
        // A wrong name leaves the former parent in force.
        object_error(&x->ob, "%s not a setclock", s->s_name);
        return;
    }
    if (ticks_itself(x) && x->own) {
        // The own clock may still wait on the former base, so it is taken off before it starts on
        // the new one.
        clock_unset(x->own);
        restart(x, 0.0);
    }
}

void setclock_reset(Setclock *shadow, double f)
{
    Setclock *x = master_of(shadow);
    if (x->mode == kInterp)
        x->now = x->lastupdate = x->accumulator = x->segmentstart = f;
}

void setclock_dblclick(Setclock *x)
{
    post("setclock %s at %.4f:", x->name->s_name, x->now);
    long index = 0;
    for (t_clock *c = x->scheduled; c; c = c->c_next, index++)
        post(" %ld time %.4f fun %lx owner %s", index, c->c_time, reinterpret_cast<unsigned long>(c->c_fn),
             c->c_owner ? object_classname(c->c_owner)->s_name : "");
}

void setclock_assist(Setclock *, void *, long io, long index, char *text)
{
    const char *what = io == 2 ? " Current Time of Clock (bang Message)"
                       : index == 0 ? " Time Values or Adjustments"
                                    : " Time Update Interval";
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

void method_fdelay(Setclock *x, t_clock *c, double ms)
{
    setclock_fdelay(&x->ob, c, ms);
}

void method_delay(Setclock *x, t_clock *c, long ms)
{
    setclock_delay(&x->ob, c, ms);
}

void method_unset(Setclock *x, t_clock *c)
{
    setclock_unset(&x->ob, c);
}

/* What time values ask of a base named by a setclock. */
long timebase_fdelay(t_symbol *base, t_clock *c, double ms)
{
    Setclock *x = base ? as_setclock(base->s_thing) : nullptr;
    if (x)
        setclock_fdelay(&x->ob, c, ms);
    // 1 tells the caller that the base was a setclock; 0 means nothing was scheduled.
    return x ? 1 : 0;
}

long timebase_gettime(t_symbol *base, double *time)
{
    Setclock *x = base ? as_setclock(base->s_thing) : nullptr;
    if (x)
        *time = setclock_fgettime(&x->ob);
    // On 0 the caller's time is left untouched.
    return x ? 1 : 0;
}

void setclock_setup(void)
{
    c_new(gensym("setclock"), as_method(setclock_free), sizeof(Setclock), 0, 0);
    c_addmess(as_method(setclock_int), _sym_(int), ATOMTYPE_LONG, 0);
    c_addmess(as_method(setclock_float), _sym_(float), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(setclock_ft1), gensym("ft1"), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(setclock_set), _sym_(set), ATOMTYPE_FLOAT, 0);
    c_addmess(as_method(setclock_bang), _sym_(bang), 0);
    c_addmess(as_method(setclock_clock), _sym_(clock), ATOMTYPE_DEFSYM, 0);
    c_addmess(as_method(setclock_reset), _sym_(reset), ATOMTYPE_DEFFLOAT, 0);
    c_addmess(as_method(setclock_dblclick), _sym_(dblclick), ATOMTYPE_CANT, 0);
    c_addmess(as_method(method_delay), gensym("delay"), ATOMTYPE_CANT, 0);
    c_addmess(as_method(method_fdelay), gensym("fdelay"), ATOMTYPE_CANT, 0);
    c_addmess(as_method(method_unset), gensym("unset"), ATOMTYPE_CANT, 0);
    c_addmess(as_method(setclock_assist), _sym_(assist), ATOMTYPE_CANT, 0);
    // Before the first setclock no name can stand for one, so the time
    // values need the hooks only from now on.
    static const t_time_timebase_hooks hooks = {timebase_fdelay, timebase_gettime};
    // The hooks are static, so the pointer stays valid after this function returns.
    time_settimebasehooks(&hooks);
}

} // namespace

void *setclock_new(t_symbol *, long argc, t_atom *argv)
{
    t_object *box = vyl::objects::building_box();
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM) {
        object_error(box, "setclock: bad arguments");
        return nullptr;
    }
    auto *x = static_cast<Setclock *>(box_obj_new(&s_setclock_class, as_method(setclock_setup)));
    if (!x)
        return nullptr;
    x->name = atom_getsym(argv);
    x->modesym = argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM ? atom_getsym(argv + 1) : _sym_(nothing);
    x->multiplier = multiplier_or_one(argc > 2 ? atom_getfloat(argv + 2) : 1.0);
    x->interval = 5.0;
    floatin(x, 1);
    x->outlet = outlet_new(x, nullptr);
    t_object *thing = x->name->s_thing;
    // The name points at the master, so a shadow refers straight to it and not to another shadow.
    if (Setclock *master = as_setclock(thing)) {
        x->master = master;
        push(x);
    } else if (thing) {
        // The object is still returned, but it is neither set up nor listed, so it cannot inherit
        // the name later.
        object_error(box, "%s in use", x->name->s_name);
    } else {
        set_up_master(x, box);
        push(x);
    }
    return x;
}

void setclock_fdelay(t_object *setclock, t_clock *c, double ms)
{
    Setclock *x = as_setclock(setclock);
    if (!c)
        return;
    if (!x) {
        // Without a setclock the clock runs on the scheduler, so callers need not tell the two
        // cases apart.
        clock_fdelay(c, ms);
        return;
    }
    // A clock has a single c_next link, so it must leave its present list before it joins this
    // one.
    clock_unset(c);
    const double due = x->now + ms;
    c->c_time = c->c_key = due;
    t_clock **link = &x->scheduled;
    // Passing equal times puts the new clock behind them, so clocks due together run in the order
    // they were set.
    while (*link && (*link)->c_time <= due)
        link = &(*link)->c_next;
    c->c_next = *link;
    *link = c;
    set_queuedin(c, &x->scheduled);
}

void setclock_delay(t_object *setclock, t_clock *c, long ms)
{
    setclock_fdelay(setclock, c, double(ms));
}

void setclock_unset(t_object *, t_clock *c)
{
    clock_unset(c);
}

double setclock_fgettime(t_object *setclock)
{
    Setclock *x = as_setclock(setclock);
    // Null or an object of another class counts as kInvalid and reads the scheduler's time.
    switch (x ? x->mode : kInvalid) {
    case kPass:
    case kAdd:
    case kMul:
        return x->now;
    case kExt:
    case kSmpte:
        return 0.0;
    default:
        return clock_returntime();
    }
}

void setclock_getftime(t_object *setclock, double *time)
{
    if (time)
        *time = setclock_fgettime(setclock);
}

long setclock_gettime(t_object *setclock)
{
    // The fraction is dropped: 12.9 reads as 12.
    return long(setclock_fgettime(setclock));
}
