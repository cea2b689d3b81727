/*
 * The step popup "lessondesc".  Each popup owns a small patcher shown in a
 * popup holder that follows the work patcher's view: a title bar
 * ("lessondescui", which the learner drags), a close box and either the
 * introduction image, the step's text in a "markup" box, or the
 * completion panel's three buttons.  A click is carried out on the next
 * low-priority deferral, so that no box is freed inside its own mouse
 * handler; the deferred call dies with the popup.
 */
#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/learning_panels.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/lessondesc.h"
#include "vyl/internal/lessonwindow.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

// The popup owns its patcher, and the patcher its view. The owner's view and the player are
// borrowed and not listened to, so the popup must go before them; the player sees to that in
// forget_popup.
struct t_lessondesc {
    t_object ob;
    t_object *patcher, *view, *ownerview;
    // Distance from the left edge of the owner's view to where the work area ends, worked out by
    // show_popup as window width less drawer width.
    long offset;
    t_object *markup, *titlebar;
    t_atom_long step;
    t_symbol *text;
    // The first three exist on the completion panel only and are null in other popups; the close
    // box is made for each kind.
    t_object *save, *close, *replay, *closebox;
    t_object *player;
    t_rect dragfrom;     // the popup view's place when a drag began
    t_qelem *pending;    // the click to carry out
    t_object *clicked;   // which box it was
    // Set at the start of lessondesc_free, so that notifications arriving during the teardown are
    // ignored.
    char freeing;
};

t_class *s_class = nullptr;
// Shared by the popups: a drag of one decides where later ones open.
double s_offset[2] = {20, 10};
double s_intro[2] = {-1, -1}; // the introduction image's size, read once

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *object_of(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

void attach(t_lessondesc *x, t_object *box)
{
    if (box)
        object_attach_byptr_register(x, jbox_get_object(box), sym("nobox"));
}

// The size is set to 0 before the image is asked for, so a failed read is remembered and not tried
// again. A failure also resets both values, in case one was already written.
void intro_size(double *w, double *h)
{
    if (s_intro[0] < 0) {
        s_intro[0] = s_intro[1] = 0;
        if (lesson_drawing()->svg_size && !lesson_drawing()->svg_size("lessonintro.svg", s_intro, s_intro + 1))
            s_intro[0] = s_intro[1] = 0;
    }
    *w = s_intro[0];
    *h = s_intro[1];
}

// The attribute lets the compiler check the arguments against the format, which is parameter 2
// with its values from parameter 3 on.
t_object *make_box(t_lessondesc *x, const char *format, ...) __attribute__((format(printf, 2, 3)));
t_object *make_box(t_lessondesc *x, const char *format, ...)
{
    char spec[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(spec, sizeof spec, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in a translated label is not read as
    // a format again.
    return newobject_sprintf(x->patcher, "%s", spec);
}

void make_completion(t_lessondesc *x)
{
    const char *font = systemfontname()->s_name;
    const char *labels[3] = {"Save", "Close", "Replay"};
    // Pointers to the fields, so that the loop can store the boxes in save, close and replay. The
    // buttons are 99 wide and 120 apart; the last ends at 365 inside a panel 385 wide.
    t_object **buttons[3] = {&x->save, &x->close, &x->replay};
    const double lefts[3] = {26, 146, 266};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = make_box(x, "@vylclass textbutton @fontsize 13 @fontname %s @text \"%s\" @patching_rect %g 42 99 26",
                               font, str_tr(labels[i]), lefts[i]);
        attach(x, *buttons[i]);
    }
    const struct {
        const char *text;
        double x, w;
    } notes[] = {{"your work in a new file", 27, 97}, {"without saving your patcher", 146, 99}, {"the lesson video", 281, 90}};
    // The notes are plain labels: they are not attached, so clicks on them are not heard.
    for (const auto &n : notes)
        make_box(x, "@vylclass comment @fontsize 13 @fontname %s @textcolor 1 1 1 1 @textjustification 1 "
                    "@text \"%s\" @patching_rect %g 75 %g 38",
                 font, str_tr(n.text), n.x, n.w);
}

/* The patcher's "bringtofront" takes its boxes as atoms. */
void bring_to_front(t_object *patcher, t_object *box)
{
    t_atom which;
    atom_setobj(&which, box);
    object_method_typed(patcher, sym("bringtofront"), 1, &which, nullptr);
}

// The size is settled first for each of the three kinds, because the close box, title bar and text
// are placed from it.
void make_patcher(t_lessondesc *x)
{
    x->patcher = vyl::learning::panel_patcher(false, "@defrect 0 0 1000 1000 @bgcolor 1. 1. 1. 0. @presentation 0 "
                                                     "@boxfadetime 0 @noedit 1 @toolbarid \"\"");
    if (!x->patcher)
        return;
    double width = 0, height = 0;
    t_object *image = nullptr;
    if (x->step == LESSONDESC_COMPLETED) {
        lessondesc_size(x->step, 0, 0, &width, &height);
        make_completion(x);
    } else if (x->step == LESSONDESC_INTRO) {
        double iw = 0, ih = 0;
        // Must run before the size is used, as it also fills the cache that lessondesc_size reads.
        // The image sits at 10, 36 with 10 to spare on the right and below, hence + 20 and + 46.
        intro_size(&iw, &ih);
        width = iw + 20;
        height = ih + 46;
        image = make_box(x, "@vylclass svgcolor @filename lessonintro.svg @draggable 0 @patching_rect 10 36 %g %g", iw, ih);
    } else {
        // 15 stands if the measuring leaves the line height alone. The text is measured at 204
        // wide: the popup's 220 less the markup box's border of 8 on both sides. These numbers and
        // the font size of 12 must change together.
        double lineheight = 15;
        const long lines = lesson_drawing()->text_lines(x->text->s_name, 12, 204, &lineheight);
        // An empty description still gets the height of one line.
        lessondesc_size(x->step, std::max(1L, lines), lineheight, &width, &height);
    }
    t_rect r = {0, 0, width, height};
    object_attr_set_rect(x->patcher, sym("rect"), &r);
    x->closebox = make_box(x, "@vylclass closebutton @patching_rect %g 5 13 13", width - 19);
    attach(x, x->closebox);
    x->titlebar = make_box(x, "@vylclass lessondescui @stepnumber %ld @patching_rect 0 0 %g %g", long(x->step), width,
                           height);
    if (t_object *bar = object_of(x->titlebar))
        object_attr_setobj(bar, sym("parent"), &x->ob);
    x->markup = make_box(x, "@vylclass markup @border 8 @fontname %s @fontsize 12 @textcolor 1 1 1 1 "
                            "@patching_rect 0 24 %g %g",
                         systemfontname()->s_name, width, height - 16);
    // The title bar spans the whole popup, so the text or image is raised above it. The completion
    // value is ruled out by name, whatever number it has. The text is sent as a symbol rather than
    // put in the box's description, so its length and quotes do no harm there.
    if (x->step >= 1 && x->step != LESSONDESC_COMPLETED) {
        if (x->markup) {
            bring_to_front(x->patcher, x->markup);
            t_atom text;
            atom_setsym(&text, x->text);
            object_method_typed(object_of(x->markup), sym("prepend2"), 1, &text, nullptr);
        }
    } else if (x->step == LESSONDESC_INTRO && image) {
        bring_to_front(x->patcher, image);
    }
    object_attach_byptr_register(x, x->patcher, sym("nobox"));
}

void make_view(t_lessondesc *x)
{
    if (!x->patcher || !x->ownerview)
        return;
    // The patcher's rectangle is moved before the view is made from it. lessondesc_place sets x
    // and y; the width and height from make_patcher stay.
    t_rect owner = {}, mine = {};
    object_attr_get_rect(x->ownerview, sym("rect"), &owner);
    object_attr_get_rect(x->patcher, sym("rect"), &mine);
    lessondesc_place(long(x->step), owner.x, owner.y, x->offset, mine.width, &mine.x, &mine.y);
    object_attr_set_rect(x->patcher, sym("rect"), &mine);
    t_dictionary *d = dictionary_sprintf("@autodismiss 0 @followownerview 1 @borderthickness 0. @bordercornersize 2. "
                                         "@candragbackground 1");
    if (!d)
        return;
    dictionary_appendobject_flags(d, sym("ownerview"), x->ownerview, OBJ_FLAG_REF); // the settings must not free it
    t_atom args[3];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym("jpopupholder"));
    atom_setobj(args + 2, d);
    x->view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 3, args));
    // The settings were needed for creating the view only and are freed whether or not that
    // worked.
    object_free(d);
    if (!x->view)
        return;
    object_attach_byptr_register(x, x->view, sym("nobox"));
    object_attr_setlong(x->view, sym("visible"), 1);
}

/* ---- Clicks, carried out later ---- */

void carry_out(t_lessondesc *x)
{
    t_object *clicked = x->clicked;
    // Cleared before anything is carried out, because the actions below can free the popup and x
    // must not be touched afterwards.
    x->clicked = nullptr;
    if (clicked == object_of(x->closebox)) {
        object_free(x);
    } else if (clicked == object_of(x->close)) {
        // Closing the work patcher can free the player and, through it, this popup.
        lessonwindow_closeworkpatcher(x->player);
    } else if (clicked == object_of(x->save)) {
        lessonwindow_saveas(x->player);
    } else if (clicked == object_of(x->replay)) {
        lessonwindow_replay(x->player);
    } else if (!clicked) {
        object_free(x); // the view was hidden
    }
}

t_kernel_err lessondesc_notify(t_lessondesc *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    // A popup being torn down must not react to its own parts going away.
    if (!sender || x->freeing)
        return KERNEL_ERR_NONE;
    // The patcher went without the popup's doing and takes its view along. Both pointers are
    // cleared first, so that lessondesc_free does not touch them again.
    if (sender == x->patcher && msg == sym("free")) {
        object_detach_byptr(x, x->patcher);
        x->patcher = nullptr;
        x->view = nullptr;
        object_free(x);
    } else if (sender == x->view && msg == sym("free")) {
        x->view = nullptr;
    } else if (msg == sym("mousedown")) {
        // The click is only noted. A second click before the deferral replaces the first, and
        // setting the queue element again does not make it run twice.
        x->clicked = static_cast<t_object *>(sender);
        qelem_set(x->pending);
    }
    return KERNEL_ERR_NONE;
}

// Makes a new view rather than moving the old one, so the place is worked out again from the
// owner's present rectangle.
void lessondesc_vis(t_lessondesc *x)
{
    if (t_object *old = x->view) {
        object_detach_byptr(x, old);
        x->view = nullptr;
        object_free(old);
    }
    make_view(x);
}

void lessondesc_invis(t_lessondesc *x)
{
    x->clicked = nullptr;
    qelem_set(x->pending);
}

t_atom_long lessondesc_isvisible(t_lessondesc *x)
{
    return x->view ? object_attr_getlong(x->view, sym("visible")) : 0;
}

void lessondesc_free(t_lessondesc *x)
{
    x->freeing = 1;
    // Freeing the queue element also drops a click still waiting, which would otherwise run on a
    // freed popup.
    if (x->pending)
        qelem_free(x->pending);
    if (t_object *view = x->view) {
        // Detached but not freed: the patcher frees its views just below, and that must not be
        // reported back here.
        object_detach_byptr(x, view);
        x->view = nullptr;
    }
    if (t_object *patcher = x->patcher) {
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
}

} // namespace

// A step's height is one line more than its text plus 32: 3 lines of 15 give 4 * 15 + 32 = 92. The
// introduction uses the cached image size, where -1 for "not read" counts as 0 and gives 20 by 46.
void lessondesc_size(long step, long lines, double lineheight, double *width, double *height)
{
    if (step == LESSONDESC_COMPLETED) {
        *width = 385;
        *height = 142;
        return;
    }
    if (step == LESSONDESC_INTRO) {
        *width = std::max(0.0, s_intro[0]) + 20;
        *height = std::max(0.0, s_intro[1]) + 46;
        return;
    }
    *width = 220;
    *height = double(lines + 1) * std::round(lineheight) + 32;
}

void lessondesc_getoffset(double *x, double *y)
{
    *x = s_offset[0];
    *y = s_offset[1];
}

// Affects popups placed from now on; an open one does not move.
void lessondesc_setoffset(double x, double y)
{
    s_offset[0] = x;
    s_offset[1] = y;
}

// Steps are placed by their right edge, so popups of different widths line up. With the view at
// 100, 50, a work area of 800, a width of 220 and the offset 20, 10, the popup opens at 700, 60.
// The introduction is centred on the work area's end and ignores the offset.
void lessondesc_place(long step, double vx, double vy, long offset, double width, double *x, double *y)
{
    const double x0 = vx + double(offset);
    if (step == LESSONDESC_INTRO) {
        *x = x0 - width / 2;
        *y = vy + 30;
    } else {
        *x = x0 + s_offset[0] - width;
        *y = vy + s_offset[1];
    }
}

void lessondesc_dragstart(t_object *popup)
{
    auto *x = reinterpret_cast<t_lessondesc *>(popup);
    if (x && x->view)
        object_attr_get_rect(x->view, sym("rect"), &x->dragfrom);
}

// dx and dy count from the start of the drag, not from the last move, as they are added to the
// saved rectangle each time. Rounding errors therefore do not add up.
void lessondesc_dragmove(t_object *popup, double dx, double dy)
{
    auto *x = reinterpret_cast<t_lessondesc *>(popup);
    if (!x || !x->view || !x->ownerview)
        return;
    t_rect r = x->dragfrom;
    r.x += std::round(dx);
    r.y += std::round(dy);
    object_attr_set_rect(x->view, sym("rect"), &r);
    // Later popups keep the place: their right edge as far from where the
    // work patcher's area ends, their top as far from the view's.
    t_rect owner = {};
    object_attr_get_rect(x->ownerview, sym("rect"), &owner);
    // The reverse of lessondesc_place. With the view at 100, 50 and a work area of 800, a 220 wide
    // popup dragged to 730, 65 gives 730 + 220 - 900 = 50 and 65 - 50 = 15, and the next one of
    // that width opens at 730, 65 again.
    lessondesc_setoffset(r.x + r.width - (owner.x + double(x->offset)), r.y - owner.y);
}

t_object *lessondesc_new(t_object *ownerview, t_object *player, long step, t_symbol *text, long offset)
{
    lessondesc_initclass();
    auto *x = static_cast<t_lessondesc *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->ownerview = ownerview;
    x->player = player;
    x->step = step;
    x->text = text ? text : sym("");
    x->offset = offset;
    // Made before the boxes and the view, since a notification from them sets it.
    x->pending = qelem_new(x, as_method(carry_out));
    make_patcher(x);
    make_view(x);
    return &x->ob;
}

void lessondesc_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("lessondesc", nullptr, as_method(lessondesc_free), sizeof(t_lessondesc), nullptr, 0);
    class_addmethod(c, as_method(lessondesc_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessondesc_vis), "vis", 0);
    class_addmethod(c, as_method(lessondesc_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessondesc_isvisible), "isvisible", ATOMTYPE_CANT, 0);
    // The player reads this attribute to see whether the open popup already shows the wanted step.
    class_addattr(c, attr_offset_new("step", sym("long"), 0, nullptr, nullptr, long(offsetof(t_lessondesc, step))));
    class_register(sym("nobox"), c);
    s_class = c;
}
