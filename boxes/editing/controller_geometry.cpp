/*
 * The patcher controller's edits of where boxes are and how they stack:
 * moving, fitting widths to text, lining up, aligning and distributing,
 * the stacking messages and the stacking order given back by undo.  Each
 * box moved by an alignment records its own old rectangle into the
 * command the alignment opened, so one undo puts every box back.
 */
#include <algorithm>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/patcherview.h"

namespace {

using namespace vyl::editing;

// Both call paths use the second value: set_rect passes it as a flag, and the "setboxrect" records
// built in jpatchercontroller_finishmoveorsizebox carry it as their second atom.
enum { MODE_KEEP = 4, SETBOXRECT_OWNTRANSACTION = 1 };

t_rect rect_of(t_object *box, t_symbol *rectname)
{
    // Starts at zero, so a field that jbox_getrect leaves unwritten does not hold garbage.
    t_rect r{};
    jbox_getrect(reinterpret_cast<t_jbox *>(box), rectname, &r);
    return r;
}

/* The boxes the atoms name that resolve, each with its atom. */
struct Named {
    t_object *box;
    // The caller's own atom is kept beside the pointer because jpatchercontroller_setboxrect and
    // the patcher's sorts take atoms, not box pointers.
    t_atom atom;
};

// Keeps the order of the atoms and drops those that name no box, so the result can be shorter than
// n. A box named twice appears twice. Callers must go by the vector's size, not by n.
std::vector<Named> resolve_all(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    std::vector<Named> found;
    for (long k = 0; k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes + k))
            found.push_back({box, boxes[k]});
    return found;
}

/* Every box through "setboxrect" with its own old rectangle recorded. */
void set_rect(t_jpatchercontroller *x, Named &named, t_symbol *rectname, const t_rect &r)
{
    jpatchercontroller_setboxrect(&x->c_ob, SETBOXRECT_OWNTRANSACTION, &named.atom, rectname, &r);
}

// The edges start inside out, so the first box measured replaces all four. With no boxes they stay
// that way and must not be used as coordinates.
struct Extent {
    double left = 1e10, right = -1e10, top = 1e10, bottom = -1e10;
    double widths = 0, heights = 0;
};

// Boxes at x 10 with width 20 and at x 50 with width 30 give left 10, right 80 and widths 50. The
// sums count overlapping parts twice, which is how distribute finds out that boxes do not fit.
Extent extent_of(const std::vector<Named> &boxes, t_symbol *rectname)
{
    Extent e;
    for (const Named &named : boxes) {
        t_rect r = rect_of(named.box, rectname);
        e.left = std::min(e.left, r.x);
        e.right = std::max(e.right, r.x + r.width);
        e.top = std::min(e.top, r.y);
        e.bottom = std::max(e.bottom, r.y + r.height);
        e.widths += r.width;
        e.heights += r.height;
    }
    return e;
}

/* A row when the origins spread wider than high: every y becomes the
   leftmost box's; else a column on the topmost box's x. */
void line_up(t_jpatchercontroller *x, std::vector<Named> &boxes, t_symbol *rectname)
{
    double minx = 1e10, maxx = -1e10, miny = 1e10, maxy = -1e10;
    for (const Named &named : boxes) {
        t_rect r = rect_of(named.box, rectname);
        minx = std::min(minx, r.x);
        maxx = std::max(maxx, r.x);
        miny = std::min(miny, r.y);
        maxy = std::max(maxy, r.y);
    }
    // Sizes play no part here. Origins (10,10), (60,14) and (120,8) spread 110 across and 6 down,
    // so they become a row at y 10, the y of the box at x 10. An equal spread gives a column.
    const bool row = maxx - minx > maxy - miny;
    double target = 0;
    for (const Named &named : boxes) {
        t_rect r = rect_of(named.box, rectname);
        // Exact comparison of doubles works because the minimum was copied from one of these same
        // rectangles and nothing has moved since. On a tie, the box that comes first in the given
        // order sets the line.
        if (row ? r.x == minx : r.y == miny) {
            target = row ? r.y : r.x;
            break;
        }
    }
    for (Named &named : boxes) {
        t_rect r = rect_of(named.box, rectname);
        (row ? r.y : r.x) = target;
        set_rect(x, named, rectname, r);
    }
}

// Changes one coordinate of r and leaves its size alone. Centering a box 20 wide between 10 and
// 110 gives 60 - 10, so x becomes 50.
void align_one(t_rect &r, const Extent &e, t_symbol *mode)
{
    if (mode == gensym("align_left"))
        r.x = e.left;
    else if (mode == gensym("align_center"))
        r.x = (e.left + e.right) * 0.5 - r.width * 0.5;
    else if (mode == gensym("align_right"))
        r.x = e.right - r.width;
    else if (mode == gensym("align_top"))
        r.y = e.top;
    else if (mode == gensym("align_middle"))
        r.y = (e.top + e.bottom) * 0.5 - r.height * 0.5;
    else
        r.y = e.bottom - (mode == gensym("align_bottom") ? r.height : 0);
}

/* The first box stays; each following one starts a gap after the one
   before it, so boxes that fit end on the extent's far edge. */
void distribute(t_jpatchercontroller *x, std::vector<Named> &boxes, t_symbol *rectname, t_symbol *mode)
{
    const Extent e = extent_of(boxes, rectname);
    // Relies on msg_distribute passing at least two boxes; a single one would make this zero and
    // the divisions below meaningless.
    const double spaces = static_cast<double>(boxes.size() - 1);
    const bool horizontal = mode == gensym("distribute_horizontally");
    double gap = 0;
    // The sorts reorder this array in place, so they get a copy of the atoms and the sorted boxes
    // are resolved from it afterwards.
    std::vector<t_atom> order;
    for (const Named &named : boxes)
        order.push_back(named.atom);
    const long count = static_cast<long>(order.size());
    if (horizontal) {
        // Widths 20, 30 and 10 between 0 and 100 leave 40 free over two spaces, so the gap is 20.
        // The first box keeps 0 to 20, the second goes to 40 and the third to 90, ending at 100.
        gap = (e.right - e.left - e.widths) / spaces;
        jpatcher_sortboxes_byxpos_sym(x->c_patcher, rectname, 1, count, order.data());
    } else if (mode == gensym("distribute_vertically")) {
        gap = (e.bottom - e.top - e.heights) / spaces;
        jpatcher_sortboxes_byypos_sym(x->c_patcher, rectname, 1, count, order.data());
    }
    // The gap is negative when the boxes together are longer than the extent. Held at zero, they
    // are laid end to end and run past the far edge instead of overlapping.
    gap = std::max(gap, 0.0);
    std::vector<Named> sorted = resolve_all(x, count, order.data());
    if (sorted.empty())
        return;
    t_rect first = rect_of(sorted[0].box, rectname);
    // p is where the next box starts. It is measured from the first box in sorted order, which is
    // never set and so records no rectangle.
    double p = (horizontal ? first.x + first.width : first.y + first.height) + gap;
    for (size_t k = 1; k < sorted.size(); ++k) {
        t_rect r = rect_of(sorted[k].box, rectname);
        (horizontal ? r.x : r.y) = p;
        p += (horizontal ? r.width : r.height) + gap;
        set_rect(x, sorted[k], rectname, r);
    }
}

// Turns the message into the name under which its transaction is opened. A message not in the
// table names its own transaction.
t_symbol *stacking_command(t_symbol *message)
{
    struct Entry {
        const char *message, *command;
    };
    static const Entry table[] = {{"bringtofront", "bfront"},   {"sendtoback", "back"},     {"bringforward", "forward"},
                                  {"sendbackward", "backward"}, {"includebg", "includebg"}, {"excludebg", "excludebg"}};
    for (const Entry &entry : table)
        if (message == gensym(entry.message))
            return gensym(entry.command);
    return message;
}

/* The atoms after the rectangle name: a view gives its own name. */
t_symbol *rectname_of(t_atom *a, t_object **view)
{
    *view = nullptr;
    // An object atom is taken as a view, whose presentation state picks the rectangle. Otherwise
    // the atom is the rectangle name itself and the view stays null, which makes
    // jpatchercontroller_dofixwidth fit a presentation box in both rectangles.
    if (a->a_type == ATOMTYPE_OBJ) {
        *view = static_cast<t_object *>(atom_getobj(a));
        return rectname_for_view(*view);
    }
    return atom_getsym(a);
}

/* The boxes' atoms turned into monikers for records that outlive them. */
std::vector<t_atom> monikers_of(t_jpatchercontroller *x, long n, t_atom *boxes)
{
    std::vector<t_atom> monikers;
    for (const Named &named : resolve_all(x, n, boxes)) {
        t_atom moniker;
        // A box without a moniker is left out, so the result can be shorter than the list of boxes
        // given.
        if (moniker_atom(x, named.box, &moniker))
            monikers.push_back(moniker);
    }
    return monikers;
}

t_atom_long send_patcher(t_jpatchercontroller *x, t_symbol *message, long n, t_atom *atoms)
{
    t_atom result;
    // Set beforehand, so a message that writes no result reads as 0.
    atom_setlong(&result, 0);
    object_method_typed(x->c_patcher, message, n, atoms, &result);
    return atom_getlong(&result);
}

} // namespace

namespace vyl::editing {

t_symbol *rectname_for_view(t_object *view)
{
    return view && patcherview_get_presentation(view) ? _sym_(presentation_rect) : _sym_(patching_rect);
}

t_atom_long msg_moveboxes(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    auto number = [](const t_atom *a) { return a->a_type == ATOMTYPE_FLOAT || a->a_type == ATOMTYPE_LONG; };
    // The atoms are the rectangle name, the two offsets, then at least one box. Offsets may be
    // whole numbers or floats.
    if (argc < 4 || !argv || argv[0].a_type != ATOMTYPE_SYM || !number(argv + 1) || !number(argv + 2))
        return -1;
    // No command is opened here and the patcher's answer is dropped, so 0 means that the arguments
    // were well formed, not that a box moved.
    send_patcher(x, gensym("moveboxes"), argc, argv);
    return 0;
}

/* Registered beside "moveboxes" for callers that send it; sizing boxes as
   an edit goes through "setboxrect". */
t_atom_long msg_sizeboxes(t_jpatchercontroller *, t_symbol *, long, t_atom *)
{
    return -1;
}

// The first atom is a view or a rectangle name and the rest are boxes. Rectangles are saved before
// the fitting and again after it, since the new widths are not known until the boxes have been
// fitted.
t_atom_long msg_fixwidth(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv)
        return 0;
    t_object *view = nullptr;
    t_symbol *rectname = rectname_of(argv, &view);
    std::vector<t_atom> boxes(argv + 1, argv + argc);
    // During a replay nothing is recorded and no transaction is opened, which is why the replay
    // path returns before the closing call.
    const bool record = !replaying(x);
    if (record) {
        jpatchercontroller_begintransaction_command(&x->c_ob, gensym("fixwidth"));
        jpatchercontroller_dosaveboxrects(&x->c_ob, nullptr, rectname, argc - 1, argv + 1);
        // From here on the boxes go by moniker, so the second save below records names that
        // outlive the boxes.
        boxes = monikers_of(x, argc - 1, argv + 1);
    }
    const long n = static_cast<long>(boxes.size());
    for (const Named &named : resolve_all(x, n, boxes.data()))
        jpatchercontroller_dofixwidth(named.box, view);
    if (!record)
        return 0;
    // This list gets the rectangles as fitted, so they are recorded as measured values.
    if (x->c_current)
        jpatchercontroller_dosaveboxrects(&x->c_ob, x->c_current->c_do, rectname, n, boxes.data());
    return jpatchercontroller_endtransaction(&x->c_ob);
}

t_atom_long msg_alignboxes(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || !argv)
        return 0;
    t_symbol *rectname = atom_getsym(argv);
    std::vector<Named> boxes = resolve_all(x, argc - 1, argv + 1);
    jpatchercontroller_begintransaction_command(&x->c_ob, gensym("lineup"));
    if (!boxes.empty())
        line_up(x, boxes, rectname);
    return jpatchercontroller_endtransaction(&x->c_ob);
}

t_atom_long msg_alignboxes_specific(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 4 || !argv)
        return 0;
    t_symbol *rectname = atom_getsym(argv);
    t_symbol *mode = atom_getsym(argv + 1);
    std::vector<Named> boxes = resolve_all(x, argc - 2, argv + 2);
    // Measured once, before the first box moves. Measured inside the loop, the edges would shift
    // as boxes moved and later boxes would be aligned to a different line.
    const Extent e = extent_of(boxes, rectname);
    jpatchercontroller_begintransaction_submenu_command(&x->c_ob, gensym("alignmenu"), mode);
    for (Named &named : boxes) {
        t_rect r = rect_of(named.box, rectname);
        align_one(r, e, mode);
        set_rect(x, named, rectname, r);
    }
    return jpatchercontroller_endtransaction(&x->c_ob);
}

t_atom_long msg_distribute(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    // A name, a mode and at least three boxes. Some of the atoms may still name no box, so the
    // count is checked again after resolving.
    if (argc < 5 || !argv)
        return 0;
    t_symbol *rectname = atom_getsym(argv);
    t_symbol *mode = atom_getsym(argv + 1);
    std::vector<Named> boxes = resolve_all(x, argc - 2, argv + 2);
    jpatchercontroller_begintransaction_submenu_command(&x->c_ob, gensym("distributemenu"), mode);
    if (boxes.size() >= 2)
        distribute(x, boxes, rectname, mode);
    return jpatchercontroller_endtransaction(&x->c_ob);
}

/* Pairs that contradict each other never settle; a replayed log or a
   script must not hang on them, and pairs that agree settle within one
   pass per pair. */
t_atom_long msg_setzorder(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    // The atoms come in pairs, a box and the box that follows it, as
    // jpatchercontroller_savezorders writes them. An empty list is accepted and changes nothing.
    if (argc % 2 != 0 || (argc > 0 && !argv))
        return -1;
    const long pairs = argc / 2;
    // One pass more than there are pairs, so the last can find everything in place. With the order
    // C A B and the pairs A-B and B-C, the first pass moves B before C, the second moves A before
    // B, and the third sends nothing.
    for (long pass = 0; pass <= pairs; ++pass) {
        bool sent = false;
        for (long k = 0; k < pairs; ++k) {
            t_object *box = jpatcher_boxfromatom(x->c_patcher, argv + 2 * k);
            if (!box)
                continue;
            t_atom *following = argv + 2 * k + 1;
            // The symbol "nothing" stands for no follower, the form savezorders gives to a box
            // that has none after it.
            t_object *follower = following->a_type == ATOMTYPE_SYM && atom_getsym(following) == _sym_(nothing)
                                     ? nullptr
                                     : jpatcher_boxfromatom(x->c_patcher, following);
            // Skipping a pair already in place is what lets a pass end with nothing sent. Moving
            // one box can break a pair checked earlier, so a single pass is not enough.
            if (jbox_get_nextobject(box) == follower)
                continue;
            object_method(box, gensym("orderbefore"), follower);
            sent = true;
        }
        if (!sent)
            break;
    }
    return 0;
}

t_atom_long msg_stacking(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    // A replayed message belongs to a command that already exists, so it goes straight to the
    // patcher without a new transaction or new records.
    if (replaying(x)) {
        send_patcher(x, s, argc, argv);
        return 0;
    }
    jpatchercontroller_begintransaction_command(&x->c_ob, stacking_command(s));
    if (x->c_current) {
        // The old order must be read before the message below changes it, so all the recording
        // comes ahead of the send.
        jpatchercontroller_savezorders(&x->c_ob, x->c_current->c_undo, argc, argv);
        std::vector<t_atom> monikers = monikers_of(x, argc, argv);
        if (!monikers.empty())
            undoable_command_add_invocation(x->c_current, x->c_current->c_do, MODE_KEEP, new_record(x, s, monikers),
                                            nullptr, nullptr);
        // These two messages also concern the "background" attribute, which the saved order does
        // not hold, so its values are saved as well.
        if (s == gensym("includebg") || s == gensym("excludebg"))
            jpatchercontroller_saveattr(&x->c_ob, 0, argc, argv, gensym("background"));
    }
    send_patcher(x, s, argc, argv);
    return jpatchercontroller_endtransaction(&x->c_ob);
}

} // namespace vyl::editing

t_atom_long jpatchercontroller_moveboxes(t_object *controller, long n, t_atom *boxes, t_symbol *rectname, double dx,
                                         double dy)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 1 || !boxes)
        return -1;
    // Builds the same atoms a "moveboxes" message carries, so calls and messages pass the same
    // checks. Three boxes make six atoms.
    std::vector<t_atom> atoms(3);
    atom_setsym(&atoms[0], rectname);
    atom_setfloat(&atoms[1], dx);
    atom_setfloat(&atoms[2], dy);
    atoms.insert(atoms.end(), boxes, boxes + n);
    return msg_moveboxes(x, gensym("moveboxes"), static_cast<long>(atoms.size()), atoms.data());
}

t_atom_long jpatchercontroller_distribute(t_object *controller, t_symbol *rectname, t_symbol *mode, long n,
                                          t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    // No boxes with a null pointer is accepted, since nothing is read from it.
    if (!x || n < 0 || (n > 0 && !boxes))
        return -1;
    std::vector<t_atom> atoms(2);
    atom_setsym(&atoms[0], rectname);
    atom_setsym(&atoms[1], mode);
    atoms.insert(atoms.end(), boxes, boxes + n);
    // The handler wants five atoms, so with fewer than three boxes nothing is distributed and the
    // answer is still 0.
    msg_distribute(x, gensym("distribute"), static_cast<long>(atoms.size()), atoms.data());
    return 0;
}

long jpatchercontroller_saveboxrects(t_object *controller, t_symbol *rectname, long n, t_atom *boxes)
{
    if (!as_controller(controller))
        return -1;
    jpatchercontroller_begintransaction_localized(controller, gensym("saveboxrects"));
    // The result is held until the transaction is closed, so the caller gets the outcome of the
    // save and not that of the closing.
    long result = jpatchercontroller_dosaveboxrects(controller, nullptr, rectname, n, boxes);
    jpatchercontroller_endtransaction(controller);
    return result;
}

// Call this after the box has changed and while a command is open. The old values come from the
// caller, the new ones are read from the box, and the command is left open for the caller to end.
long jpatchercontroller_finishmoveorsizebox(t_object *controller, t_object *box, t_symbol *rectname,
                                            const t_rect *oldrect, double oldfontsize)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->c_current)
        return -1;
    if (!box || !oldrect)
        return 0;
    // Each record owns its moniker.
    auto rect_record = [&](const t_rect &r) -> t_invocation * {
        t_atom moniker;
        if (!moniker_atom(x, box, &moniker))
            return nullptr;
        // The layout is rectangle name, flag, moniker, then x, y, width and height. The moniker
        // stands before the numbers, unlike in the "setattr" record below, where it comes last.
        std::vector<t_atom> atoms(7);
        atom_setsym(&atoms[0], rectname);
        atom_setlong(&atoms[1], SETBOXRECT_OWNTRANSACTION);
        atoms[2] = moniker;
        atom_setfloat(&atoms[3], r.x);
        atom_setfloat(&atoms[4], r.y);
        atom_setfloat(&atoms[5], r.width);
        atom_setfloat(&atoms[6], r.height);
        return new_record(x, gensym("setboxrect"), atoms);
    };
    auto fontsize_record = [&](double size) -> t_invocation * {
        t_atom moniker;
        if (!moniker_atom(x, box, &moniker))
            return nullptr;
        std::vector<t_atom> atoms(5);
        atom_setsym(&atoms[0], gensym("fontsize"));
        atom_setlong(&atoms[1], -1);
        atom_setlong(&atoms[2], 1);
        atom_setfloat(&atoms[3], size);
        atoms[4] = moniker;
        return new_record(x, gensym("setattr"), atoms);
    };
    t_undoable_command *c = x->c_current;
    // Undo runs the newest record first, so the old rectangle is added before the old font size
    // and is put back after it. The other list is filled the opposite way, font size first. Either
    // way the rectangle has the last word over any resizing that a font change causes.
    undoable_command_add_invocation(c, c->c_undo, MODE_KEEP, rect_record(*oldrect), nullptr, nullptr);
    const double fontsize = jbox_get_fontsize(box);
    // An old size of zero or less means that there is none to record. Going from 12 to 14 records
    // 12 for undo and 14 for redo; an unchanged size records nothing.
    if (oldfontsize > 0 && fontsize != oldfontsize) {
        undoable_command_add_invocation(c, c->c_undo, MODE_KEEP, fontsize_record(oldfontsize), nullptr, nullptr);
        undoable_command_add_invocation(c, c->c_do, MODE_KEEP, fontsize_record(fontsize), nullptr, nullptr);
    }
    undoable_command_add_invocation(c, c->c_do, MODE_KEEP, rect_record(rect_of(box, rectname)), nullptr, nullptr);
    return 0;
}

void jpatchercontroller_dofixwidth(t_object *box, t_object *view)
{
    // A box that does not answer "bfixwidth" is left as it is.
    if (!box || !zgetfn(box, gensym("bfixwidth")))
        return;
    t_atom which;
    if (view)
        atom_setobj(&which, view);
    else
        atom_setsym(&which, _sym_(patching_rect));
    object_method_typed(box, gensym("bfixwidth"), 1, &which, nullptr);
    // Without a view, a box that is also in the presentation is fitted a second time for that
    // rectangle. With a view, the single call above is all.
    if (!view && jbox_get_presentation(box)) {
        atom_setsym(&which, _sym_(presentation_rect));
        object_method_typed(box, gensym("bfixwidth"), 1, &which, nullptr);
    }
}

// The caller picks the list and must call this before the order changes, because the followers are
// read from the boxes as they stand now.
long jpatchercontroller_savezorders(t_object *controller, t_linklist *list, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || !x->c_current || !list)
        return -1;
    // For the order A B C, saving A and C gives A, B, C, nothing: two pairs that msg_setzorder can
    // replay. Boxes are written by id, so the record holds no box pointers.
    std::vector<t_atom> pairs;
    for (const Named &named : resolve_all(x, n, boxes)) {
        t_atom id, follower;
        atom_setsym(&id, jbox_get_id(named.box));
        t_object *next = jbox_get_nextobject(named.box);
        atom_setsym(&follower, next ? jbox_get_id(next) : _sym_(nothing));
        pairs.push_back(id);
        pairs.push_back(follower);
    }
    t_invocation *record = new_record(x, gensym("setzorder"), pairs);
    if (!record)
        return -1;
    undoable_command_add_invocation(x->c_current, list, MODE_KEEP, record, nullptr, nullptr);
    return 0;
}
