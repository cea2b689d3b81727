/*
 * Making and ending patchlines through the patcher: "connect" (box atoms
 * or box-list indexes, an optional fifth atom for hidden or a palette
 * colour), "fasten" (connect, then mid-points), "disconnect",
 * "sendpatchline", "newpatchline" from a saved line dictionary, and the
 * code calls behind them.  A second line with the same four ends is never
 * made.
 */
#include <vector>

#include "jpatcher_lineindex.h"
#include "jpatcher_messages.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

using vyl::patcher::as_patcher;

namespace {

/* A box named by an object atom (the box) or a long (its box-list index). */
t_object *box_of(t_jpatcher *x, const t_atom *a)
{
    // An index counts in this patcher's box list, so it needs no check of its patcher.
    if (a->a_type == ATOMTYPE_LONG)
        return jpatcher_getnthobject(&x->p_ob, static_cast<long>(atom_getlong(a)));
    if (a->a_type == ATOMTYPE_OBJ) {
        auto *box = static_cast<t_object *>(atom_getobj(a));
        // A box of another patcher is answered as null, which jpatcher_doconnectobj refuses, so no
        // cord is made between patchers this way.
        return jbox_get_patcher(box) == &x->p_ob ? box : nullptr;
    }
    return nullptr;
}

// Atoms 0 and 2 name the boxes, 1 and 3 the outlet and inlet. Floats are refused, not rounded, and
// atoms past the fifth are not looked at.
bool connect_args_ok(long argc, const t_atom *argv)
{
    if (argc < 4)
        return false;
    for (int k : {0, 2})
        if (argv[k].a_type != ATOMTYPE_LONG && argv[k].a_type != ATOMTYPE_OBJ)
            return false;
    return argv[1].a_type == ATOMTYPE_LONG && argv[3].a_type == ATOMTYPE_LONG &&
           (argc < 5 || argv[4].a_type == ATOMTYPE_LONG);
}

t_atom_long connect_from_atoms(t_jpatcher *x, long argc, t_atom *argv)
{
    if (!connect_args_ok(argc, argv)) {
        post("patcher: connect: invalid arguments");
        return -1;
    }
    // Without a fifth atom the patcher's own setting for new items decides.
    long hidden = x->p_hidenext;
    t_jrgba color;
    const t_jrgba *own = nullptr;
    if (argc >= 5) {
        // Only the low 16 bits count, read as signed: -1 and 65535 both give -1, a hidden cord
        // without a colour of its own; 5 gives a visible cord in palette colour 4; 0 gives a
        // visible cord with no colour set, even when p_hidenext is on.
        auto code = static_cast<int16_t>(atom_getlong(argv + 4) & 0xffff);
        hidden = code < 0;
        if (code > 0) {
            set_jrgba_from_boxcolor_index(code - 1, &color);
            own = &color;
        }
    }
    return jpatcher_connectobj(&x->p_ob, box_of(x, argv), static_cast<long>(atom_getlong(argv + 1)),
                               box_of(x, argv + 2), static_cast<long>(atom_getlong(argv + 3)), 0, own, hidden);
}

/* The line of exactly these ends, named by box atoms and numbers. */
t_object *line_from_atoms(t_jpatcher *x, long argc, t_atom *argv)
{
    // Unlike connect, this takes boxes only as object atoms; a box-list index finds no line.
    if (argc < 4 || argv[0].a_type != ATOMTYPE_OBJ || argv[2].a_type != ATOMTYPE_OBJ)
        return nullptr;
    return jpatcher_getpatchline(&x->p_ob, static_cast<t_object *>(atom_getobj(argv)),
                                 static_cast<long>(atom_getlong(argv + 1)),
                                 static_cast<t_object *>(atom_getobj(argv + 2)),
                                 static_cast<long>(atom_getlong(argv + 3)));
}

} // namespace

namespace vyl::patcher {

t_object *line_from_dictionary(t_jpatcher *x, t_dictionary *line)
{
    // Two atoms, patcher and dictionary, ask the line's class to build from saved data; the other
    // makers pass five.
    t_atom args[2];
    atom_setobj(args, x);
    atom_setobj(args + 1, line);
    return static_cast<t_object *>(object_new_typed_class(patchline_class(), 2, args, 0));
}

t_object *line_from_ends(t_jpatcher *x, const t_jpatcher_cord_ends &ends)
{
    // The places match those in jpatcher_doconnectobj, but the two boxes are given as symbols
    // instead of objects.
    t_atom args[5];
    atom_setobj(args, x);
    atom_setsym(args + 1, ends.source);
    atom_setlong(args + 2, ends.outlet);
    atom_setsym(args + 3, ends.destination);
    atom_setlong(args + 4, ends.inlet);
    return static_cast<t_object *>(object_new_typed_class(patchline_class(), 5, args, 0));
}

t_atom_long msg_newpatchline(t_jpatcher *x, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    static t_symbol *const patchline = gensym("patchline");
    t_object *entry = nullptr;
    t_object *line = nullptr;
    // The saved line is nested: the dictionary passed in must hold another one under "patchline",
    // and that inner one describes the cord.
    if (argc >= 1 && atomisdictionary(argv) &&
        dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(argv)), patchline, &entry) ==
            KERNEL_ERR_NONE &&
        entry)
        line = line_from_dictionary(x, reinterpret_cast<t_dictionary *>(entry));
    // The return value is 0 with or without a line, so a caller learns the outcome only from rv,
    // which holds a null object when none was made.
    if (rv)
        atom_setobj(rv, line);
    return 0;
}

t_atom_long msg_connect(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    return connect_from_atoms(x, argc, argv);
}

t_atom_long msg_fasten(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    // Cleared first, because jpatcher_doconnectobj sets it only when it makes a line; an older
    // cord left here could otherwise be given the mid-points.
    x->p_lastline = nullptr;
    // The count is cut to four so that the first coordinate is not read as connect's fifth atom,
    // the colour or hidden code.
    if (connect_from_atoms(x, argc < 4 ? argc : 4, argv) != 0 || !x->p_lastline)
        return -1;
    // Whole pairs only: with argc 9 there are five values, values becomes 4, atoms 4 to 7 make two
    // points and atom 8 is dropped.
    long values = (argc - 4) / 2 * 2;
    std::vector<t_pt> points;
    for (long k = 0; k < values; k += 2)
        points.push_back({static_cast<double>(atom_getlong(argv + 4 + k)),
                          static_cast<double>(atom_getlong(argv + 5 + k))});
    patchline_set_midpoints(x->p_lastline, static_cast<long>(points.size()), points.data());
    return 0;
}

t_atom_long msg_disconnect(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *line = line_from_atoms(x, argc, argv);
    if (!line || vyl::patcher::debugger_holds_messages())
        return -1;
    // Freeing the line object is what ends the connection.
    object_free(line);
    return 0;
}

t_atom_long msg_sendpatchline(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    t_object *line = line_from_atoms(x, argc, argv);
    if (!line || argc < 5 || argv[4].a_type != ATOMTYPE_SYM || vyl::patcher::debugger_holds_messages())
        return -1;
    // Atom 4 is the message name and the rest its arguments, possibly none; the line's reply is
    // discarded.
    object_method_typed(line, atom_getsym(argv + 4), argc - 5, argv + 5, nullptr);
    return 0;
}

t_object *msg_linefromobjects(t_jpatcher *x, t_object *object1, t_object *object2, t_atom_long outlet,
                              t_atom_long)
{
    // The ends are given as objects, not boxes, so the per-box index cannot help and the whole
    // line list is searched, through a copy.
    for (t_object *line : x->p_lines->items()) {
        if (jbox_get_object(jpatchline_get_box1(line)) == object1 &&
            jbox_get_object(jpatchline_get_box2(line)) == object2 && jpatchline_get_outletnum(line) == outlet)
            return line;
    }
    return nullptr;
}

void msg_freelinesconnectedto(t_jpatcher *x, t_object *box, t_atom_long freeit, t_object *object)
{
    // lines_of answers a copy, so lines can be freed while the loop runs.
    for (t_object *line : lines_of(x, box))
        if (jpatchline_uses(line, object))
            object_free(line);
    if (!freeit || !object)
        return;
    object_free(object);
    // The box is used after its object was freed, so the box itself must outlive that call.
    auto *b = reinterpret_cast<t_jbox *>(box);
    jbox_dynlet_update(b);
}

} // namespace vyl::patcher

t_object *jpatcher_getpatchline(t_object *patcher, t_object *box1, long outlet, t_object *box2, long inlet)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box1)
        return nullptr;
    // Only the lines touching box1 are tried, so the cost follows that box's cords and not the
    // size of the patcher.
    for (t_object *line : vyl::patcher::lines_of(x, box1))
        if (vyl::patcher::patchline_joins(line, box1, outlet, box2, inlet))
            return line;
    return nullptr;
}

t_object *jpatcher_doconnectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2, long inlet)
{
    t_jpatcher *x = as_patcher(patcher);
    // An existing line with the same four ends gives null just as a missing box does, so connect
    // answers -1 for a duplicate and fasten leaves the old cord's mid-points alone.
    if (!x || !box1 || !box2 || jpatcher_getpatchline(patcher, box1, outlet, box2, inlet))
        return nullptr;
    t_atom args[5];
    atom_setobj(args, x);
    atom_setobj(args + 1, box1);
    atom_setlong(args + 2, outlet);
    atom_setobj(args + 3, box2);
    atom_setlong(args + 4, inlet);
    auto *line = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatchline), 5, args));
    if (line)
        x->p_lastline = line;
    return line;
}

t_atom_long jpatcher_connectobj(t_object *patcher, t_object *box1, long outlet, t_object *box2, long inlet,
                                long, const t_jrgba *color, long hidden)
{
    t_object *line = jpatcher_doconnectobj(patcher, box1, outlet, box2, inlet);
    if (!line)
        return -1;
    if (hidden) // through the attribute, so that views already showing the cord hide it
        jpatchline_set_hidden(line, 1);
    // A null colour sets nothing on the new line.
    if (color)
        vyl::patcher::patchline_set_color(line, *color);
    return 0;
}

long jpatcher_baglines(t_object *patcher, t_object *box, long *count, t_atom **atoms)
{
    // Past this check both results are set to empty, so a box without lines gives 0 and null with
    // a return of 0.
    if (!count || !atoms)
        return -1;
    *count = 0;
    *atoms = nullptr;
    t_atom *lines = nullptr;
    long n = 0;
    jpatcher_getsemiconnectedlines(patcher, 1, &box, &n, &lines);
    if (n <= 0)
        return 0;
    *atoms = lines; // each line's atom is replaced by its saved dictionary
    for (long k = 0; k < n; ++k) {
        t_dictionary *d = dictionary_new();
        jpatchline_appendtodictionary(static_cast<t_object *>(atom_getobj(lines + k)), d);
        // The array is rewritten in place: slot k is read for its line above and only then
        // overwritten. The array and the new dictionaries are left to the caller; the lines stay
        // as they are.
        atom_setobj(*atoms + k, d);
    }
    *count = *atoms ? n : 0;
    return 0;
}

long jpatcher_restorelines(t_object *patcher, long count, t_atom *atoms)
{
    t_jpatcher *x = as_patcher(patcher);
    // Null atoms are accepted when the count is 0, which is what jpatcher_baglines leaves for a
    // box without lines.
    if (!x || (count > 0 && !atoms))
        return -1;
    t_atom result;
    // An entry that yields no line is passed over without changing the return value, and the
    // dictionaries are not freed here.
    for (long k = 0; k < count; ++k)
        vyl::patcher::msg_newpatchline(x, gensym("newpatchline"), 1, atoms + k, &result);
    return 0;
}
