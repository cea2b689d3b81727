/*
 * "select" (also "sel" through the legacy creator): bang from the outlet of
 * the first value equal to the input, anything else from the rightmost
 * outlet.  Each value has an inlet that replaces it.  Numbers may match
 * across long and float ("loose" matching, on for an object made without
 * values or once a value is replaced while "exact" is off); with the
 * attribute "exact" on, numbers match only by their float value.
 */
#include <climits>

#include "objects_internal.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Two flags decide how numbers compare: `exact`, when set, overrides `loose`. `proxynumber` holds
// the inlet the current message came in at, and 0 is the left one. `values`, `outlets` and
// `proxies` run in parallel and have `count` entries each, which is at least 1, so entry 0 exists
// in every finished object.
struct Select {
    t_object ob;
    t_outlet *reject;
    long proxynumber;
    void **proxies;
    t_outlet **outlets;
    t_atom *values;
    long count;
    char loose;
    char exact;
};

t_class *s_select_class = nullptr;

// Also runs when select_new gives up halfway. The three block pointers are all assigned before
// that happens, so the null tests skip whichever block was not obtained.
void select_free(Select *x)
{
    if (x->proxies) {
        for (long i = 0; i < x->count; i++)
            proxy_delete(x->proxies[i]);
        sysmem_freeptr(x->proxies);
    }
    if (x->outlets)
        sysmem_freeptr(x->outlets);
    if (x->values)
        sysmem_freeptr(x->values);
}

/* The value a message at a value inlet replaces, or null at the left
   inlet and past the last value. */
t_atom *replaced_value(Select *x)
{
    long inlet = x->proxynumber;
    if (inlet < 1 || inlet > x->count)
        return nullptr;
    // Asking for the slot already turns loose matching on, before the caller has written the new
    // value. Turning `exact` on later does not clear the flag, it only hides it.
    if (!x->exact)
        x->loose = 1;
    // Inlet 1 belongs to values[0], since inlet 0 is the left one.
    return x->values + inlet - 1;
}

/* Sends bang from the outlet of the first value that `matches`; false
   when none does. */
template <typename Matches>
bool bang_first(Select *x, Matches matches)
{
    // The scan stops at the first match, so a repeated value never bangs its later outlet: with
    // the values 1 2 1, an input of 1 bangs outlet 0 only.
    for (long i = 0; i < x->count; i++)
        if (matches(x->values[i])) {
            outlet_bang(x->outlets[i]);
            return true;
        }
    return false;
}

void test_int(Select *x, t_atom_long n)
{
    bool matched = bang_first(x, [x, n](const t_atom &v) {
        long type = atom_gettype(&v);
        // The type test keeps symbols out of the numeric comparison.
        if (x->exact)
            return (type == ATOMTYPE_LONG || type == ATOMTYPE_FLOAT) && atom_getfloat(&v) == double(n);
        if (type == ATOMTYPE_LONG)
            return atom_getlong(&v) == n;
        // The cast drops the fraction, so in loose mode a stored 3.7 matches the int 3. Without
        // loose, an int never matches a float value.
        return x->loose && type == ATOMTYPE_FLOAT && t_atom_long(atom_getfloat(&v)) == n;
    });
    if (!matched)
        outlet_int(x->reject, n);
}

void test_float(Select *x, double f)
{
    bool matched = bang_first(x, [x, f](const t_atom &v) {
        long type = atom_gettype(&v);
        if (x->exact)
            return (type == ATOMTYPE_LONG || type == ATOMTYPE_FLOAT) && atom_getfloat(&v) == f;
        // An int value is compared with the converted input whether or not `loose` is set; the
        // flag matters only between two floats.
        if (type == ATOMTYPE_LONG)
            return atom_getlong(&v) == vyl::objects::float_to_long(f);
        if (type != ATOMTYPE_FLOAT)
            return false;
        double value = atom_getfloat(&v);
        return value == f || (x->loose && vyl::objects::float_to_long(value) == vyl::objects::float_to_long(f));
    });
    if (!matched)
        outlet_float(x->reject, f);
}

bool holds(const t_atom &v, t_symbol *s)
{
    return atom_gettype(&v) == ATOMTYPE_SYM && atom_getsym(&v) == s;
}

void test_symbol(Select *x, t_symbol *s)
{
    if (bang_first(x, [s](const t_atom &v) { return holds(v, s); }))
        return;
    // A rejected symbol leaves as a "symbol" message with the symbol as its argument, whereas
    // test_message passes its selector and arguments on unchanged.
    t_atom a;
    atom_setsym(&a, s);
    outlet_anything(x->reject, _sym_(symbol), 1, &a);
}

void test_message(Select *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!bang_first(x, [s](const t_atom &v) { return holds(v, s); }))
        outlet_anything(x->reject, s, short(argc), argv);
}

// The number either replaces a value or is tested, never both. An inlet past the last value does
// neither, which is why 0 is checked explicitly.
void select_int(Select *x, t_atom_long n)
{
    if (t_atom *v = replaced_value(x))
        atom_setlong(v, n);
    else if (x->proxynumber == 0)
        test_int(x, n);
}

void select_float(Select *x, double f)
{
    if (t_atom *v = replaced_value(x))
        atom_setfloat(v, f);
    else if (x->proxynumber == 0)
        test_float(x, f);
}

void select_symbol(Select *x, t_symbol *s)
{
    if (t_atom *v = replaced_value(x))
        atom_setsym(v, s);
    else if (x->proxynumber == 0)
        test_symbol(x, s);
}

// Treated as the symbol "bang", so a bang at a value inlet stores that symbol, and a later bang at
// the left matches it.
void select_bang(Select *x)
{
    select_symbol(x, _sym_(bang));
}

void select_anything(Select *x, t_symbol *s, long argc, t_atom *argv)
{
    if (t_atom *v = replaced_value(x))
        atom_setsym(v, s);
    else if (x->proxynumber == 0)
        test_message(x, s, argc, argv);
}

// Only the first element is tested. Lists at the value inlets are ignored.
void select_list(Select *x, t_symbol *, long argc, t_atom *argv)
{
    if (x->proxynumber != 0 || argc <= 0)
        return;
    // The second element replaces the first value before the test, so in loose mode the list 5 5
    // bangs the first outlet whatever value was there.
    if (x->loose && argc >= 2)
        x->values[0] = argv[1];
    switch (atom_gettype(argv)) {
    case ATOMTYPE_LONG:
        test_int(x, atom_getlong(argv));
        break;
    case ATOMTYPE_FLOAT:
        test_float(x, atom_getfloat(argv));
        break;
    default:
        test_message(x, atom_getsym(argv), 0, nullptr);
    }
}

// Sets the first value without consulting `proxynumber` and, unlike replaced_value, leaves `loose`
// as it was.
void select_in1(Select *x, t_atom_long n)
{
    if (x->count >= 1)
        atom_setlong(x->values, n);
}

/* One value as text, for the assistance. */
void value_text(const t_atom *v, char *out, long size)
{
    // A null pointer and zero size make atom_gettext allocate the text, which must then be freed
    // here.
    char *text = nullptr;
    long textsize = 0;
    if (atom_gettext(1, v, &textsize, &text, 0) == KERNEL_ERR_NONE && text) {
        strncpy_zero(out, text, size);
        sysmem_freeptr(text);
    } else {
        out[0] = '\0';
    }
}

void select_assist(Select *x, void *, long io, long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    char value[256];
    if (io == 1 && index == 0) {
        strncpy_zero(text, str_tr("Value to be Tested"), size);
    } else if (io == 1 && index <= x->count) {
        value_text(x->values + index - 1, value, sizeof value);
        snprintf_zero(text, size, str_tr("Set Value (%s) to Match"), value);
    } else if (io == 2 && index < x->count) {
        // Outlets count from 0 without the shift the inlets need: with two values, outlets 0 and 1
        // belong to them and outlet 2 is the reject outlet.
        value_text(x->values + index, value, sizeof value);
        snprintf_zero(text, size, str_tr("bang if Input Matches %s"), value);
    } else if (io == 2) {
        strncpy_zero(text, str_tr("Input if Input Doesn't Match"), size);
    }
}

} // namespace

extern "C" void *select_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Select *>(object_alloc(s_select_class));
    if (!x)
        return nullptr;
    // Counts the arguments ahead of the first attribute. The clamp comes before the cast because a
    // larger count would not fit a short.
    long values = argc > 0 ? attr_args_offset(short(argc < SHRT_MAX ? argc : SHRT_MAX), argv) : 0;
    x->loose = argc <= 0;
    // With no values given, one int 0 stands in. If only attributes were typed, `loose` still
    // starts off, as it depends on `argc`.
    x->count = values > 0 ? values : 1;
    x->values = vyl::objects::zeroed_block<t_atom>(x->count);
    x->outlets = vyl::objects::zeroed_block<t_outlet *>(x->count);
    x->proxies = vyl::objects::zeroed_block<void *>(x->count);
    if (!x->values || !x->outlets || !x->proxies) {
        object_free(x);
        return nullptr;
    }
    // Outlets are created from right to left, so the reject outlet comes first and the loop runs
    // backwards. For the arguments 5 6 the order is reject, 6, 5.
    x->reject = outlet_new(x, nullptr);
    for (long i = x->count - 1; i >= 0; --i) {
        if (values > 0)
            x->values[i] = argv[i];
        else
            atom_setlong(x->values + i, 0);
        x->outlets[i] = outlet_new(x, "bang");
        // The proxy writes its number into `proxynumber` when a message arrives through it; i + 1
        // keeps 0 for the left inlet.
        x->proxies[i] = proxy_new(x, i + 1, &x->proxynumber);
    }
    if (argc > 0)
        attr_args_process(x, short(argc < SHRT_MAX ? argc : SHRT_MAX), argv);
    return x;
}

void select_initclass(void)
{
    t_class *c = class_new("select", as_method(select_new), as_method(select_free), sizeof(Select), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(select_bang), "bang", 0);
    class_addmethod(c, as_method(select_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(select_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(select_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(select_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(select_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(select_symbol), "symbol", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(select_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    // With no accessors given, setting the attribute writes the `exact` byte directly and leaves
    // `loose` and the stored values alone.
    class_addattr(c, attr_offset_new("exact", _sym_(char), 0, nullptr, nullptr, offsetof(Select, exact)));
    class_attr_addattr_format(c, "exact", "style", _sym_(symbol), 0, "s", gensym("onoff"));
    class_attr_addattr_format(c, "exact", "label", _sym_(symbol), 0, "s", gensym_tr("Match Float Values"));
    class_attr_addattr_format(c, "exact", "introduced", _sym_(symbol), 0, "s", gensym("8.1.2"));
    s_select_class = vyl::objects::register_box_class(c);
}
