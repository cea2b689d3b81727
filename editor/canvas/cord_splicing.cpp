/*
 * Splicing a box into a cord and pulling it out of its chain.  A single
 * unconnected box Shift-dragged over a cord is offered to it; the release
 * puts two cords through the box in the old cord's colour, the mid-points
 * before the hit segment staying upstream.  Pulling a box out joins each
 * source straight to each destination.  The new cords are made before the
 * old ones go, so a refused connection never loses a link.
 */
#include "cord_splicing.h"

#include <algorithm>
#include <vector>

#include "vyl/attr_geometry.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/patcherview.h"
#include "vyl/jstyle.h"

namespace vyl::editor {

namespace {

/* A cord's ends and the formatting a replacement inherits. */
struct Cord {
    t_object *line = nullptr;
    t_object *source = nullptr;
    long outlet = 0;
    t_object *destination = nullptr;
    long inlet = 0;
    bool hasColour = false;
    t_jrgba colour{};
    // Read along with the colour and handed back with it in format_cord, so the replacement gets
    // both the value and its inherited flag.
    long inherited = 0;
    std::vector<double> midpoints; // x, y of each in turn
};

// Copies everything a replacement needs out of the cord, so the result's colour and mid-points can
// still be used after the cord itself has been removed. Only the object pointers in it refer to
// live objects.
Cord read_cord(t_object *line)
{
    Cord c;
    c.line = line;
    c.source = jpatchline_get_box1(line);
    c.outlet = jpatchline_get_outletnum(line);
    c.destination = jpatchline_get_box2(line);
    c.inlet = jpatchline_get_inletnum(line);
    static t_symbol *const colour = gensym("patchlinecolor");
    c.hasColour = object_attr_getcolor(line, colour, &c.colour) == KERNEL_ERR_NONE;
    c.inherited = object_attr_getinherited(line, colour);
    const long n = jpatchline_get_nummidpoints(line);
    if (n > 0) {
        std::vector<t_pt> points(static_cast<size_t>(n));
        const long got = jpatchline_get_midpoints(line, points.data(), n);
        // Bounded by both the count asked for and the count returned, so neither a short nor a
        // long answer reads outside the buffer.
        for (long k = 0; k < got && k < n; ++k) {
            c.midpoints.push_back(points[static_cast<size_t>(k)].x);
            c.midpoints.push_back(points[static_cast<size_t>(k)].y);
        }
    }
    return c;
}

// Reads the cords on one side of the box into copies: those ending at its inlets when incoming,
// those leaving its outlets otherwise. An error gives an empty list, which callers can't tell from
// a box with no cords.
std::vector<Cord> cords_of(t_object *patcher, t_object *box, bool incoming)
{
    long n = 0;
    t_atom *atoms = nullptr;
    std::vector<Cord> out;
    const t_kernel_err err = incoming ? jpatcher_getinletlines(patcher, 1, &box, &n, &atoms)
                                      : jpatcher_getoutletlines(patcher, 1, &box, &n, &atoms);
    if (err == KERNEL_ERR_NONE)
        for (long k = 0; k < n; ++k)
            out.push_back(read_cord(static_cast<t_object *>(atom_getobj(atoms + k))));
    // The atom array is this function's to free, and by now each cord has been read into its own
    // copy.
    sysmem_freeptr(atoms);
    return out;
}

t_atom object_atom(t_object *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

void remove_cord(t_object *controller, t_object *line)
{
    t_atom a = object_atom(line);
    jpatchercontroller_removelines(controller, 1, &a);
}

/* A link made (or found already there); made tells whether it is new. */
struct Link {
    t_object *line = nullptr;
    bool made = false;
};

// Looks for an existing cord first, so a link the patch already holds is returned with made false
// and is neither reformatted by extractBox nor removed by undo_links. A null line means the
// connection was refused.
Link connect(t_object *patcher, t_object *controller, t_object *source, long outlet, t_object *destination, long inlet)
{
    Link link;
    link.line = jpatcher_getpatchline(patcher, source, outlet, destination, inlet);
    if (link.line)
        return link;
    jpatchercontroller_connectobjects(controller, source, outlet, destination, inlet, nullptr);
    // The controller call's own result isn't used; finding the cord afterwards is the test of
    // success.
    link.line = jpatcher_getpatchline(patcher, source, outlet, destination, inlet);
    link.made = link.line != nullptr;
    return link;
}

// Gives a cord the colour of another and the mid-points passed in. The count is of numbers, not
// points: two mid-points are 4 values, x and y in turn. A count of 0 sets the colour alone and
// leaves the cord's mid-points untouched.
void format_cord(t_object *controller, t_object *line, const Cord &like, const double *points, size_t count)
{
    t_atom a = object_atom(line);
    if (like.hasColour)
        jpatchercontroller_setcolorattr(controller, 1, &a, gensym("patchlinecolor"), like.inherited, &like.colour);
    if (count == 0)
        return;
    std::vector<t_atom> values(count);
    for (size_t k = 0; k < count; ++k)
        atom_setfloat(&values[k], points[k]);
    jpatchercontroller_setattr(controller, 1, &a, gensym("midpoints"), 0, static_cast<long>(count), values.data());
}

// Takes back only the links this operation created. A refused or never attempted link has made
// false, so callers may pass it in without checking.
void undo_links(t_object *controller, const std::vector<Link> &links)
{
    for (const Link &l : links)
        if (l.made)
            remove_cord(controller, l.line);
}

t_jbox *as_jbox(t_object *box)
{
    return reinterpret_cast<t_jbox *>(box);
}

bool has_inlet_and_outlet(t_object *box)
{
    return jbox_numinlets(as_jbox(box)) > 0 && jbox_numoutlets(as_jbox(box)) > 0;
}

} // namespace

bool canBoxBeExtracted(t_object *patcher, t_object *box)
{
    if (!patcher || !box || !has_inlet_and_outlet(box))
        return false;
    std::vector<Cord> in = cords_of(patcher, box, true), out = cords_of(patcher, box, false);
    if (in.empty() || out.empty())
        return false;
    for (const Cord &c : in)
        if (c.inlet != 0)
            return false;
    for (const Cord &c : out)
        if (c.outlet != 0)
            return false;
    // Extraction joins each source to each destination, so each pair has to be allowed: 2 incoming
    // and 3 outgoing cords mean 6 checks. The destination box is the first argument and the source
    // box the second.
    for (const Cord &a : in)
        for (const Cord &b : out)
            if (!jbox_outletcanconnecttoinlet(as_jbox(b.destination), as_jbox(a.source), a.outlet, b.inlet))
                return false;
    return true;
}

// Expects a box that canBoxBeExtracted has accepted, as nothing is checked again here. With 2
// incoming and 3 outgoing cords it asks for 6 links, and the box's 5 old cords go only once all 6
// exist.
bool extractBox(t_object *patcher, t_object *box)
{
    t_object *controller = jpatcher_get_controller(patcher);
    std::vector<Cord> in = cords_of(patcher, box, true), out = cords_of(patcher, box, false);
    std::vector<Link> links;
    for (const Cord &a : in)
        for (const Cord &b : out) {
            Link l = connect(patcher, controller, a.source, a.outlet, b.destination, b.inlet);
            if (!l.line) {
                undo_links(controller, links);
                return false;
            }
            links.push_back(l);
            if (!l.made)
                continue;
            // The joined cord follows the old path: the incoming cord's mid-points, then the
            // outgoing cord's. One at (10, 20) and one at (30, 40) become 10, 20, 30, 40. The
            // colour comes from the incoming cord.
            std::vector<double> points = a.midpoints;
            points.insert(points.end(), b.midpoints.begin(), b.midpoints.end());
            format_cord(controller, l.line, a, points.data(), points.size());
        }
    for (const Cord &a : in)
        remove_cord(controller, a.line);
    for (const Cord &b : out)
        remove_cord(controller, b.line);
    return true;
}

// The hit test writes segment before the connection checks run, so its value means something only
// when a cord is returned.
t_object *cordToSpliceInto(t_object *patcher, t_object *view, t_object *box, long &segment)
{
    long in = 0, out = 0;
    if (!has_inlet_and_outlet(box) || jpatcher_getboxconnectioncounts(patcher, box, &in, &out) != KERNEL_ERR_NONE ||
        in != 0 || out != 0)
        return nullptr;
    t_rect rect{}, inlet{};
    jbox_get_rect_for_view(box, view, &rect);
    if (jbox_ioplacement(as_jbox(box), view, 0, &inlet, nullptr, 0) != KERNEL_ERR_NONE)
        return nullptr;
    t_object *line = nullptr;
    // The hit point is the centre of inlet 0, whose rectangle is relative to the box. A box at x
    // 100 with an inlet at 4 that is 10 wide tests x = 109.
    const double px = rect.x + inlet.x + inlet.width / 2, py = rect.y + inlet.y + inlet.height / 2;
    if (jpatcher_hittest_line(patcher, view, &line, &segment, px, py) != KERNEL_ERR_NONE || !line)
        return nullptr;
    const Cord c = read_cord(line);
    // Both halves must be possible: the cord's source into inlet 0, and outlet 0 into the cord's
    // destination.
    if (!jbox_outletcanconnecttoinlet(as_jbox(box), as_jbox(c.source), c.outlet, 0) ||
        !jbox_outletcanconnecttoinlet(as_jbox(c.destination), as_jbox(box), 0, c.inlet))
        return nullptr;
    return line;
}

// Makes both new cords before removing the old one; if either is refused, whichever was made is
// taken out again and the old cord has not been touched.
bool spliceIntoCord(t_object *patcher, t_object *box, t_object *line, long segment)
{
    const Cord c = read_cord(line);
    t_object *controller = jpatcher_get_controller(patcher);
    Link up = connect(patcher, controller, c.source, c.outlet, box, 0);
    Link down = up.line ? connect(patcher, controller, box, 0, c.destination, c.inlet) : Link{};
    if (!up.line || !down.line) {
        undo_links(controller, {up, down});
        return false;
    }
    remove_cord(controller, c.line);
    // Each mid-point is two numbers, so the split falls at twice the segment. With 3 mid-points
    // and segment 1, before is 2: one point goes upstream and two go downstream. A negative
    // segment counts as 0, and one past the end sends all the points upstream.
    const size_t before = std::min(2 * static_cast<size_t>(segment < 0 ? 0 : segment), c.midpoints.size());
    format_cord(controller, up.line, c, c.midpoints.data(), before);
    format_cord(controller, down.line, c, c.midpoints.data() + before, c.midpoints.size() - before);
    return true;
}

} // namespace vyl::editor
