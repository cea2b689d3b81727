/*
 * The sending of a message box's text (message_text.h).
 */
#include "message_text.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "vyl/atom_format.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/proxy.h"

namespace vyl::editor::panels {

namespace {

/* Where the message being gathered goes: the outlet, an object, or
   nowhere (its name was bound to nothing). */
struct Target {
    t_outlet *outlet = nullptr;
    t_object *object = nullptr;
};

// Counts are passed on as a short, so a longer message is cut: of 40000 atoms the first 32767 go,
// where a plain cast would give a negative count.
short short_count(size_t n)
{
    return static_cast<short>(std::min<size_t>(n, SHRT_MAX));
}

// Needs at least one atom, which flush ensures. A leading symbol becomes the selector: "set 1 2"
// arrives as set with two arguments, a lone 5 as int, and "5 2" as list with both numbers.
void send_to_object(t_object *object, std::vector<t_atom> &atoms)
{
    t_atom *argv = atoms.data();
    const t_atom &first = argv[0];
    if (first.a_type == ATOMTYPE_SYM) {
        typedmess(object, first.a_w.w_sym, short_count(atoms.size() - 1), argv + 1);
    } else if (atoms.size() == 1) {
        typedmess(object, gensym(first.a_type == ATOMTYPE_LONG ? "int" : "float"), 1, argv);
    } else {
        typedmess(object, gensym("list"), short_count(atoms.size()), argv);
    }
}

bool has_dollar(const std::vector<t_atom> &atoms)
{
    return std::any_of(atoms.begin(), atoms.end(),
                       [](const t_atom &a) { return a.a_type == ATOMTYPE_DOLLAR || a.a_type == ATOMTYPE_DOLLSYM; });
}

// Leaves the vector empty on each path, so a dropped message can't run into the next one. With
// neither pointer set the atoms go silently, as bound_object has already reported the name.
void flush(const Target &target, std::vector<t_atom> &atoms)
{
    if (atoms.empty())
        return;
    if (has_dollar(atoms)) {
        error("message: $ argument out of range");
    } else if (target.outlet) {
        outlet_atoms(target.outlet, short_count(atoms.size()), atoms.data());
    } else if (target.object) {
        send_to_object(target.object, atoms);
    }
    atoms.clear();
}

/* The object bound to the atom's name, or null after saying so. */
t_object *bound_object(const t_atom &a)
{
    if (a.a_type == ATOMTYPE_SYM) {
        t_object *thing = a.a_w.w_sym->s_thing;
        if (thing && !object_isnogood(thing))
            return thing;
    }
    error("message: %s: no such object", atom_string(&a));
    return nullptr;
}

std::vector<t_atom> parse(const std::string &text)
{
    long count = 0;
    t_atom *parsed = nullptr;
    atom_setparse(&count, &parsed, text.c_str());
    // Copied so that the parsed array can be freed here; a null array gives no atoms.
    std::vector<t_atom> atoms(parsed, parsed + (parsed ? count : 0));
    sysmem_freeptr(parsed);
    return atoms;
}

} // namespace

// With "1, 2; foo bar 3, 4" the outlet gets 1 and then 2, and the object bound to foo gets bar
// with 3, then int with 4.
void message_text_send(t_outlet *outlet, const std::string &text)
{
    Target target{outlet, nullptr};
    bool naming = false; // the next atom names the receiver
    std::vector<t_atom> message;
    for (const t_atom &a : parse(text)) {
        if (a.a_type == ATOMTYPE_SEMI || a.a_type == ATOMTYPE_COMMA) {
            flush(target, message);
            // A comma keeps a pending name pending: in "; , foo" the word foo is still the
            // receiver.
            naming = naming || a.a_type == ATOMTYPE_SEMI;
            continue;
        }
        if (naming) {
            // Clears the outlet too, so nothing more goes out of it once a receiver has been
            // named, even an unbound one.
            target = {nullptr, bound_object(a)};
            naming = false;
            continue;
        }
        message.push_back(a);
    }
    flush(target, message);
}

} // namespace vyl::editor::panels
