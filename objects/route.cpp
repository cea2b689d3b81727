/*
 * "route" (alias "routepass") and "messfilt": a message whose first element
 * or selector matches an argument leaves that argument's outlet, stripped
 * of the element (or whole, in pass mode, under "routepass"); what matches
 * nothing leaves the rightmost outlet.  Unlike the usual right-to-left
 * order, route tests its arguments from the left, and every match sends.
 * Each argument of route has an inlet that replaces it; "messfilt", an
 * older selector filter, has none and keeps at most ten arguments.
 */
#include <climits>
#include <cstring>

#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct Entry {
    t_atom match;
    t_outlet *outlet;
};

struct Route {
    t_object ob;
    t_outlet *reject;
    short count;
    void **proxies;
    Entry *entries;
    char pass;
};

constexpr short kMessfiltMost = 10;

struct FilterEntry {
    t_outlet *outlet;
    t_symbol *selector;
};

struct Messfilt {
    t_object ob;
    short count;
    t_outlet *reject;
    FilterEntry entries[kMessfiltMost];
};

t_class *s_route_class = nullptr;
t_class *s_messfilt_class = nullptr;

/* What a match that strips sends: nothing left is a bang, one number
   itself, numbers a list, a leading symbol a message of that selector; a
   leading atom of any other type sends nothing. */
void send_stripped(t_outlet *out, long argc, t_atom *argv)
{
    if (argc <= 0) {
        outlet_bang(out);
        return;
    }
    long type = atom_gettype(argv);
    if (argc == 1 && type == ATOMTYPE_LONG)
        outlet_int(out, atom_getlong(argv));
    else if (argc == 1 && type == ATOMTYPE_FLOAT)
        outlet_float(out, atom_getfloat(argv));
    else if (type == ATOMTYPE_LONG || type == ATOMTYPE_FLOAT)
        outlet_list(out, _sym_(list), short(argc), argv);
    else if (type == ATOMTYPE_SYM)
        outlet_anything(out, atom_getsym(argv), short(argc - 1), argv + 1);
}

/* ---- route ---- */

void *route_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Route *>(object_alloc(s_route_class));
    if (!x)
        return nullptr;
    x->pass = s == gensym("routepass");
    x->count = short(argc > 0 ? (argc < SHRT_MAX ? argc : SHRT_MAX) : 1);
    x->entries = vyl::objects::zeroed_block<Entry>(x->count);
    x->proxies = vyl::objects::zeroed_block<void *>(x->count);
    if (!x->entries || !x->proxies) {
        object_free(x);
        return nullptr;
    }
    x->reject = outlet_new(x, nullptr);
    for (short i = short(x->count - 1); i >= 0; --i) {
        if (argc > 0)
            x->entries[i].match = argv[i];
        else
            atom_setlong(&x->entries[i].match, 0);
        x->entries[i].outlet = outlet_new(x, nullptr);
        x->proxies[i] = proxy_new(x, i + 1, nullptr);
    }
    return x;
}

void route_free(Route *x)
{
    if (x->proxies) {
        for (short i = 0; i < x->count; i++)
            proxy_delete(x->proxies[i]);
        sysmem_freeptr(x->proxies);
    }
    if (x->entries)
        sysmem_freeptr(x->entries);
}

/* The argument a message at an argument inlet replaces, or null when the
   message came in at the left inlet (or past the last argument). */
t_atom *replaced_argument(Route *x, bool &atleft)
{
    long inlet = proxy_getinlet(&x->ob);
    atleft = inlet == 0;
    return inlet >= 1 && inlet <= x->count ? &x->entries[inlet - 1].match : nullptr;
}

void set_atom(t_atom *a, t_atom_long n)
{
    atom_setlong(a, n);
}

void set_atom(t_atom *a, double f)
{
    atom_setfloat(a, f);
}

/* An int entry matches only an int, a float entry only a float (exactly,
   so a NaN matches nothing). */
bool equals(const t_atom &e, t_atom_long n)
{
    return atom_gettype(&e) == ATOMTYPE_LONG && atom_getlong(&e) == n;
}

bool equals(const t_atom &e, double f)
{
    return atom_gettype(&e) == ATOMTYPE_FLOAT && atom_getfloat(&e) == f;
}

void send_number(t_outlet *out, t_atom_long n)
{
    outlet_int(out, n);
}

void send_number(t_outlet *out, double f)
{
    outlet_float(out, f);
}

/* An int or a float at the left, or replacing an argument: an entry equal
   to it bangs (sends it in pass mode), the symbol "int" or "float" takes
   any number of its type. */
template <typename Number>
void route_number(Route *x, Number n, t_symbol *any)
{
    bool atleft;
    if (t_atom *arg = replaced_argument(x, atleft)) {
        set_atom(arg, n);
        return;
    }
    if (!atleft)
        return;
    bool matched = false;
    for (short i = 0; i < x->count; i++) {
        const t_atom &e = x->entries[i].match;
        if (equals(e, n)) {
            if (x->pass)
                send_number(x->entries[i].outlet, n);
            else
                outlet_bang(x->entries[i].outlet);
            matched = true;
        } else if (vyl::objects::holds_symbol(e, any)) {
            send_number(x->entries[i].outlet, n);
            matched = true;
        }
    }
    if (!matched)
        send_number(x->reject, n);
}

void route_int(Route *x, t_atom_long n)
{
    route_number(x, n, _sym_(int));
}

void route_float(Route *x, double f)
{
    route_number(x, f, _sym_(float));
}

/* Whether the entry atom matches an input atom; `whole` is set for the
   symbol "list", which takes any leading number and the whole message. */
long route_matchatom(long etype, const t_atom *entry, long itype, const t_atom *input, long *whole)
{
    *whole = 0;
    switch (etype) {
    case ATOMTYPE_LONG:
        if (itype == ATOMTYPE_LONG)
            return atom_getlong(input) == atom_getlong(entry);
        return itype == ATOMTYPE_FLOAT && atom_getfloat(input) == double(float(atom_getlong(entry)));
    case ATOMTYPE_FLOAT:
        if (itype == ATOMTYPE_FLOAT)
            return atom_getfloat(input) == atom_getfloat(entry);
        return itype == ATOMTYPE_LONG && double(float(atom_getlong(input))) == atom_getfloat(entry);
    case ATOMTYPE_SYM:
        if (atom_getsym(entry) == _sym_(list)) {
            *whole = itype == ATOMTYPE_LONG || itype == ATOMTYPE_FLOAT;
            return *whole;
        }
        return itype == ATOMTYPE_SYM && atom_getsym(input) == atom_getsym(entry);
    default:
        return 0;
    }
}

void route_list(Route *x, t_symbol *s, long argc, t_atom *argv)
{
    bool atleft;
    if (t_atom *arg = replaced_argument(x, atleft)) {
        if (argc > 0)
            *arg = argv[0];
        return;
    }
    if (!atleft || argc <= 0)
        return;
    bool matched = false;
    for (short i = 0; i < x->count; i++) {
        const t_atom &e = x->entries[i].match;
        long whole = 0;
        if (!route_matchatom(atom_gettype(&e), &e, atom_gettype(argv), argv, &whole))
            continue;
        matched = true;
        t_outlet *out = x->entries[i].outlet;
        if (x->pass || whole)
            outlet_list(out, s, short(argc), argv);
        else
            send_stripped(out, argc - 1, argv + 1);
    }
    if (!matched)
        outlet_list(x->reject, s, short(argc), argv);
}

void route_anything(Route *x, t_symbol *s, long argc, t_atom *argv)
{
    bool atleft;
    if (t_atom *arg = replaced_argument(x, atleft)) {
        atom_setsym(arg, s);
        return;
    }
    if (!atleft)
        return;
    /* The arguments never change in number, so the walk keeps its bounds
       across the sends. */
    bool matched = false;
    for (const Entry *e = x->entries, *end = e + x->count; e != end; ++e) {
        if (!vyl::objects::holds_symbol(e->match, s))
            continue;
        matched = true;
        if (x->pass)
            outlet_anything(e->outlet, s, short(argc), argv);
        else if (argc <= 0)
            outlet_bang(e->outlet);
        else
            send_stripped(e->outlet, argc, argv);
    }
    if (!matched)
        outlet_anything(x->reject, s, short(argc), argv);
}

void route_bang(Route *x)
{
    route_anything(x, _sym_(bang), 0, nullptr);
}

void route_assist(Route *x, void *, long io, long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    if (io == 1 && index == 0)
        strncpy_zero(text, str_tr("Number or list to be Routed"), size);
    else if (io == 1 && index <= x->count)
        snprintf_tr(text, size, "Change Selector for Match %s", atom_string(&x->entries[index - 1].match));
    else if (io == 2 && index < x->count)
        snprintf_tr(text, size, "Outputs if Input Matches %s", atom_string(&x->entries[index].match));
    else if (io == 2)
        strncpy_zero(text, str_tr("Input if Input Doesn't Match"), size);
}

void route_helpname(Route *x, char *name)
{
    strcpy(name, x->pass ? "routepass" : "route");
}

/* ---- messfilt ---- */

void *messfilt_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Messfilt *>(object_alloc(s_messfilt_class));
    if (!x)
        return nullptr;
    x->count = short(argc < kMessfiltMost ? argc : kMessfiltMost);
    x->reject = outlet_new(x, nullptr);
    for (short i = short(x->count - 1); i >= 0; --i) {
        x->entries[i].selector = atom_getsym(argv + i);
        x->entries[i].outlet = outlet_new(x, nullptr);
    }
    return x;
}

/* Sends `send` from the outlet of every argument equal to the selector,
   from the last argument to the first, or `reject` when none is. */
template <typename Send, typename Reject>
void messfilt_route(Messfilt *x, t_symbol *selector, Send send, Reject reject)
{
    bool matched = false;
    for (short i = short(x->count - 1); i >= 0; --i)
        if (x->entries[i].selector == selector) {
            send(x->entries[i].outlet);
            matched = true;
        }
    if (!matched)
        reject(x->reject);
}

void messfilt_bang(Messfilt *x)
{
    auto bang = [](t_outlet *out) { outlet_bang(out); };
    messfilt_route(x, _sym_(bang), bang, bang);
}

void messfilt_int(Messfilt *x, t_atom_long n)
{
    auto send = [n](t_outlet *out) { outlet_int(out, n); };
    messfilt_route(x, _sym_(int), send, send);
}

void messfilt_float(Messfilt *x, double f)
{
    auto send = [f](t_outlet *out) { outlet_float(out, f); };
    messfilt_route(x, _sym_(float), send, send);
}

void messfilt_list(Messfilt *x, t_symbol *s, long argc, t_atom *argv)
{
    auto send = [&](t_outlet *out) { outlet_list(out, s, short(argc), argv); };
    messfilt_route(x, _sym_(list), send, send);
}

void messfilt_anything(Messfilt *x, t_symbol *s, long argc, t_atom *argv)
{
    messfilt_route(
        x, s, [&](t_outlet *out) { send_stripped(out, argc, argv); },
        [&](t_outlet *out) { outlet_anything(out, s, short(argc), argv); });
}

void messfilt_assist(Messfilt *x, void *, long io, long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    if (io == 1)
        strncpy_zero(text, str_tr("Message to be Filtered"), size);
    else if (index < x->count)
        snprintf_tr(text, size, "Outputs if Selector is %s", x->entries[index].selector->s_name);
    else
        strncpy_zero(text, str_tr("Message if Selector Doesn't Match"), size);
}

void route_class()
{
    t_class *c = class_new("route", as_method(route_new), as_method(route_free), sizeof(Route), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(route_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(route_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(route_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(route_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(route_bang), "bang", 0);
    class_addmethod(c, as_method(route_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(route_helpname), "helpname", ATOMTYPE_CANT, 0);
    s_route_class = vyl::objects::register_box_class(c, "routepass");
}

void messfilt_class()
{
    t_class *c = class_new("messfilt", as_method(messfilt_new), nullptr, sizeof(Messfilt), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(messfilt_bang), "bang", 0);
    class_addmethod(c, as_method(messfilt_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(messfilt_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(messfilt_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(messfilt_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(messfilt_assist), "assist", ATOMTYPE_CANT, 0);
    s_messfilt_class = vyl::objects::register_box_class(c);
}

} // namespace

void route_initclass(void)
{
    route_class();
    messfilt_class();
}
