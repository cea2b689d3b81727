/*
 * The chooser's preview of its entries through a player connected to its
 * preview outlet (linking, playing, following the player's state, the
 * play control drawn in each row) and the drag object of a row, which
 * names the file.
 */
#include <cmath>

#include "chooser_internal.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_path.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/proxy.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::inspector::chooser {

namespace {

// The wait between two looks at a playing movie, about 30 a second.
constexpr double k_frame_ms = 33.333;
// The index of the preview outlet; chooser_patchlineupdate ignores cords that leave from another
// one.
constexpr long k_preview_outlet = 4;

// Set by chooserdrag_initclass, which has to run before chooserdrag_new allocates from it.
t_class *s_drag = nullptr;

// Stands for one row while it is dragged. It keeps the row's index rather than its text, so the
// name is looked up when asked for, and it refers to the chooser without owning it.
struct ChooserDrag {
    t_object ob;
    long index;
    Chooser *chooser;
    t_symbol *dragrole;
};

t_symbol *controller()
{
    return gensym("__controller__");
}

// The kind decides how a player is driven: only kind 1 is followed by the clock, and kind 3 loads
// with "open" where the others take "read".
long kind_of(t_symbol *classname)
{
    if (classname == gensym("qiv.movie") || classname == gensym("qiv.movie~"))
        return 1;
    if (classname == gensym("movie") || classname == gensym("imovie"))
        return 2;
    return 3;
}

// The classes that are asked for a link when a cord reaches them. Of these, "sfplay~" is the one
// that kind_of counts as 3.
bool is_player_class(t_symbol *classname)
{
    for (const char *name : {"sfplay~", "movie", "imovie", "qiv.movie", "qiv.movie~"})
        if (classname == gensym(name))
            return true;
    return false;
}

void redraw_column(Chooser *x)
{
    ask_redraw(x);
}

void send_plain(t_object *player, const char *message)
{
    object_method_typed(player, gensym(message), 0, nullptr, nullptr);
}

// Starts the row's entry or stops the one playing. Both end in "toggleplay", so a call with start
// false is meant for a player that is running.
void chooser_doplay(Chooser *x, long index, bool start)
{
    if (!x->player)
        return;
    if (start)
        x->previewed = index;
    x->playing = start;
    const long count = item_count(x);
    // An index without an item forgets the previewed row and sends the player nothing.
    if (index < 0 || index >= count) {
        x->previewed = -1;
        x->playing = false;
        return;
    }
    if (start) {
        x->position = 0;
        t_atom name, zero;
        atom_setsym(&name, gensym(item_at(x, index).c_str()));
        // Loading comes first, then looping is turned off, and the toggle that starts playback
        // comes last, so that it acts on the new entry.
        object_method_typed(x->player, x->loadmessage, 1, &name, nullptr);
        atom_setlong(&zero, 0);
        object_method_typed(x->player, gensym("loop"), 1, &zero, nullptr);
    }
    send_plain(x->player, "toggleplay");
    redraw_column(x);
}

// Lets go of the player but leaves previewed as it was. With forcord false the clock and qelem are
// not touched; a preview_queue that still runs then finds no player and does nothing.
void unlink_player(Chooser *x, bool forcord)
{
    if (!x->player)
        return;
    if (forcord) {
        clock_unset(x->clock);
        qelem_unset(x->qelem);
    }
    object_detach_byptr(x, x->player);
    x->player = nullptr;
    x->position = 0;
    x->playing = false;
}

/* Asks the player where it is; answers whether anything changed. */
void follow_player(Chooser *x)
{
    if (!x->player)
        return;
    t_atom_long playing = 0;
    double position = 0, unused = 0;
    // The player writes its state through these pointers; the zeros set above stand for stopped at
    // the start.
    object_method(x->player, gensym("getplaystate"), &playing, &position, &unused);
    bool changed = false;
    if ((playing != 0) != x->playing) {
        x->playing = playing != 0;
        changed = true;
        // The clock is switched only when the state changes, so repeated updates during playback
        // do not keep putting off the next tick.
        if (x->playerkind == 1) {
            if (x->playing)
                clock_fdelay(x->clock, k_frame_ms);
            else
                clock_unset(x->clock);
        }
        if (!x->playing)
            qelem_unset(x->qelem);
    }
    if (position != x->position) {
        x->position = position;
        changed = true;
    }
    if (changed)
        redraw_column(x);
}

// Runs from the clock and leaves the asking to preview_queue through the qelem. It arms itself
// again, at the frame rate while playing and every 200 ms otherwise, until clock_unset ends it.
void preview_tick(Chooser *x)
{
    qelem_set(x->qelem);
    clock_fdelay(x->clock, x->playing ? k_frame_ms : 200);
}

void preview_queue(Chooser *x)
{
    // The state is read first, so a player that has just stopped gets no "bang" below. One whose
    // "automatic" attribute is on gets none either.
    follow_player(x);
    if (x->player && x->playing && !object_attr_getlong(x->player, gensym("automatic")))
        send_plain(x->player, "bang");
}

// ---- Messages ----

void chooser_play(Chooser *x, t_atom_long index)
{
    chooser_doplay(x, long(index), true);
}

void chooser_stop(Chooser *x)
{
    // The test matters because the stop is sent as "toggleplay", which would start a player that
    // stands still.
    if (x->playing && x->previewed >= 0)
        chooser_doplay(x, x->previewed, false);
}

void chooser_progress(Chooser *x, double position)
{
    x->position = position;
    redraw_column(x);
}

void chooser_link(Chooser *x, t_object *player)
{
    // Linking the same player again changes nothing, so its playing state and position are kept.
    if (!player || player == x->player)
        return;
    unlink_player(x, true);
    t_symbol *classname = object_classname(player);
    x->player = player;
    x->playerkind = kind_of(classname);
    x->loadmessage = gensym(x->playerkind == 3 ? "open" : "read");
    t_symbol *space = nullptr, *name = nullptr;
    // A player that has no registered name yet gets a unique one before the chooser attaches to it
    // for its notifications.
    if (object_findregisteredbyptr(&space, &name, player) != KERNEL_ERR_NONE)
        object_register(gensym("box"), symbol_unique(), player);
    object_attach_byptr(x, player);
}

/* The player answers "__controller__" by sending "link" to whatever the
   name is bound to: the chooser is bound for that exchange alone, and
   what the name named before is bound again after. */
void chooser_patchlineupdate(Chooser *x, t_object *, long kind, t_object *source, long outlet, t_object *destination,
                             long)
{
    if (source != &x->box.b_ob || outlet != k_preview_outlet || !destination)
        return;
    if (kind == 0) {
        // Kind 0 is a cord being removed; only the cord to the linked player ends the link.
        if (destination == x->player)
            unlink_player(x, true);
        return;
    }
    if (kind != 1 || !is_player_class(object_classname(destination)))
        return;
    t_symbol *name = controller();
    t_object *before = name->s_thing;
    name->s_thing = &x->box.b_ob;
    object_method_typed(destination, name, 0, nullptr, nullptr);
    name->s_thing = before;
    // The "link" has come back during the call above if it came at all, so x->player tells whether
    // this player took part. One of kind 1 is then asked for its state through preview_queue.
    if (x->playerkind == 1 && x->player == destination)
        qelem_set(x->qelem);
}

// ---- The drag object ----

void chooserdrag_dropaction(ChooserDrag *)
{
}

void chooserdrag_getname(ChooserDrag *d, t_symbol **name)
{
    const std::string item = item_at(d->chooser, d->index);
    *name = item.empty() ? gensym("")
                         : gensym((d->chooser->prefixpath ? item_fullpath(d->chooser, item) : item).c_str());
}

// Allocates the object only; chooser_getrowobject fills in index, chooser and dragrole.
void *chooserdrag_new()
{
    return object_alloc(s_drag);
}

// ---- Drawing ----

void triangle(t_jgraphics *g, double sx, double sy, double sw, double sh)
{
    // Builds the path without filling it, which is left to preview_paint. The left edge is set in
    // by a tenth of the width and the tip lies halfway down the right side.
    jgraphics_move_to(g, sx + 0.1 * sw, sy);
    jgraphics_line_to(g, sx + sw, sy + sh / 2);
    jgraphics_line_to(g, sx + 0.1 * sw, sy + sh);
    jgraphics_close_path(g);
}

// Strokes with the current colour and line width, so both have to be set before the call.
void ring(t_jgraphics *g, double cx, double cy, double radius, double from, double to)
{
    jgraphics_arc(g, cx, cy, radius, from, to);
    jgraphics_stroke(g);
}

} // namespace

void preview_init(Chooser *x)
{
    x->clock = clock_new(x, as_method(preview_tick));
    x->qelem = qelem_new(x, as_method(preview_queue));
}

void preview_free(Chooser *x)
{
    // The unlinking has to come first, as it still uses the clock and the qelem that are freed
    // below.
    unlink_player(x, true);
    if (x->clock)
        object_free(x->clock);
    if (x->qelem)
        qelem_free(x->qelem);
}

// Answers true only for a "free" or "update" from the linked player, so the caller can tell which
// notifications are left to handle.
bool preview_notify(Chooser *x, t_symbol *message, void *sender)
{
    if (!x->player || sender != x->player)
        return false;
    if (message == gensym("free")) {
        unlink_player(x, false);
        redraw_column(x);
        return true;
    }
    if (message == gensym("update")) {
        follow_player(x);
        return true;
    }
    return false;
}

void preview_click(Chooser *x, long row, double px, double py)
{
    const double h = x->rowheight;
    // The clickable square lies inside the ring that preview_paint draws. With a row height of 20
    // and a margin of 4 it runs from 8 to 20 across and from 4 to 16 down, around the ring's
    // centre at 14, 10.
    const double left = double(x->effectivemargin) + 0.2 * h, top = 0.2 * h, side = 0.6 * h;
    if (!x->preview || !x->player || px < left || px > left + side || py < top || py > top + side)
        return;
    const long index = row - 1;
    // Another row that is playing is stopped first, because the start below ends in a toggle and
    // counts on a player at rest.
    if (x->previewed >= 0 && x->previewed != index && x->playing)
        chooser_doplay(x, x->previewed, false);
    // Within an entry already under way, the toggle pauses or resumes it where it is;
    // chooser_doplay would load it again and go back to 0. The playing flag follows when the
    // player reports.
    if (x->previewed == index && x->position != 0) {
        send_plain(x->player, "toggleplay");
        redraw_column(x);
        return;
    }
    chooser_doplay(x, index, !(x->playing && x->previewed == index));
}

double preview_paint(Chooser *x, t_jgraphics *g, long index, double h, const t_jrgba &text)
{
    const double m = double(x->effectivemargin), q = 0.35 * h;
    // With h 20 and margin 4, q is 7 and the symbol fills a 6 by 6 square at 11, 7; the ring has
    // radius 8, and the control takes a width of 24.
    const double sx = m + q, sy = q, sw = h - 2 * q, sh = h - 2 * q;
    t_jrgba source = text;
    if (!x->player)
        source.alpha = 0.5;
    // The player is tested too, since previewed keeps its row after an unlink.
    const bool previewed = index == x->previewed && x->player;
    jgraphics_set_source_jrgba(g, &source);
    if (!(previewed && x->playing))
        triangle(g, sx, sy, sw, sh);
    else {
        // The pause sign is two bars of 0.4 of the width each, with a gap of 0.2 between them.
        jgraphics_rectangle(g, sx, sy, 0.4 * sw, sh);
        jgraphics_rectangle(g, sx + 0.6 * sw, sy, 0.4 * sw, sh);
    }
    jgraphics_fill(g);
    jgraphics_set_line_width(g, 0.12 * h);
    const double cx = m + 0.5 * h, cy = 0.5 * h, radius = 0.4 * h;
    if (previewed) {
        t_jrgba faint = source;
        faint.alpha = 0.5;
        jgraphics_set_source_jrgba(g, &faint);
        ring(g, cx, cy, radius, 0, 2 * M_PI);
        t_jrgba full = source;
        full.alpha = 1;
        jgraphics_set_source_jrgba(g, &full);
        // The bright arc is laid over the faint full ring and shows the position as a share of 1:
        // 0.25 draws a quarter turn, and anything above 1 stops at the full circle.
        if (x->position > 0)
            ring(g, cx, cy, radius, 0, 2 * M_PI * std::min(1.0, x->position));
    } else
        ring(g, cx, cy, radius, 0, 2 * M_PI);
    return 1.2 * h;
}

t_object *chooser_getrowobject(Chooser *x, t_rowref rowid)
{
    const long index = row_of(rowid) - 1;
    const std::string item = item_at(x, index);
    t_symbol *kind = nullptr;
    // A row without text, or whose file name has no known kind, gives no drag object.
    if (item.empty() || filekind_getname_fromfilename(item.c_str(), 0, &kind) != 0 || !kind)
        return nullptr;
    auto *d = static_cast<ChooserDrag *>(chooserdrag_new());
    if (!d)
        return nullptr;
    d->index = index;
    d->chooser = x;
    d->dragrole = kind;
    // ob is the first member, so this pointer is also the address of the whole ChooserDrag that
    // the handlers receive.
    return &d->ob;
}

void chooserdrag_initclass()
{
    // Repeated calls return here, so the class is registered once.
    if (s_drag)
        return;
    t_class *c = class_new("chooserdrag", as_method(chooserdrag_new), nullptr, sizeof(ChooserDrag), nullptr, 0);
    class_addmethod(c, as_method(chooserdrag_dropaction), "dropaction", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(chooserdrag_getname), "getname", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr, offsetof(ChooserDrag, dragrole)));
    class_register(gensym("nobox"), c);
    s_drag = c;
}

void add_preview_messages(t_class *c)
{
    class_addmethod(c, as_method(chooser_play), "play", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(chooser_stop), "stop", 0);
    class_addmethod(c, as_method(chooser_progress), "progress", ATOMTYPE_FLOAT, 0);
    // "link" is the message a player sends back during the exchange in chooser_patchlineupdate;
    // without this entry a new cord would not set x->player.
    class_addmethod(c, as_method(chooser_link), "link", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(chooser_patchlineupdate), "patchlineupdate", ATOMTYPE_CANT, 0);
}

} // namespace vyl::inspector::chooser
