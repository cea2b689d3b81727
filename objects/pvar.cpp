/*
 * "pvar NAME [OUTLETS]": stands for the box of its patcher that has the
 * scripting name NAME.  Every message it receives goes on to that box's
 * object, looked up at the moment; what the object sends from its first
 * outlets also comes out of the pvar's.  The connection follows the name:
 * the patcher tells its pvars when a box gains or loses one.
 */
#include <algorithm>
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/pvar.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/symbol.h"
#include "vyl/strings.h"

namespace {

// The two vectors always have the same length, and a non-null relayed[i] means own[i] is hooked to
// that outlet of the target. They are held by pointer because object_alloc runs no C++
// constructors; pvar_new and pvar_free manage them. Pending is set when the name given at creation
// had no object yet.
struct Pvar {
    t_object ob;
    t_symbol *name;
    std::vector<t_outlet *> *relayed; // the target's outlet each own outlet relays, or null
    t_object *target;
    t_atom_long count;
    std::vector<t_outlet *> *own; // own[0] is the leftmost
    char pending;
    t_object *patcher;
};

t_class *s_class = nullptr;

bool named(t_symbol *s)
{
    return s && s != gensym("");
}

t_object *named_box(Pvar *x)
{
    // Looked up afresh on each call and never cached, so the answer can differ from the object
    // held in target.
    return named(x->name) && x->patcher ? jpatcher_getnamedbox(x->patcher, x->name) : nullptr;
}

void debug_post(const char *format, t_symbol *name)
{
    if (g_vyl_debug)
        post(format, name ? name->s_name : "");
}

// Undoes connect: ends the attachment and unhooks each relayed outlet, clearing its slot so that a
// second call finds nothing to remove.
void disconnect(Pvar *x)
{
    debug_post("disconnect %s", x->name);
    if (x->target)
        object_detach_byptr(x, x->target);
    x->target = nullptr;
    for (size_t i = 0; i < x->relayed->size(); ++i)
        if (t_outlet *from = (*x->relayed)[i]) {
            outlet_rm(from, reinterpret_cast<t_object *>((*x->own)[i]));
            (*x->relayed)[i] = nullptr;
        }
}

void connect(Pvar *x, t_object *object)
{
    // The old hooks must go first, since the loop below overwrites the slots that record them.
    if (x->target)
        disconnect(x);
    debug_post("pvar_connect %s", x->name);
    x->target = object;
    // Attaching is what brings the target's "free" notice to pvar_notify.
    object_attach_byptr_register(x, object, gensym("nobox"));
    for (size_t i = 0; i < x->own->size(); ++i) {
        t_outlet *from = outlet_nth(object, static_cast<long>(i));
        // Stops at the first outlet the target lacks: four own outlets on an object with two relay
        // 0 and 1, and slots 2 and 3 stay null.
        if (!from)
            break;
        (*x->relayed)[i] = from;
        // The own outlet itself becomes a destination of the target's outlet, so output passes
        // through without any pvar method handling it.
        outlet_add(from, reinterpret_cast<t_object *>((*x->own)[i]));
    }
    x->pending = 0;
}

/* Connects to the object of the box that has the name now, if any. */
bool connect_named(Pvar *x)
{
    t_object *box = named_box(x);
    if (t_object *object = box ? jbox_get_object(box) : nullptr) {
        connect(x, object);
        return true;
    }
    return false;
}

void pvar_anything(Pvar *x, t_symbol *s, long argc, t_atom *argv)
{
    // Delivery goes by name and not through target, so it works even before the outlets are
    // connected. Without a matching box the message is dropped silently.
    t_object *box = named_box(x);
    if (t_object *object = box ? jbox_get_object(box) : nullptr)
        typedmess(object, s, static_cast<short>(argc), argv);
}

void pvar_int(Pvar *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    pvar_anything(x, gensym("int"), 1, &a);
}

void pvar_float(Pvar *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    pvar_anything(x, gensym("float"), 1, &a);
}

void pvar_bang(Pvar *x)
{
    pvar_anything(x, gensym("bang"), 0, nullptr);
}

void pvar_list(Pvar *x, t_symbol *, long argc, t_atom *argv)
{
    pvar_anything(x, gensym("list"), argc, argv);
}

void pvar_loadbang(Pvar *x)
{
    // Retries only a name that pvar_new could not resolve, which may belong to a box made later
    // during loading. A connection made in the meantime has already cleared pending.
    if (!x->pending)
        return;
    debug_post("pvar_loadbang %s", x->name);
    connect_named(x);
}

void pvar_setname(Pvar *x, t_symbol *name)
{
    if (!name)
        name = gensym("");
    if (name == x->name)
        return;
    // This has to run before the name changes, because both the lookup and the debug line in
    // disconnect use the old one.
    if (named_box(x))
        disconnect(x);
    x->name = name;
    // If no box has the new name yet, the pvar stays unconnected until pvar_connectsym reports
    // one.
    connect_named(x);
}

/* The patcher tells its pvars, from its main queue, that a box gained or
   lost a name. */
void pvar_connectsym(Pvar *x, t_symbol *name)
{
    // Symbols are interned, so comparing pointers compares names. Connecting again first drops any
    // earlier target.
    if (name == x->name)
        connect_named(x);
}

void pvar_disconnectsym(Pvar *x, t_symbol *name)
{
    if (name == x->name && x->target)
        disconnect(x);
}

/* The target ends: it relays nothing any more. */
t_kernel_err pvar_notify(Pvar *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (msg == gensym("free") && sender == x->target) {
        // The pointers are only forgotten, not unhooked: a later disconnect or pvar_free must not
        // reach into an object that is going away.
        x->target = nullptr;
        std::fill(x->relayed->begin(), x->relayed->end(), nullptr);
    }
    return KERNEL_ERR_NONE;
}

void pvar_assist(Pvar *x, void *, long io, long index, char *text)
{
    const char *name = x->name ? x->name->s_name : "";
    // State tells whether the name finds a box now, while "In Use" below tells whether that outlet
    // is actually hooked.
    const char *state = named_box(x) ? "Connected" : "Disconnected";
    const long size = vyl::objects::kAssistSize;
    if (io == 1) {
        snprintf_zero(text, size, "Messages for Object %s (%s)", name, state);
    } else {
        const bool used = index >= 0 && index < static_cast<long>(x->relayed->size()) && (*x->relayed)[index];
        snprintf_zero(text, size, "Object %s (%s) output %ld (%s)", name, state, index + 1,
                      used ? "In Use" : "Not In Use");
    }
}

void *pvar_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Pvar *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->name = gensym("");
    x->count = 1;
    x->patcher = gensym("#P")->s_thing;
    // Registers with the patcher so that it can report name changes; pvar_free sends the matching
    // "deletepvar".
    if (x->patcher)
        object_method(x->patcher, gensym("addpvar"), x);
    long at = 0;
    // The name may be left out: a lone 3 gives three outlets and no name, since at stays 0 for the
    // count test.
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        x->name = atom_getsym(argv + at++);
    if (at < argc && atom_gettype(argv + at) == ATOMTYPE_LONG)
        x->count = atom_getlong(argv + at);
    // Must come before the vectors are sized, as a negative count cast to size_t would become
    // enormous.
    if (x->count < 0) {
        object_error(&x->ob, "pvar: bad outlet count argument");
        x->count = 0;
    }
    x->own = new std::vector<t_outlet *>(static_cast<size_t>(x->count));
    x->relayed = new std::vector<t_outlet *>(static_cast<size_t>(x->count), nullptr);
    // Each new outlet is placed left of the earlier ones, so counting down puts the leftmost in
    // own[0].
    for (t_atom_long i = x->count - 1; i >= 0; --i)
        (*x->own)[static_cast<size_t>(i)] = outlet_new(x, nullptr);
    // Connecting comes last because connect fills both vectors.
    if (named(x->name) && !connect_named(x))
        x->pending = 1;
    return x;
}

void pvar_free(Pvar *x)
{
    // Unhooking needs both vectors, so it comes before they are deleted.
    if (x->relayed && x->target)
        disconnect(x);
    delete x->own;
    delete x->relayed;
    if (x->patcher)
        object_method(x->patcher, gensym("deletepvar"), x);
}

} // namespace

void pvar_initclass(void)
{
    t_class *c = class_new("pvar", as_method(pvar_new), as_method(pvar_free), sizeof(Pvar), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pvar_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(pvar_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(pvar_bang), "bang", 0);
    class_addmethod(c, as_method(pvar_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pvar_anything), "anything", ATOMTYPE_GIMME, 0);
    // A preset box asks its include outlet's objects by this exact name.
    class_addmethod(c, as_method(pvar_anything), "preset", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(pvar_loadbang), "loadbang", 0);
    class_addmethod(c, as_method(pvar_setname), "setname", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(pvar_connectsym), "connectsym", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pvar_disconnectsym), "disconnectsym", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pvar_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(pvar_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
}
