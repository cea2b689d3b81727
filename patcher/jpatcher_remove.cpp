/*
 * Boxes leaving a patcher: "remove" and "deleteobj" (the box's lines go
 * first, then the box), "dispose" (the patcher, or its holding box, later
 * on the main thread), and "replace", which takes away each named box and
 * pastes a replacement in its place, with its id, scripting name, position,
 * stacking place and cords.
 */
#include <unordered_set>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {

bool debugger_holds_messages()
{
    return msg_debug_canstep() != 0;
}

namespace {

/* The patcher's "free" steps run before the box's own free touches its
   object; the box's free then announces itself again, which the patcher
   drops so that each view hears the box leave once. */
void remove_box(t_jpatcher *x, t_object *box)
{
    jpatcher_boxnotify(&x->p_ob, box, _sym_(free));
    t_object *outer = x->p_leaving;
    x->p_leaving = box;
    object_free(box);
    x->p_leaving = outer;
}

using TakenOut = std::unordered_set<t_object *>;

/* The boxes "remove" names, those of them the walk found in the box
   list, in its order, and their cords. */
struct Taking {
    TakenOut named;
    std::vector<t_object *> found;
    std::vector<t_object *> lines; // the cords of the boxes found, in the line list's order
};

Taking take_out(t_jpatcher *x, long argc, t_atom *argv)
{
    Taking taking;
    for (long k = 0; k < argc; ++k)
        if (t_object *box = jpatcher_boxfromatom(&x->p_ob, argv + k))
            taking.named.insert(box);
    if (taking.named.size() > 1) {
        const TakenOut &named = taking.named;
        taking.found = x->p_boxes->remove_if([&named](t_object *box) { return named.count(box) > 0; });
        // A cord goes with either of its boxes.
        taking.lines = x->p_lines->remove_if([&named](t_object *line) {
            return named.count(jpatchline_get_box1(line)) > 0 || named.count(jpatchline_get_box2(line)) > 0;
        });
    }
    return taking;
}

void dispose_later(t_object *target, t_symbol *, short, t_atom *)
{
    object_free(target);
}

/* The replacement box's size from its saved rectangle, 0 0 when absent. */
t_size saved_size(t_dictionary *box, t_symbol *key)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(box, key, &count, &atoms) != KERNEL_ERR_NONE || count < 4)
        return {0, 0};
    return {atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)};
}

void write_rect(t_dictionary *d, t_symbol *key, double x, double y, double w, double h)
{
    t_atom r[4];
    atom_setfloat(r, x);
    atom_setfloat(r + 1, y);
    atom_setfloat(r + 2, w);
    atom_setfloat(r + 3, h);
    dictionary_appendatoms(d, key, 4, r);
}

void write_position(t_dictionary *d, t_symbol *key, double x, double y)
{
    t_atom p[2];
    atom_setfloat(p, x);
    atom_setfloat(p + 1, y);
    dictionary_appendatoms(d, key, 2, p);
}

/* The lines touching the box as saved line dictionaries, owned by the
   caller's array. */
t_object *lines_as_array(t_jpatcher *x, t_object *box, long *count)
{
    long n = 0;
    t_atom *atoms = nullptr;
    jpatcher_baglines(&x->p_ob, box, &n, &atoms);
    *count = n;
    if (n == 0)
        return nullptr;
    t_atomarray *array = atoms ? atomarray_new(n, atoms) : nullptr;
    if (array)
        atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    sysmem_freeptr(atoms);
    return reinterpret_cast<t_object *>(array);
}

void carry_display(t_dictionary *into, t_jbox *b)
{
    if (b->b_hint && b->b_hint[0])
        dictionary_appendsym(into, gensym("hint"), gensym(b->b_hint));
    if (b->b_annotation && b->b_annotation[0])
        dictionary_appendsym(into, gensym("annotation"), gensym(b->b_annotation));
    dictionary_appendlong(into, gensym("background"), b->b_background);
    dictionary_appendlong(into, _sym_(hidden), b->b_hidden);
    dictionary_appendlong(into, gensym("ignoreclick"), b->b_ignoreclick);
}

void place_like(t_dictionary *into, t_jbox *b, t_size patching, t_size presentation)
{
    const t_rect &r = b->b_patching_rect;
    if (patching.width != 0 || patching.height != 0)
        write_rect(into, _sym_(patching_rect), r.x, r.y, patching.width, patching.height);
    else
        write_position(into, _sym_(patching_position), r.x, r.y);
    if (b->b_presentation) {
        const t_rect &p = b->b_presentation_rect;
        if (presentation.width != 0 || presentation.height != 0)
            write_rect(into, _sym_(presentation_rect), p.x, p.y, presentation.width, presentation.height);
        else
            write_position(into, gensym("presentation_position"), p.x, p.y);
        dictionary_appendlong(into, gensym("presentation"), 1);
    } else {
        dictionary_deleteentry(into, gensym("presentation"));
        dictionary_deleteentry(into, _sym_(presentation_rect));
    }
    dictionary_deleteentry(into, gensym("orderbefore"));
    dictionary_deleteentry(into, gensym("orderfront"));
    t_object *next = jbox_get_nextobject(&b->b_ob);
    if (next)
        dictionary_appendsym(into, gensym("orderbefore"), jbox_get_id(next));
    else
        dictionary_appendlong(into, gensym("orderfront"), 1);
}

/* The box dictionary of the first entry of D's "boxes". */
t_dictionary *replacement_of(t_dictionary *doc, t_kernel_err *err)
{
    t_object *boxes = nullptr;
    *err = dictionary_getatomarray(doc, gensym("boxes"), &boxes);
    if (*err != KERNEL_ERR_NONE || !boxes)
        return nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(boxes), &count, &atoms);
    t_object *inner = nullptr;
    if (count < 1 || !atomisdictionary(atoms) ||
        (*err = dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(atoms)), _sym_(box), &inner)) !=
            KERNEL_ERR_NONE) {
        if (*err == KERNEL_ERR_NONE)
            *err = KERNEL_ERR_GENERIC;
        return nullptr;
    }
    return reinterpret_cast<t_dictionary *>(inner);
}

} // namespace

bool taken_out_early(t_jpatcher *x, t_object *item)
{
    auto *taken = static_cast<TakenOut *>(x->p_takenout);
    return taken && taken->erase(item) > 0;
}

/* Several boxes leave the box list, and their cords the line list, in
   one walk each before the first is freed: taking each out alone
   searches its list from the head, which for thousands of boxes (undoing
   their paste) costs the square of their number.  Each atom is resolved again at its turn, as a box's free may
   take others with it. */
t_atom_long msg_remove(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || debugger_holds_messages())
        return -1;
    Taking taking;
    if (argc > 1 && !x->p_takenout && !x->p_freeing)
        taking = take_out(x, argc, argv);
    TakenOut taken(taking.found.begin(), taking.found.end());
    taken.insert(taking.lines.begin(), taking.lines.end());
    if (!taken.empty())
        x->p_takenout = &taken;
    for (long k = 0; k < argc; ++k)
        if (t_object *box = jpatcher_boxfromatom(&x->p_ob, argv + k))
            remove_box(x, box);
    if (x->p_takenout == &taken)
        x->p_takenout = nullptr;
    // A box or cord whose free was refused is still the patcher's: it
    // comes back, a box in front of the others.
    for (t_object *box : taking.found)
        if (taken.count(box))
            x->p_boxes->push_back(box);
    for (t_object *line : taking.lines)
        if (taken.count(line))
            x->p_lines->push_front(line);
    return 0;
}

t_atom_long msg_deleteobj(t_jpatcher *x, t_object *box)
{
    if (!box || jbox_get_patcher(box) != &x->p_ob || debugger_holds_messages())
        return -1;
    remove_box(x, box);
    return 0;
}

void msg_dispose(t_jpatcher *x)
{
    t_object *target = x->p_box ? x->p_box : &x->p_ob;
    defer_low(target, as_method(dispose_later), nullptr, 0, nullptr);
}

t_atom_long msg_replace(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv || argv[0].a_type != ATOMTYPE_OBJ || !atomisdictionary(argv))
        return -1;
    auto *doc = static_cast<t_dictionary *>(atom_getobj(argv));
    t_kernel_err err = KERNEL_ERR_NONE;
    t_dictionary *replacement = replacement_of(doc, &err);
    if (!replacement)
        return err;
    long first = 1;
    bool keep = false;
    if (argv[1].a_type == ATOMTYPE_LONG) {
        keep = atom_getlong(argv + 1) != 0;
        first = 2;
    }
    t_size patching = saved_size(replacement, _sym_(patching_rect));
    t_size presentation = saved_size(replacement, _sym_(presentation_rect));
    if (presentation.width == 0 || presentation.height == 0)
        presentation = patching;
    t_atom_long result = 0;
    for (long k = first; k < argc; ++k) {
        auto *b = reinterpret_cast<t_jbox *>(jpatcher_boxfromatom(&x->p_ob, argv + k));
        if (!b)
            continue;
        long linecount = 0;
        t_object *lines = lines_as_array(x, &b->b_ob, &linecount);
        dictionary_appendsym(replacement, _sym_(id), b->b_id);
        if (b->b_name && b->b_name != _sym_(nothing))
            dictionary_appendsym(replacement, gensym("varname"), b->b_name);
        if (keep)
            carry_display(replacement, b);
        place_like(replacement, b, patching, presentation);
        remove_box(x, &b->b_ob);
        if (lines)
            dictionary_appendatomarray(doc, gensym("lines"), lines);
        jpatcher_pastefromdictionary(&x->p_ob, doc);
        dictionary_deleteentry(doc, gensym("lines"));
        result = linecount > 0 ? 0 : -1;
    }
    return result;
}

} // namespace vyl::patcher

bool jpatcher_isleavingtogether(t_object *patcher, t_object *item)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    const auto *taken = x ? static_cast<const vyl::patcher::TakenOut *>(x->p_takenout) : nullptr;
    return taken && taken->count(item) > 0;
}

t_atom_long jpatcher_deleteobj(t_object *patcher, t_object *box)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    return x ? vyl::patcher::msg_deleteobj(x, box) : -1;
}
