/*
 * The patcher controller's edits of existing and dragged cords: finishing
 * a cord dropped on an inlet, connecting two boxes, laying cords out,
 * moving and removing their bend points, and moving boxes so that the
 * cords among them run straight down.  Bend points are recorded as the
 * cords' "midpoints" attribute, the whole list at once.
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"
#include "vyl/outlet.h"

namespace {

using namespace vyl::editing;

enum { MODE_KEEP = 4, SETBOXRECT_OWNTRANSACTION = 1 };

t_symbol *sym_midpoints()
{
    static t_symbol *const s = gensym("midpoints");
    return s;
}

// The atom's object is first resolved by the patcher, then its class is checked, so a box in a
// list of cords gives null like an atom that holds no object. Callers skip or refuse on null.
t_object *cord_of(t_jpatchercontroller *x, t_atom *a)
{
    if (!a || a->a_type != ATOMTYPE_OBJ)
        return nullptr;
    t_object *cord = jpatcher_objectformoniker(x->c_patcher, static_cast<t_object *>(atom_getobj(a)));
    return cord && object_classname(cord) == gensym("jpatchline") ? cord : nullptr;
}

/* A new cord recorded both ways: made again on redo, removed on undo. */
void record_new_cord(t_jpatchercontroller *x, t_object *cord)
{
    // Needs an open transaction: c_current is used unchecked, and both callers test it first. The
    // cord must already be connected, because its present state is what the redo side saves.
    t_atom a;
    atom_setobj(&a, cord);
    jpatchercontroller_savelines(&x->c_ob, x->c_current->c_do, 1, &a);
    undoable_command_add_invocation(x->c_current, x->c_current->c_undo, MODE_KEEP,
                                    jpatchercontroller_create_removelines_invocation(&x->c_ob, 1, &a), nullptr,
                                    nullptr);
}

/* Each resolving cord gets the message with the atoms. */
void send_cords(t_jpatchercontroller *x, long n, t_atom *cords, t_symbol *message, long argc, t_atom *argv)
{
    // Atoms that do not resolve to a cord are passed over without an error, and the cords' answers
    // are dropped.
    for (long k = 0; k < n; ++k)
        if (t_object *cord = cord_of(x, cords + k))
            object_method_typed(cord, message, argc, argv, nullptr);
}

/* "alignlines" and "route": the bend points before and after the layout. */
t_atom_long lay_out(t_jpatchercontroller *x, t_symbol *command, t_symbol *message, long argc, t_atom *argv)
{
    // During a replay the layout still runs but records nothing, as the command being replayed
    // already holds the bend points. Otherwise the two saves must stand on either side of the
    // message: 0 keeps the list from before, 1 the list from after.
    const bool record = !replaying(x);
    if (record) {
        jpatchercontroller_begintransaction_command(&x->c_ob, command);
        jpatchercontroller_saveattr(&x->c_ob, 0, argc, argv, sym_midpoints());
    }
    send_cords(x, argc, argv, message, 0, nullptr);
    if (record) {
        jpatchercontroller_saveattr(&x->c_ob, 1, argc, argv, sym_midpoints());
        jpatchercontroller_endtransaction(&x->c_ob);
    }
    return 0;
}

// The x of the middle of an inlet or outlet in patching coordinates. A box at 100 with an outlet
// placed at 20 and 8 wide gives 100 + 20 + 4 = 124.
double io_centre(t_object *box, long index, long isoutlet)
{
    t_rect placed{}, r{};
    jbox_getrect(reinterpret_cast<t_jbox *>(box), _sym_(patching_rect), &r);
    jbox_ioplacement(reinterpret_cast<t_jbox *>(box), nullptr, index, &placed, nullptr, isoutlet);
    return r.x + placed.x + placed.width * 0.5;
}

// Only x changes, so the vertical order of the boxes is kept. The move goes through the controller
// and not straight to the box, which makes it an edit.
void shift_box(t_jpatchercontroller *x, t_object *box, double dx)
{
    t_rect r{};
    jbox_getrect(reinterpret_cast<t_jbox *>(box), _sym_(patching_rect), &r);
    r.x += dx;
    t_atom a;
    atom_setobj(&a, box);
    jpatchercontroller_setboxrect(&x->c_ob, SETBOXRECT_OWNTRANSACTION, &a, _sym_(patching_rect), &r);
}

/* A cord into inlet 0 moves its destination under the outlet; a cord from
   outlet 0 into another inlet moves its source over the inlet.  A box that
   stayed put as one cord's fixed end is not moved by a later cord. */
void line_up_cord(t_jpatchercontroller *x, t_object *cord, bool &opened)
{
    // A cord with neither end at index 0, such as outlet 1 to inlet 2, is left as it is.
    const long outlet = jpatchline_get_outletnum(cord), inlet = jpatchline_get_inletnum(cord);
    t_object *a = jpatchline_get_box1(cord), *z = jpatchline_get_box2(cord);
    if ((inlet != 0 && outlet != 0) || !a || !z)
        return;
    // The transaction opens at the first cord that qualifies, so a call that finds none leaves no
    // edit behind. The caller closes it when opened has become true.
    if (!opened) {
        jpatchercontroller_begintransaction_command(&x->c_ob, gensym("lineupconnections"));
        opened = true;
    }
    // The distance from inlet to outlet, positive when the outlet lies further right. With the
    // outlet at 130 and the inlet at 100 it is 30: a destination moves by 30, or a source by -30,
    // and either way the two centres meet.
    const double d = io_centre(a, outlet, 1) - io_centre(z, inlet, 0);
    // When both ends are at index 0 the inlet decides: the source stays and the destination moves.
    t_object *fixed = inlet != 0 ? z : a, *moved = inlet != 0 ? a : z;
    if (jpatcher_box_checktemp(x->c_patcher, moved))
        return;
    // Only the fixed box is marked. The moved one stays free, so a later cord may move it again or
    // take it as its own fixed end; this lets a chain a to b to c line up, with b following a and
    // then c following b.
    jpatcher_box_settemp(x->c_patcher, fixed, 1);
    shift_box(x, moved, inlet != 0 ? -d : d);
}

} // namespace

namespace vyl::editing {

// Null boxes and outlets that do not exist are ignored, so callers can pass what the cord reports
// without a check.
void notify_source_outlet(t_object *box, long outlet)
{
    if (!box)
        return;
    if (void *o = jbox_getoutlet(reinterpret_cast<t_jbox *>(box), outlet))
        outlet_notify(static_cast<t_outlet *>(o));
}

t_atom_long msg_completeconnection(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || !argv || argv[0].a_type != ATOMTYPE_OBJ || argv[1].a_type != ATOMTYPE_OBJ ||
        argv[2].a_type != ATOMTYPE_LONG)
        return -1;
    auto *cord = static_cast<t_object *>(atom_getobj(argv));
    const bool record = !replaying(x);
    if (record)
        jpatchercontroller_begintransaction_localized(&x->c_ob, gensym("connect"));
    // The preset -1 makes a cord that sets no answer count as a refusal; 0 alone means the
    // connection was made.
    t_atom result;
    atom_setlong(&result, -1);
    object_method_typed(cord, gensym("completeconnection"), 2, argv + 1, &result);
    const t_atom_long answer = atom_getlong(&result);
    if (answer == 0) {
        // Recording waits for success, since a refused cord has nothing to make again or remove.
        // The source outlet is notified during a replay too, because the connection is just as new
        // to it then.
        if (record && x->c_current)
            record_new_cord(x, cord);
        notify_source_outlet(jpatchline_get_box1(cord), jpatchline_get_outletnum(cord));
    }
    // The transaction is closed after a refusal as well, so that each begin has its end.
    if (record)
        jpatchercontroller_endtransaction(&x->c_ob);
    return answer;
}

t_atom_long msg_alignlines(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    return lay_out(x, gensym("lineup"), gensym("lineup"), argc, argv);
}

t_atom_long msg_route(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    return lay_out(x, gensym("route"), gensym("route"), argc, argv);
}

} // namespace vyl::editing

// Packs its arguments as the message would and calls the handler directly, so both ways in share
// the same recording and notification.
t_atom_long jpatchercontroller_completeconnection(t_object *controller, t_object *cord, t_object *box, long inlet)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    t_atom atoms[3];
    atom_setobj(atoms, cord);
    atom_setobj(atoms + 1, box);
    atom_setlong(atoms + 2, inlet);
    return msg_completeconnection(x, gensym("completeconnection"), 3, atoms);
}

t_atom_long jpatchercontroller_connectobjects(t_object *controller, t_object *box1, long outlet, t_object *box2,
                                              long inlet, t_symbol *name)
{
    t_jpatchercontroller *x = as_controller(controller);
    // A cord already joining the same outlet and inlet is left alone, so no duplicate is made. The
    // answer is 0 in every case, and a caller that must know whether a cord exists has to look it
    // up.
    if (!x || !box1 || !box2 || jpatcher_getpatchline(x->c_patcher, box1, outlet, box2, inlet))
        return 0;
    jpatcher_connectobj(x->c_patcher, box1, outlet, box2, inlet, 1, nullptr, 0);
    // The cord is looked up again after connecting, both to learn whether it was made and to have
    // it for recording. The transaction opens only after that, so a failed connection leaves no
    // empty edit.
    t_object *cord = jpatcher_getpatchline(x->c_patcher, box1, outlet, box2, inlet);
    if (replaying(x) || !cord)
        return 0;
    jpatchercontroller_begintransaction_localized(controller, name ? name : gensym("insertobject"));
    if (x->c_current)
        record_new_cord(x, cord);
    jpatchercontroller_endtransaction(controller);
    return 0;
}

// Any nonzero which saves the list from after a change and 0 the one from before. Each call opens
// and closes a transaction of its own.
long jpatchercontroller_savelinemidpoints(t_object *controller, long which, long n, t_atom *cords)
{
    if (!as_controller(controller))
        return -1;
    jpatchercontroller_begintransaction_localized(controller, gensym("movelines"));
    long result = jpatchercontroller_saveattr(controller, which ? 1 : 0, n, cords, sym_midpoints());
    jpatchercontroller_endtransaction(controller);
    return result;
}

t_atom_long jpatchercontroller_movelines(t_object *controller, long save, long n, t_atom *cords, double dx, double dy)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x)
        return -1;
    // save governs only the list from before the move; the list from after is recorded on each
    // call outside a replay. A caller passing 0 must have saved the earlier points itself if undo
    // is to bring them back.
    if (save && !replaying(x))
        jpatchercontroller_savelinemidpoints(controller, 0, n, cords);
    // The offset is relative and goes to all the cords alike, so calling twice moves them twice.
    t_atom offset[2];
    atom_setfloat(offset, dx);
    atom_setfloat(offset + 1, dy);
    send_cords(x, n, cords, gensym("offsetmidpoints"), 2, offset);
    return replaying(x) ? 0 : jpatchercontroller_savelinemidpoints(controller, 1, n, cords);
}

// The controller is c here because x is a coordinate. The result has two meanings: during a replay
// it is the cord's own answer, otherwise the result of recording the new bend points.
t_atom_long jpatchercontroller_movesegment(t_object *controller, t_object *cord, long save, long segment, double x,
                                           double y)
{
    t_jpatchercontroller *c = as_controller(controller);
    if (!c || !cord)
        return -1;
    t_atom target;
    atom_setobj(&target, cord);
    if (save && !replaying(c))
        jpatchercontroller_savelinemidpoints(controller, 0, 1, &target);
    t_atom args[3], result;
    atom_setlong(args, segment);
    atom_setfloat(args + 1, x);
    atom_setfloat(args + 2, y);
    atom_setlong(&result, 0);
    object_method_typed(cord, gensym("movesegment"), 3, args, &result);
    return replaying(c) ? atom_getlong(&result) : jpatchercontroller_savelinemidpoints(controller, 1, 1, &target);
}

t_atom_long jpatchercontroller_removesegment(t_object *controller, t_object *cord, long segment)
{
    t_jpatchercontroller *x = as_controller(controller);
    t_atom target;
    atom_setobj(&target, cord);
    // The order of the tests matters: cord_of reads the patcher from the controller, so a null
    // controller must be ruled out first.
    if (!x || !cord_of(x, &target))
        return -1;
    t_atom number;
    atom_setlong(&number, segment);
    const bool record = !replaying(x);
    // Both lists go into one transaction, unlike in jpatchercontroller_movesegment, so a single
    // undo puts the removed segment back.
    if (record) {
        jpatchercontroller_begintransaction_localized(controller, gensym("removesegment"));
        jpatchercontroller_saveattr(controller, 0, 1, &target, sym_midpoints());
    }
    object_method_typed(cord, gensym("removesegment"), 1, &number, nullptr);
    if (record) {
        jpatchercontroller_saveattr(controller, 1, 1, &target, sym_midpoints());
        jpatchercontroller_endtransaction(controller);
    }
    return 0;
}

t_atom_long jpatchercontroller_alignconnections_imp(t_object *controller, t_object *, long n, t_atom *boxes)
{
    t_jpatchercontroller *x = as_controller(controller);
    if (!x || n < 1 || !boxes)
        return -1;
    // Atoms that do not resolve to a box are dropped, so the list may be shorter than n, or empty.
    std::vector<t_object *> found;
    for (long k = 0; k < n; ++k)
        if (t_object *box = jpatcher_boxfromatom(x->c_patcher, boxes + k))
            found.push_back(box);
    // The patcher's temp marks are shared, so the present ones are put aside and line_up_cord
    // starts with none set. The pop at the end must always be reached, which is why nothing
    // returns in between.
    jpatcher_box_pushtemp(x->c_patcher);
    jpatcher_box_cleartemp(x->c_patcher);
    long count = 0;
    t_atom *cords = nullptr;
    const t_kernel_err err =
        jpatcher_getfullyconnectedlines(x->c_patcher, static_cast<long>(found.size()), found.data(), &count, &cords);
    bool opened = false;
    // The error is tested in the loop condition and not by an early return: a failed query moves
    // nothing, yet the cords are freed and the marks restored. Cords are handled in the order
    // given, and that order decides which boxes become fixed first.
    for (long k = 0; err == KERNEL_ERR_NONE && k < count; ++k)
        line_up_cord(x, static_cast<t_object *>(atom_getobj(cords + k)), opened);
    sysmem_freeptr(cords);
    // Closes the one transaction that line_up_cord may have opened, so all the moves of this call
    // stand inside it.
    if (opened)
        jpatchercontroller_endtransaction(controller);
    jpatcher_box_poptemp(x->c_patcher);
    return err;
}
