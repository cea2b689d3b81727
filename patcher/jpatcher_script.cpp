/*
 * "script": editing a patcher by program.  A subcommand and its atoms,
 * optionally after "hidden", make, name, connect, move, hide, stack, send
 * to, replace, duplicate and free the boxes of this patcher, which are
 * named by their scripting names alone.  Scripting acts on the model
 * directly and records no undo; argument types are compared exactly, and
 * what does not fit, or names no box, does nothing.
 */
#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

// Short names for the atom types that Call::fits compares against. A long and a float never stand
// in for each other: "move a 10 20" passes {S, L, L}, while "move a 10. 20" does nothing.
constexpr long L = ATOMTYPE_LONG;
constexpr long F = ATOMTYPE_FLOAT;
constexpr long S = ATOMTYPE_SYM;

/* One subcommand: its atoms after the subcommand name. */
struct Call {
    t_jpatcher *x;
    long argc;
    // Points past the subcommand name, so index 0 is its first argument, usually a box's scripting
    // name.
    t_atom *argv;
    // True when the word "hidden" came before the subcommand. Only "new", "newdefault" and
    // "connect" read it; the others run the same with or without it.
    bool hidden;

    // Neither this nor number() and box() checks k against argc or the atom's type, so a handler
    // calls fits() or tests the atom itself first.
    t_symbol *sym(long k) const
    {
        return atom_getsym(argv + k);
    }
    t_atom_long number(long k) const
    {
        return atom_getlong(argv + k);
    }
    t_object *box(long k) const
    {
        return jpatcher_getnamedbox(&x->p_ob, sym(k));
    }
    // Tests the leading atoms only: extra atoms after the pattern still pass, which lets handlers
    // with open-ended arguments use it. {S} accepts "a 1 2" and refuses an empty call. A true
    // answer also proves that argc is at least the pattern's length.
    bool fits(std::initializer_list<long> types) const
    {
        long k = 0;
        for (long type : types)
            if (k >= argc || atom_gettype(argv + k++) != type)
                return false;
        return true;
    }
};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

bool is_box_of(t_jpatcher *x, t_object *candidate)
{
    return candidate && x->p_boxes->contains(candidate);
}

/* "new" name selector atoms: the creation message sent to the patcher. */
void script_new(const Call &c)
{
    // The message's atom count travels as a short, so a longer list is refused here rather than
    // cut by the cast below. The fit test has already made sure that argc - 2 is not negative.
    if (!c.fits({S, S}) || c.argc - 2 > SHRT_MAX)
        return;
    t_jpatcher *x = c.x;
    // The old flag, the old "#P" binding and the import state are read before the message, since
    // the message can change all three and they decide what is put back afterwards.
    char hidenext = x->p_hidenext;
    t_object *bound = _sym_(pound_P)->s_thing;
    const bool importing = x->p_awaitingpop;
    if (c.hidden)
        x->p_hidenext = 1;
    _sym_(pound_P)->s_thing = &x->p_ob;
    // Cleared so that the fallback below can only find an object made during this message, not one
    // left from an earlier one.
    set_newest_object(nullptr);
    auto *made = static_cast<t_object *>(typedmess(&x->p_ob, c.sym(1), static_cast<short>(c.argc - 2), c.argv + 2));
    // A "pop" that ended the patcher's own old-form import has put "#P"
    // back as the import found it; binding the patcher again would leave
    // it bound after the text ends, and after it is freed.
    if (!(bound == &x->p_ob && importing && !x->p_awaitingpop))
        _sym_(pound_P)->s_thing = bound;
    // Put back to its earlier value rather than to 0, so a "new" run from inside another keeps the
    // outer one's setting.
    x->p_hidenext = hidenext;
    // A creation message may answer null although it made something; the newest object noted
    // meanwhile is taken instead.
    if (!made)
        made = static_cast<t_object *>(newest_object());
    if (!made)
        return;
    // The answer may be gone or no box at all: only a box the patcher
    // holds is trusted, found by its address and never read before.
    if (is_box_of(x, made))
        jpatcher_forceboxname(&x->p_ob, made, c.sym(0));
    else
        object_error(&x->p_ob, "instantiating object via scripting: name=%s", c.sym(0)->s_name);
}

/* The atoms as box text. */
std::string text_of(long argc, t_atom *argv)
{
    // Gives an empty string when there are no atoms or the conversion fails, so callers need no
    // error path.
    long size = 0;
    char *text = nullptr;
    std::string out;
    if (argc > 0 && atom_gettext(argc, argv, &size, &text, 0) == KERNEL_ERR_NONE && text)
        out = text;
    // The buffer belongs to this function, and the string has its own copy by now.
    sysmem_freeptr(text);
    return out;
}

// No atom is split off as a scripting name: the first symbol is already part of the box text,
// unlike in "new" and "newdefault".
void script_newobject(const Call &c)
{
    if (!c.fits({S}))
        return;
    newobject_fromboxtext(&c.x->p_ob, text_of(c.argc, c.argv).c_str());
}

/* "newdefault" name [x y] class atoms.  The dictionary is built entry by
   entry, so no name or text can add keys of its own. */
void script_newdefault(const Call &c)
{
    if (!c.fits({S}))
        return;
    // Both coordinates must have the same type. "a 10 20 metro" and "a 10. 20. metro" are placed;
    // "a 10 20. metro" and "a 10 metro" match neither pattern and stop at the test below, so a
    // stray number is not taken for a class name.
    bool ints = c.fits({S, L, L}), floats = c.fits({S, F, F});
    bool positioned = ints || floats;
    if (!positioned && c.argc > 1 && (atom_gettype(c.argv + 1) == L || atom_gettype(c.argv + 1) == F))
        return;
    // Index of the class atom: 3 after name, x and y, or 1 after the name alone. It may equal
    // argc, as in "a 10 20", and then the box gets no text entry.
    long first = positioned ? 3 : 1;
    if (first < c.argc && atom_gettype(c.argv + first) != S)
        return;
    t_dictionary *d = dictionary_new();
    if (!d)
        return;
    dictionary_appendsym(d, sym("vylclass"), _sym_(newobj));
    dictionary_appendsym(d, _sym_(varname), c.sym(0));
    dictionary_appendlong(d, _sym_(hidden), c.hidden ? 1 : 0);
    if (positioned) {
        t_atom position[2];
        // Whole numbers are stored as floats too, so the position has one form whichever pattern
        // matched.
        atom_setfloat(position, atom_getfloat(c.argv + 1));
        atom_setfloat(position + 1, atom_getfloat(c.argv + 2));
        dictionary_appendatoms(d, _sym_(patching_position), 2, position);
    }
    if (first < c.argc)
        dictionary_appendstring(d, _sym_(text), text_of(c.argc - first, c.argv + first).c_str());
    newobject_fromdictionary(&c.x->p_ob, d);
    // The dictionary stays this function's own and is freed whether or not a box came of it.
    object_free(d);
}

// Gives a scripting name to a box that is already there. The class atom goes along as part of the
// text to match: "class a metro 500" names the first box whose text atoms are exactly "metro 500",
// not one reading "metro 500 1".
void script_class(const Call &c)
{
    if (!c.fits({S, S}))
        return;
    if (t_object *box = jpatcher_classintobox(&c.x->p_ob, c.argc - 1, c.argv + 1))
        jpatcher_forceboxname(&c.x->p_ob, box, c.sym(0));
}

// Like "class", but picks the box by its count among those of one class: "nth a metro 2" names the
// second metro in the box list's order, whatever its arguments.
void script_nth(const Call &c)
{
    if (!c.fits({S, S, L}))
        return;
    if (t_object *box = jpatcher_nthintobox(&c.x->p_ob, 2, c.argv + 1))
        jpatcher_forceboxname(&c.x->p_ob, box, c.sym(0));
}

// Runs after a cord was made or taken away, so that the source's outlet hears of the change.
void tell_outlet(t_object *source, long outlet)
{
    auto *o = static_cast<t_outlet *>(jbox_getoutlet(reinterpret_cast<t_jbox *>(source), outlet));
    if (o)
        outlet_notify(o);
    else
        object_error(jbox_get_patcher(source), "script connect: NULL outlet returned");
}

/* "connect" and "connectcolor" name outlet name inlet [colour]. */
void script_connect(const Call &c, bool colored)
{
    if (colored ? !c.fits({S, L, S, L, L}) : !c.fits({S, L, S, L}))
        return;
    t_object *source = c.box(0), *destination = c.box(2);
    if (!source || !destination)
        return;
    t_atom_long outlet = c.number(1), inlet = c.number(3);
    // The signs are tested first, so a negative index never reaches the connection test. That test
    // takes the destination before the source, the reverse of the order in the script.
    if (outlet < 0 || inlet < 0 ||
        !jbox_outletcanconnecttoinlet(reinterpret_cast<t_jbox *>(destination), reinterpret_cast<t_jbox *>(source),
                                      static_cast<long>(outlet), static_cast<long>(inlet))) {
        // A refused connection is posted only when no such cord is there; asking again for an
        // existing cord stays silent.
        if (!jpatcher_getpatchline(&c.x->p_ob, source, static_cast<long>(outlet), destination,
                                   static_cast<long>(inlet)))
            object_post(&c.x->p_ob, "script connect: can't make connection (%s %lld -> %s %lld)", c.sym(0)->s_name,
                        static_cast<long long>(outlet), c.sym(2)->s_name, static_cast<long long>(inlet));
        return;
    }
    t_atom atoms[5];
    atom_setobj(atoms, source);
    atom_setlong(atoms + 1, outlet);
    atom_setobj(atoms + 2, destination);
    atom_setlong(atoms + 3, inlet);
    // Four atoms make a plain cord and a fifth carries its colour, with -1 in that place for a
    // hidden one. "hidden connect a 0 b 1" sends a 0 b 1 -1. With "connectcolor" the given colour
    // takes the fifth place, and "hidden" has no effect.
    long count = 4;
    if (colored)
        atom_setlong(atoms + count++, c.number(4));
    else if (c.hidden)
        atom_setlong(atoms + count++, -1);
    if (msg_connect(c.x, _sym_(connect), count, atoms) == 0)
        tell_outlet(source, static_cast<long>(outlet));
}

void script_disconnect(const Call &c)
{
    if (!c.fits({S, L, S, L}))
        return;
    t_object *source = c.box(0), *destination = c.box(2);
    if (!source || !destination)
        return;
    t_atom atoms[4];
    atom_setobj(atoms, source);
    atom_setlong(atoms + 1, c.number(1));
    atom_setobj(atoms + 2, destination);
    atom_setlong(atoms + 3, c.number(3));
    if (msg_disconnect(c.x, _sym_(disconnect), 4, atoms) != 0) {
        object_error(&c.x->p_ob, "script disconnect: connection not found");
        return;
    }
    tell_outlet(source, static_cast<long>(c.number(1)));
}

void script_delete(const Call &c)
{
    t_object *box = c.fits({S}) ? c.box(0) : nullptr;
    if (!box)
        return;
    // The name is given up first, so a lookup by it while the box is being freed no longer finds
    // this box.
    object_attr_setsym(box, _sym_(varname), _sym_(nothing));
    // The patcher is told while the box is still whole; after object_free the pointer must not be
    // used.
    jpatcher_boxnotify(&c.x->p_ob, box, sym("free"));
    object_free(box);
}

// "sendbox" addresses the box itself, "send" the object inside it. A name without a message after
// it does nothing, and jpatcher_sendmessage ignores a box that holds no object.
void script_send(const Call &c, bool to_box)
{
    t_object *box = c.fits({S}) ? c.box(0) : nullptr;
    if (!box || c.argc < 2)
        return;
    jpatcher_sendmessage(to_box ? box : jbox_get_object(box), c.argc - 1, c.argv + 1);
}

t_symbol *sym_patching_rect()
{
    return _sym_(patching_rect);
}

/* The patching rectangle of a named box moved to (x, y), or by it. */
void script_move(const Call &c, bool relative)
{
    // The rectangle is read first and only its corner changed, so width and height survive. For a
    // box at (100, 50), "move a 5 -3" gives (5, -3) and "offset a 5 -3" gives (105, 47).
    t_object *box = c.fits({S, L, L}) ? c.box(0) : nullptr;
    t_rect r;
    if (!box || object_attr_get_rect(box, sym_patching_rect(), &r) != KERNEL_ERR_NONE)
        return;
    double x = static_cast<double>(c.number(1)), y = static_cast<double>(c.number(2));
    r.x = relative ? r.x + x : x;
    r.y = relative ? r.y + y : y;
    object_attr_set_rect(box, sym_patching_rect(), &r);
}

void script_size(const Call &c)
{
    t_object *box = c.fits({S, L, L}) ? c.box(0) : nullptr;
    if (!box)
        return;
    // Sets the size attribute alone, so the position need not be read and written back.
    t_size size = {static_cast<double>(c.number(1)), static_cast<double>(c.number(2))};
    object_attr_setsize(box, _sym_(patching_size), &size);
}

void script_offsetfrom(const Call &c)
{
    if (!c.fits({S, S, L, L, L}))
        return;
    t_object *box = c.box(0), *reference = c.box(1);
    t_rect r, ref;
    if (!box || !reference || object_attr_get_rect(box, sym_patching_rect(), &r) != KERNEL_ERR_NONE ||
        object_attr_get_rect(reference, sym_patching_rect(), &ref) != KERNEL_ERR_NONE)
        return;
    // Non-zero measures from the reference's bottom right corner, zero from its top left. With a
    // reference at (100, 50) sized 80 by 20, "offsetfrom a b 1 10 0" puts a's top left at (190,
    // 70), and "offsetfrom a b 0 10 0" puts it at (110, 50).
    bool far_corner = c.number(2) != 0;
    r.x = (far_corner ? ref.x + ref.width : ref.x) + static_cast<double>(c.number(3));
    r.y = (far_corner ? ref.y + ref.height : ref.y) + static_cast<double>(c.number(4));
    object_attr_set_rect(box, sym_patching_rect(), &r);
}

void script_flag(const Call &c, t_symbol *attribute, char value)
{
    if (t_object *box = c.fits({S}) ? c.box(0) : nullptr)
        object_attr_setchar(box, attribute, value);
}

void script_background(const Call &c)
{
    // Both atoms are checked here, as script_flag looks only at the name. Any non-zero number
    // becomes 1.
    if (c.fits({S, L}))
        script_flag(c, _sym_(background), c.number(1) ? 1 : 0);
}

void script_stack(const Call &c, bool front)
{
    t_object *box = c.fits({S}) ? c.box(0) : nullptr;
    if (!box)
        return;
    if (front)
        jbox_bringtofront(reinterpret_cast<t_jbox *>(box));
    else
        jbox_sendtoback(reinterpret_cast<t_jbox *>(box));
}

/* Replaces the box by the first box of a patcher dictionary, which takes
   its id, place, stacking position and cords. */
void replace_with(t_jpatcher *x, t_dictionary *document, t_object *box)
{
    // The second atom is an object, not a number, so msg_replace reads it as the first target and
    // leaves its keep option off: hint, annotation and the like are not carried over from the old
    // box. The document remains the caller's to free.
    t_atom atoms[2];
    atom_setobj(atoms, document);
    atom_setobj(atoms + 1, box);
    msg_replace(x, _sym_(replace), 2, atoms);
}

void script_pastereplace(const Call &c)
{
    t_object *source = c.fits({S}) ? c.box(0) : nullptr;
    if (!source)
        return;
    t_dictionary *document = dictionary_new();
    if (!document)
        return;
    // The source is written out before any target goes, so one document serves them all;
    // msg_replace rewrites id, name and place in it at each target's turn.
    jpatcher_appendboxestodictionary(&c.x->p_ob, document, 1, &source);
    // Slot 0 holds the document and the targets follow, the layout msg_replace expects.
    std::vector<t_atom> atoms(1);
    atom_setobj(atoms.data(), document);
    for (long k = 1; k < c.argc; ++k) {
        // An atom that is no symbol or names no box is skipped, and the rest are still replaced.
        t_object *target = atom_gettype(c.argv + k) == S ? c.box(k) : nullptr;
        if (!target)
            continue;
        atoms.emplace_back();
        atom_setobj(&atoms.back(), target);
    }
    // A size of 1 means no target was found. The array's address is taken only now because growing
    // the vector may move it.
    if (atoms.size() > 1)
        msg_replace(c.x, _sym_(replace), static_cast<long>(atoms.size()), atoms.data());
    object_free(document);
}

void script_duplicate(const Call &c)
{
    std::vector<t_atom> boxes;
    for (long k = 0; k < c.argc; ++k) {
        t_object *box = atom_gettype(c.argv + k) == S ? c.box(k) : nullptr;
        if (!box)
            continue;
        boxes.emplace_back();
        atom_setobj(&boxes.back(), box);
    }
    t_object *controller = jpatcher_get_controller(&c.x->p_ob);
    if (boxes.empty() || !controller)
        return;
    // The transaction is cancelled without undoing it: the copies stay and
    // the history keeps no step of them.
    jpatchercontroller_begintransaction(controller, "dummy");
    jpatchercontroller_duplicateboxes(controller, static_cast<long>(boxes.size()), boxes.data());
    jpatchercontroller_canceltransaction(controller, 0);
}

void run(const Call &c, t_symbol *command)
{
    struct Entry {
        const char *name;
        void (*fn)(const Call &);
    };
    // Each row pairs a subcommand with a plain function pointer, so the lambdas must stay free of
    // captures; the fixed argument that tells "hide" from "show" is written inside them.
    static const Entry entries[] = {
        {"new", script_new},
        {"newobject", script_newobject},
        {"newdefault", script_newdefault},
        {"class", script_class},
        {"nth", script_nth},
        {"connect", [](const Call &c) { script_connect(c, false); }},
        {"connectcolor", [](const Call &c) { script_connect(c, true); }},
        {"disconnect", script_disconnect},
        {"delete", script_delete},
        {"send", [](const Call &c) { script_send(c, false); }},
        {"sendbox", [](const Call &c) { script_send(c, true); }},
        {"move", [](const Call &c) { script_move(c, false); }},
        {"offset", [](const Call &c) { script_move(c, true); }},
        {"hide", [](const Call &c) { script_flag(c, _sym_(hidden), 1); }},
        {"show", [](const Call &c) { script_flag(c, _sym_(hidden), 0); }},
        {"ignoreclick", [](const Call &c) { script_flag(c, _sym_(ignoreclick), 1); }},
        {"respondtoclick", [](const Call &c) { script_flag(c, _sym_(ignoreclick), 0); }},
        {"bringtofront", [](const Call &c) { script_stack(c, true); }},
        {"sendtoback", [](const Call &c) { script_stack(c, false); }},
        {"background", script_background},
        {"size", script_size},
        {"offsetfrom", script_offsetfrom},
        {"replace", [](const Call &c) { jpatcher_script_replace(&c.x->p_ob, c.argc, c.argv); }},
        {"pastereplace", script_pastereplace},
        {"duplicate", script_duplicate},
    };
    // Names are compared as symbols, by address, and the first match ends the search. An unknown
    // subcommand falls out of the loop and does nothing.
    for (const Entry &e : entries)
        if (command == sym(e.name)) {
            e.fn(c);
            return;
        }
}

} // namespace

void script_addmessages(t_class *c)
{
    // Registered with an untyped argument list, so nothing is checked before jpatcher_script and
    // every test is made there and in the handlers.
    class_addmethod(c, as_method(jpatcher_script), "script", ATOMTYPE_GIMME, 0);
}

} // namespace vyl::patcher

using namespace vyl::patcher;

void jpatcher_script(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    // One leading "hidden" is stepped over, and the subcommand must still follow: "hidden" alone
    // leaves argc at 0 and stops. "hidden connect a 0 b 1" goes from 6 atoms to 5, and the Call
    // receives the last 4.
    bool hidden = atom_getsym(argv) == _sym_(hidden);
    if (hidden) {
        ++argv;
        --argc;
        if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
            return;
    }
    run({x, argc - 1, argv + 1, hidden}, atom_getsym(argv));
}

// Answers 1 when the first n atoms have the n types given, in order; further atoms are allowed.
// The types are read back as longs, so exactly n values of that type must follow n. With n at 0 a
// null argv passes.
long jpatcher_script_validate_args(long argc, t_atom *argv, long n, ...)
{
    if (n < 0 || argc < n || (n > 0 && !argv))
        return 0;
    va_list types;
    va_start(types, n);
    bool fits = true;
    for (long k = 0; k < n; ++k)
        if (atom_gettype(argv + k) != va_arg(types, long))
            fits = false;
    va_end(types);
    return fits ? 1 : 0;
}

// Keeps scripting names unique by taking the name from another box that holds it: if one box is
// "a" and a second is forced to "a", the first ends up nameless. A box that already has the name
// is left to be set again, and a null name clears it.
t_atom_long jpatcher_forceboxname(t_object *patcher, t_object *box, t_symbol *name)
{
    if (!as_patcher(patcher) || !box)
        return KERNEL_ERR_GENERIC;
    t_object *holder = name ? jpatcher_getnamedbox(patcher, name) : nullptr;
    if (holder && holder != box)
        object_attr_setsym(holder, _sym_(varname), _sym_(nothing));
    return object_attr_setsym(box, _sym_(varname), name ? name : _sym_(nothing));
}

// Counts, types and raw values must all agree, so the long 1 does not match the float 1., and
// symbols match by address. A null buffer never matches; an empty one matches argc 0.
long jpatcher_atombuf_match(t_atombuf *atombuf, long argc, t_atom *argv)
{
    if (!atombuf || atombuf->a_argc != argc || (argc > 0 && !argv))
        return 0;
    for (long k = 0; k < argc; ++k) {
        const t_atom &a = atombuf->a_argv[k], &b = argv[k];
        if (a.a_type != b.a_type || std::memcmp(&a.a_w, &b.a_w, sizeof a.a_w) != 0)
            return 0;
    }
    return 1;
}

// Walks the box list in order and answers the first box whose object has the class and whose text
// atoms, class name included, equal the given ones. Boxes without an object are passed over.
t_object *jpatcher_classintobox(t_object *patcher, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_SYM)
        return nullptr;
    for (t_object *box : x->p_boxes->items()) {
        t_object *object = jbox_get_object(box);
        if (object && object_classname(object) == atom_getsym(argv) &&
            jpatcher_atombuf_match(reinterpret_cast<t_jbox *>(box)->b_textatoms, argc, argv))
            return box;
    }
    return nullptr;
}

t_object *jpatcher_nthintobox(t_object *patcher, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || argc < 2 || !argv || atom_gettype(argv) != ATOMTYPE_SYM)
        return nullptr;
    t_atom_long n = atom_getlong(argv + 1);
    for (t_object *box : x->p_boxes->items()) {
        t_object *object = jbox_get_object(box);
        // The count goes down only on a box of the right class, because the decrement is the last
        // test. For n = 2 and boxes metro, toggle, metro, n becomes 1, stays 1, then reaches 0 at
        // the third box. An n below 1 matches nothing.
        if (n > 0 && object && object_classname(object) == atom_getsym(argv) && --n == 0)
            return box;
    }
    return nullptr;
}

namespace {

/* A patcher dictionary whose "boxes" hold the one box dictionary, which
   it takes over. */
t_dictionary *document_of(t_dictionary *box)
{
    // Builds the nesting that replacement_of reads: the document's "boxes" array, in it one
    // wrapper dictionary, and under the wrapper's "box" the dictionary passed in.
    t_dictionary *wrapper = dictionary_new();
    t_dictionary *document = dictionary_new();
    if (!wrapper || !document) {
        // The box dictionary was handed over on entry, so it is freed on failure too. What comes
        // back may be null or an empty document, and the caller frees whatever is not null.
        object_free(box);
        if (wrapper)
            object_free(wrapper);
        return document;
    }
    dictionary_appenddictionary(wrapper, _sym_(box), reinterpret_cast<t_object *>(box));
    t_atom entry;
    atom_setobj(&entry, wrapper);
    t_atomarray *boxes = atomarray_new(1, &entry);
    // The array owns its wrapper, so freeing the document frees everything beneath it.
    atomarray_flags(boxes, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(document, _sym_(boxes), reinterpret_cast<t_object *>(boxes));
    return document;
}

/* What the creation message makes takes the box's place; the boxes it
   made are written out and the first made is freed again.  The message
   may itself have replaced or freed the box: it is found again by its id,
   and nothing is done when what has that id now is one of the new boxes. */
void replace_with_created(t_jpatcher *x, t_object *box, t_symbol *name, t_symbol *selector, long argc, t_atom *argv)
{
    // Read before the message is sent, because the box pointer may be dead afterwards while the id
    // can still be looked up.
    t_symbol *id = jbox_get_id(box);
    // Starts the log from which the new boxes are read. It must be ended on every path, so nothing
    // below returns early.
    jpatcher_beginlognewobjects(&x->p_ob);
    // A list too long for a short count sends no message; nothing new is logged then, and the box
    // stays as it was.
    if (argc <= SHRT_MAX)
        typedmess(&x->p_ob, selector, static_cast<short>(argc), argv);
    box = jpatcher_getboxfromid(&x->p_ob, id);
    long count = 0;
    t_atom *made = nullptr;
    std::vector<t_object *> boxes;
    // The pointers are copied out because the atom array is freed before they are used.
    if (box && jpatcher_getnewobjects(&x->p_ob, &count, &made) == KERNEL_ERR_NONE)
        for (long k = 0; k < count; ++k)
            boxes.push_back(static_cast<t_object *>(atom_getobj(made + k)));
    sysmem_freeptr(made);
    if (!boxes.empty() && std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
        // With the old box nameless, msg_replace does not write a name over the one in the
        // document. The first new box takes the name before it is written out, so its saved form
        // carries it.
        object_attr_setsym(box, _sym_(varname), _sym_(nothing));
        jpatcher_forceboxname(&x->p_ob, boxes[0], name);
        t_dictionary *document = dictionary_new();
        // Must come before the first new box is freed: its saved form is what msg_replace places
        // and pastes.
        jpatcher_appendboxestodictionary(&x->p_ob, document, static_cast<long>(boxes.size()), boxes.data());
        jpatcher_boxnotify(&x->p_ob, boxes[0], gensym("free"));
        object_free(boxes[0]);
        replace_with(x, document, box);
        object_free(document);
    }
    jpatcher_endlognewobjects(&x->p_ob);
}

} // namespace

void jpatcher_script_replace(t_object *patcher, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !jpatcher_script_validate_args(argc, argv, 2, ATOMTYPE_SYM, ATOMTYPE_SYM))
        return;
    t_symbol *name = atom_getsym(argv), *selector = atom_getsym(argv + 1);
    t_object *box = jpatcher_getnamedbox(patcher, name);
    if (!box)
        return;
    // When the selector and atoms can be turned into a box dictionary, the replacement is pasted
    // from it and no creation message is sent. Otherwise the message really runs, and what it made
    // is used.
    t_dictionary *d = oldform_box_dictionary(x, selector, argc - 2, argv + 2);
    if (!d) {
        replace_with_created(x, box, name, selector, argc - 2, argv + 2);
        return;
    }
    dictionary_appendsym(d, gensym("vylclass"), _sym_(newobj));
    dictionary_appendsym(d, _sym_(varname), name);
    // d belongs to the document from here on and must not be freed separately.
    t_dictionary *document = document_of(d);
    // The name is already in the new box's dictionary; clearing it here frees it for the pasted
    // box, and msg_replace finds no old name to write.
    object_attr_setsym(box, _sym_(varname), _sym_(nothing));
    if (document) {
        replace_with(x, document, box);
        object_free(document);
    }
}

void jpatcher_sendmessage(t_object *object, long argc, t_atom *argv)
{
    if (!object || argc < 1 || !argv || argc > SHRT_MAX)
        return;
    // The first atom picks the selector. "set 5" sends set with 5, a lone 5 goes as int and a lone
    // 5. as float, and "5 6" goes as a list with both numbers kept. A message led by another type
    // of atom is dropped.
    switch (atom_gettype(argv)) {
    case ATOMTYPE_SYM: typedmess(object, atom_getsym(argv), static_cast<short>(argc - 1), argv + 1); break;
    case ATOMTYPE_FLOAT:
        typedmess(object, argc == 1 ? _sym_(float) : _sym_(list), static_cast<short>(argc), argv);
        break;
    case ATOMTYPE_LONG: typedmess(object, argc == 1 ? _sym_(int) : _sym_(list), static_cast<short>(argc), argv); break;
    default: break;
    }
}
