/*
 * The names of event-context classes and variants, and the box class
 * "eventreporter", which answers any message with the current context as
 * the message "event": class, variant, extra, the class of the object the
 * event concerns, the file of that object's top patcher and its project.
 */
#include <iterator>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// One row of the tables below: a constant from eventcontext.h and the text reported for it.
struct NamedValue {
    long value;
    const char *name;
};

// Covers classes 0 to 8 only. A higher one, such as EVENTCONTEXT_CLASS_PARAMETER (9), matches no
// row and is reported as "class_other".
const NamedValue k_class_names[] = {
    {EVENTCONTEXT_CLASS_UNKNOWN, "class_unknown"},     {EVENTCONTEXT_CLASS_STARTUP, "class_startup"},
    {EVENTCONTEXT_CLASS_UI, "class_ui"},               {EVENTCONTEXT_CLASS_QUEUE, "class_queue"},
    {EVENTCONTEXT_CLASS_SCHEDULER, "class_scheduler"}, {EVENTCONTEXT_CLASS_SYSQUEUE, "class_sysqueue"},
    {EVENTCONTEXT_CLASS_AUDIO, "class_audio"},         {EVENTCONTEXT_CLASS_MIDI, "class_midi"},
    {EVENTCONTEXT_CLASS_LOADING, "class_loading"},
};

const NamedValue k_variant_names[] = {
    {EVENTCONTEXT_VARIANT_NONE, "variant_none"},
    {EVENTCONTEXT_VARIANT_COMMAND, "variant_command"},
    {EVENTCONTEXT_VARIANT_MOUSE, "variant_mouse"},
    {EVENTCONTEXT_VARIANT_KEYBOARD, "variant_keyboard"},
    {EVENTCONTEXT_VARIANT_ENTERTEXT, "variant_entertext"},
    {EVENTCONTEXT_VARIANT_PAINT, "variant_paint"},
    {EVENTCONTEXT_VARIANT_WINDOW, "variant_window"},
    {EVENTCONTEXT_VARIANT_CONSTRUCTION, "variant_construction"},
    {EVENTCONTEXT_VARIANT_LOADBANG, "variant_loadbang"},
    {EVENTCONTEXT_VARIANT_VYLTILDE, "variant_vyltilde"},
    {EVENTCONTEXT_VARIANT_AVYD, "variant_avyd"},
};

// Linear search, since the variant values have gaps and cannot serve as indexes. N is deduced from
// the table, so a new row needs no count changed elsewhere. Variant 0x303 gives "variant_window",
// while 0x101 has no row and gives the fallback passed in other.
template <size_t N>
t_symbol *name_of(const NamedValue (&table)[N], long value, const char *other)
{
    for (const NamedValue &entry : table)
        if (entry.value == value)
            return gensym(entry.name);
    return gensym(other);
}

struct eventreporter {
    t_object ob;
    t_outlet *out;
};

// Stays null until eventreporter_init succeeds; reporter_new allocates its boxes from it.
t_class *s_reporter_class = nullptr;

t_symbol *none()
{
    return gensym("<none>");
}

t_symbol *named_or(t_symbol *name, const char *untitled)
{
    return name && name->s_name[0] ? name : gensym(untitled);
}

t_symbol *project_name(t_object *project)
{
    return named_or(object_attr_getsym(project, _sym_(name)), "project_untitled");
}

// The order of the tests matters: the magic word is read only from a non-null pointer, and the
// class name is asked only of something marked as an object.
bool is_project(t_object *obj)
{
    return obj && obj->o_magic == OB_MAGIC && object_classname(obj) == gensym("project");
}

/* The file and project of the patcher the object sits in. */
void describe_place(t_object *obj, t_symbol **file, t_symbol **project)
{
    *file = none();
    *project = none();
    // Starts as null so that a lookup that stores nothing counts as no patcher.
    t_object *patcher = nullptr;
    object_obex_lookup(obj, _sym_(pound_P), &patcher);
    // Without the hook every object counts as lying outside a patcher, and only the is_project
    // branch below can still fill in a project.
    t_object *top = patcher && g_kernel_hooks.toppatcher ? g_kernel_hooks.toppatcher(patcher) : nullptr;
    if (top) {
        *file = named_or(object_attr_getsym(top, _sym_(filename)), "patcher_untitled");
        t_object *owner = object_attr_getobj(top, gensym("project"));
        if (is_project(owner))
            *project = project_name(owner);
    } else if (is_project(obj)) {
        *project = project_name(obj);
    }
}

void report_context(eventreporter *x)
{
    t_atom out[6];
    t_eventcontext *ctx = eventcontext_get();
    if (!ctx) {
        object_post(&x->ob, "no event context");
        atom_setsym(out, none());
        atom_setsym(out + 1, none());
        atom_setlong(out + 2, 0);
    } else {
        atom_setsym(out, eventcontext_classname(ctx->ec_class));
        atom_setsym(out + 1, eventcontext_variantname(ctx->ec_variant));
        atom_setlong(out + 2, ctx->ec_extra);
    }
    t_object *obj = ctx ? ctx->ec_object : nullptr;
    t_symbol *file = none();
    t_symbol *project = none();
    t_symbol *classname = none();
    if (obj && obj->o_magic == OB_MAGIC) {
        classname = object_classname(obj);
        describe_place(obj, &file, &project);
    }
    atom_setsym(out + 3, classname);
    atom_setsym(out + 4, file);
    atom_setsym(out + 5, project);
    outlet_anything(x->out, gensym("event"), 6, out);
}

// Selector and arguments are ignored, so what is sent serves purely as a trigger.
void reporter_anything(eventreporter *x, t_symbol *, long, t_atom *)
{
    report_context(x);
}

void *reporter_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<eventreporter *>(object_alloc(s_reporter_class));
    if (x)
        x->out = outlet_new(x, nullptr);
    return x;
}

} // namespace

extern "C" {

t_symbol *eventcontext_classname(long ec_class)
{
    return name_of(k_class_names, ec_class, "class_other");
}

t_symbol *eventcontext_variantname(long variant)
{
    return name_of(k_variant_names, variant, "variant_other");
}

// A repeated call returns early and leaves the registered class alone. If class_new fails, the
// pointer stays null and a later call tries again.
void eventreporter_init(void)
{
    if (s_reporter_class)
        return;
    t_class *c = class_new("eventreporter", as_method(reporter_new), nullptr, sizeof(eventreporter), nullptr,
                           ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(reporter_anything), "anything", ATOMTYPE_GIMME, 0);
    class_register(_sym_(box), c);
    s_reporter_class = c;
}

} // extern "C"
