/*
 * "trigger" (alias "t"): sends one incoming message out of all its outlets,
 * right to left, each outlet converting it by the kind its argument names
 * ("i", "f", "l", "s", "b", a pass-through "#n") or sending a constant.
 */
#include <cstring>

#include "objects_internal.h"
#include "outlet_entries.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

using vyl::objects::OutletEntries;
using vyl::objects::OutletEntry;

// Turns the creation arguments into entries, each with a kind, an outlet and perhaps a constant,
// and sends every accepted message through them from last to first. trigger_new fills the entries
// through entry_of; the input methods reduce their message to one set of arguments for
// trigger_iterate. There a count of -1 means a lone int and -2 a lone float, while zero or more is
// the number of atoms. The assist text reads the same entries, so a new kind touches entry_of,
// trigger_iterate and trigger_formatstring alike.
enum Kind : short {
    kBang = -1,
    kPass = 0,
    kIntConstant = 1,
    kFloatConstant = 2,
    kSymbolConstant = 3,
    kInt = 5,
    kFloat = 6,
    kSymbol = 7,
    kList = 8
};

/* What the input was, as trigger_iterate is told. */
enum Input : short { kInputInt = 1, kInputFloat = 2, kInputMessage = 3 };

t_class *s_trigger_class = nullptr;

// True only for a name of exactly that one character: "i" matches, while "int" does not and ends
// up as a symbol constant. An empty name fails the first test, so its second character is not
// read.
bool is_letter(t_symbol *s, char letter)
{
    return s->s_name[0] == letter && s->s_name[1] == '\0';
}

/* The entry an argument makes; false for an atom that makes none. */
bool entry_of(const t_atom *a, OutletEntry *e)
{
    // Numbers become constants and keep their whole atom; a symbol is sorted out below the switch.
    // On false the entry is left unwritten, so the caller can use the same slot for the next
    // argument.
    switch (atom_gettype(a)) {
    case ATOMTYPE_LONG:
        e->kind = kIntConstant;
        e->value = *a;
        return true;
    case ATOMTYPE_FLOAT:
        e->kind = kFloatConstant;
        e->value = *a;
        return true;
    case ATOMTYPE_SYM:
        break;
    default:
        return false;
    }
    t_symbol *s = atom_getsym(a);
    const char *name = s->s_name;
    if (is_letter(s, 'i'))
        e->kind = kInt;
    else if (is_letter(s, 'f'))
        e->kind = kFloat;
    else if (is_letter(s, 'l'))
        e->kind = kList;
    else if (is_letter(s, 's'))
        e->kind = kSymbol;
    else if (is_letter(s, 'b'))
        e->kind = kBang;
    else if (name[0] == '#' && name[1] >= '0' && name[1] <= '9')
        e->kind = kPass;
    else {
        // A word that is no type letter is sent as itself: "foo" becomes a constant, and so does
        // "#x", because a digit must follow the "#".
        e->kind = kSymbolConstant;
        e->value = *a;
    }
    return true;
}

const char *outlet_type(const OutletEntry &e)
{
    switch (e.kind) {
    case kIntConstant:
    case kInt:
        return "int";
    case kFloatConstant:
    case kFloat:
        return "float";
    case kBang:
        return "bang";
    case kSymbolConstant: {
        const char *name = atom_getsym(&e.value)->s_name;
        // A constant such as "foo" is its own outlet type, but one that begins with "get", such as
        // "getvalue", yields null.
        return std::strncmp(name, "get", 3) == 0 ? nullptr : name;
    }
    default:
        return nullptr;
    }
}

void *trigger_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<OutletEntries *>(object_alloc(s_trigger_class));
    if (!x)
        return nullptr;
    if (argc <= 0) {
        x->entries = vyl::objects::new_entries(2);
        x->count = x->entries ? 2 : 0;
        for (t_atom_long i = 0; i < x->count; i++)
            x->entries[i].kind = kInt;
    } else {
        // The block has room for all the arguments, but count grows only for accepted ones, so the
        // entries stay packed: with three arguments and the second refused, the third lands in
        // entry 1 and count ends at 2.
        x->entries = vyl::objects::new_entries(argc);
        for (long i = 0; x->entries && i < argc; i++)
            if (entry_of(argv + i, x->entries + x->count))
                ++x->count;
    }
    // The entries and count must be final here, because outlet_type reads an entry's kind and, for
    // a symbol constant, its value.
    vyl::objects::make_outlets(x, outlet_type);
    return x;
}

// Any count below 1, which includes the -1 and -2 of int and float input, sends first alone;
// otherwise the atoms go out behind the selector.
void send_symbol_entry(t_outlet *out, t_symbol *first, t_symbol *selector, long count, t_atom *atoms)
{
    if (count >= 1)
        outlet_anything(out, selector, short(count), atoms);
    else
        outlet_anything(out, first, 0, nullptr);
}

// List input arrives with _sym_(nothing) as selector and leaves as a list; a message keeps its own
// selector. With no atoms the count decides: -1 sends n as an int, -2 sends f as a float, and 0
// sends the bare selector, as for a bang.
void send_list_entry(t_outlet *out, t_atom_long n, t_symbol *selector, long count, t_atom *atoms, double f)
{
    if (count >= 1) {
        if (selector != _sym_(nothing))
            outlet_anything(out, selector, short(count), atoms);
        else
            outlet_list(out, _sym_(list), short(count), atoms);
    } else if (count == -1) {
        outlet_int(out, n);
    } else if (count == -2) {
        outlet_float(out, f);
    } else {
        outlet_anything(out, selector, 0, nullptr);
    }
}

/* The output of every kind of input, rightmost entry first; inlined into
   each input method, so that each keeps only the cases its input reaches. */
__attribute__((always_inline)) inline void trigger_iterate(OutletEntries *x, t_atom_long n, t_symbol *first,
                                                           t_symbol *selector, long count, t_atom *atoms,
                                                           short input, double f)
{
    for (t_atom_long i = x->count - 1; i >= 0; --i) {
        const OutletEntry &e = x->entries[i];
        t_outlet *out = e.outlet;
        switch (e.kind) {
        case kIntConstant:
            outlet_int(out, atom_getlong(&e.value));
            break;
        case kFloatConstant:
            outlet_float(out, atom_getfloat(&e.value));
            break;
        case kSymbolConstant:
            outlet_anything(out, atom_getsym(&e.value), 0, nullptr);
            break;
        case kInt:
            outlet_int(out, n);
            break;
        case kFloat:
            outlet_float(out, f);
            break;
        case kSymbol:
            send_symbol_entry(out, first, selector, count, atoms);
            break;
        case kList:
            send_list_entry(out, n, selector, count, atoms, f);
            break;
        case kPass:
            if (input == kInputMessage)
                send_symbol_entry(out, first, selector, count, atoms);
            else if (input == kInputFloat)
                outlet_float(out, f);
            else if (input == kInputInt)
                outlet_int(out, n);
            break;
        // kBang has no case of its own and arrives here.
        default:
            outlet_bang(out);
            break;
        }
    }
}

void trigger_int(OutletEntries *x, t_atom_long n)
{
    trigger_iterate(x, n, _sym_(nothing), _sym_(nothing), -1, nullptr, kInputInt, double(n));
}

void trigger_float(OutletEntries *x, double f)
{
    // "i" entries send the converted long, while "f", "l" and pass-through entries send f
    // unchanged.
    trigger_iterate(x, vyl::objects::float_to_long(f), _sym_(nothing), _sym_(nothing), -2, nullptr, kInputFloat, f);
}

void trigger_list(OutletEntries *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1)
        return;
    // n and f come from the first atom, so "i" and "f" entries send the list's first element; a
    // leading symbol gives them 0 and 0.0.
    const short type = atom_gettype(argv);
    const bool symbol = type == ATOMTYPE_SYM;
    trigger_iterate(x, symbol ? 0 : atom_getlong(argv), symbol ? atom_getsym(argv) : _sym_(nothing), _sym_(nothing),
                    argc, argv, type, symbol ? 0.0 : atom_getfloat(argv));
}

void trigger_bang(OutletEntries *x)
{
    trigger_iterate(x, 0, _sym_(bang), _sym_(bang), 0, nullptr, kInputMessage, 0.0);
}

void trigger_anything(OutletEntries *x, t_symbol *s, long argc, t_atom *argv)
{
    trigger_iterate(x, 0, s, s, argc, argv, kInputMessage, 0.0);
}

} // namespace

void trigger_formatstring(OutletEntries *x, t_atom_long index, char *text)
{
    const long size = vyl::objects::kAssistSize;
    // An index outside the entries still yields a text instead of reading past the block.
    if (index < 0 || index >= x->count) {
        strncpy_zero(text, "bang", size);
        return;
    }
    const OutletEntry &e = x->entries[index];
    switch (e.kind) {
    case kPass:
        strncpy_zero(text, "anything", size);
        break;
    case kIntConstant:
        snprintf_zero(text, size_t(size), "%lld", static_cast<long long>(atom_getlong(&e.value)));
        break;
    case kFloatConstant:
        snprintf_zero(text, size_t(size), "%f", atom_getfloat(&e.value));
        break;
    case kSymbolConstant:
        strncpy_zero(text, atom_getsym(&e.value)->s_name, size);
        break;
    case kInt:
        strncpy_zero(text, "int", size);
        break;
    case kFloat:
        strncpy_zero(text, "float", size);
        break;
    case kSymbol:
        strncpy_zero(text, "symbol", size);
        break;
    case kList:
        strncpy_zero(text, "list", size);
        break;
    default:
        strncpy_zero(text, "bang", size);
        break;
    }
}

namespace {

void trigger_assist(OutletEntries *x, void *, long io, long index, char *text)
{
    if (io == 1) {
        strncpy_zero(text, str_tr("Message to be Fanned to Multiple Outputs"), vyl::objects::kAssistSize);
        return;
    }
    char kind[vyl::objects::kAssistSize];
    trigger_formatstring(x, index, kind);
    // Counts in sending order: with three outlets, index 2, the rightmost, shows 1 and index 0
    // shows 3.
    snprintf_zero(text, vyl::objects::kAssistSize, str_tr("Output Order %ld (%s)"), long(x->count - index), kind);
}

} // namespace

void trigger_initclass(void)
{
    // unpack_free serves this class too, as both classes use OutletEntries for their instances.
    t_class *c = class_new("trigger", as_method(trigger_new), as_method(unpack_free), sizeof(OutletEntries),
                           nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(trigger_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(trigger_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(trigger_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(trigger_bang), "bang", 0);
    class_addmethod(c, as_method(trigger_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(trigger_assist), "assist", ATOMTYPE_CANT, 0);
    s_trigger_class = vyl::objects::register_box_class(c, "t");
}
