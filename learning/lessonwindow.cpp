/*
 * The lesson player "lessonwindow".  Its patcher is laid out in code: the
 * lesson's description as a heading, the media (an "imovie" for a movie
 * lesson, a "jweb" page for an HTML lesson), the step counter, the
 * transport buttons and, for movies, the time, the step's span and a
 * position bar ("scrubber").  A clock ticks every 100 ms and only sets a
 * queue element; the element follows the media on the main thread.  Boxes
 * whose class is missing are left out: a movie lesson without a movie box
 * plays as one 100 ms long.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_geometry.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/learning_panels.h"
#include "vyl/internal/lessondesc.h"
#include "vyl/internal/lessonwindow.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/translation.h"
#include "vyl/typedcall.h"

namespace {

// The clock, the queue element and lessonwindow_poll bring the media's state into position and
// playing; the buttons change index and tell the media. Both ways end in show_step or the smaller
// show_ functions, which write the boxes.
struct t_lessonwindow {
    t_object ob;
    // Borrowed. The lesson may point back through its player field, which close_lesson clears.
    t_lesson *lesson;
    t_object *patcher, *view;
    double rect[4];
    // The range bar, scrubber, play, replay and time boxes are made for movie lessons only, so
    // code that uses them must take null.
    t_object *heading, *rangebar, *scrubber, *previous, *next, *play, *replay, *media, *counter, *comment, *time;
    // Counts from 0, while the counter and the popups show index + 1.
    long index;
    char autostop;
    // Both in milliseconds. The movie box is spoken to in fractions of the whole, so duration must
    // be known and above 0 before position means anything.
    double position, duration;
    char playing;
    int shownplay; // 255 until first shown
    // The position last written to the boxes, so that an unchanged one is not written again.
    double showntime;
    // wasplaying holds the state from before a scrub, completed keeps the event of reaching the
    // last step to one per player, and intro is set until the lesson is started.
    char wasplaying, completed, intro;
    t_object *ownerpatcher, *ownerview;
    t_clock *clock;
    t_qelem *qelem;
    t_object *popup;
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

t_object *object_of(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

// The index is clamped, so the result can be read whatever index holds. A lesson without steps
// gets a static empty step, which keeps the returned reference valid.
const t_lesson_step &step_of(t_lessonwindow *x)
{
    static const t_lesson_step none = {0, 0, "", "", nullptr};
    return x->lesson->stepcount ? x->lesson->steps[std::clamp(x->index, 0L, x->lesson->stepcount - 1)] : none;
}

bool is_last(t_lessonwindow *x)
{
    return x->index + 1 >= x->lesson->stepcount;
}

void set_text(t_object *box, const char *text)
{
    if (t_object *o = object_of(box)) {
        t_atom a;
        atom_setsym(&a, sym(text ? text : ""));
        object_method_typed(o, sym("set"), 1, &a, nullptr);
    }
}

// Sends the colour to replace, opaque white or black, followed by its replacement. Black stands in
// if the named colour cannot be looked up.
void remap(t_object *box, bool white, const char *colour)
{
    t_object *o = object_of(box);
    if (!o)
        return;
    t_jrgba to = {0, 0, 0, 1}, off;
    jcolor_getcolor(sym(colour), &to, &off);
    const double from = white ? 1 : 0;
    t_atom args[8];
    const double values[8] = {from, from, from, 1, to.red, to.green, to.blue, to.alpha};
    for (int i = 0; i < 8; ++i)
        atom_setfloat(args + i, values[i]);
    object_method_typed(o, sym("remap_off"), 8, args, nullptr);
}

// The colour only shows the state; ignoreclick is what stops the click.
void enable_button(t_object *box, bool enabled)
{
    if (t_object *o = object_of(box)) {
        object_attr_setlong(o, sym("ignoreclick"), enabled ? 0 : 1);
        remap(box, false, enabled ? "patcherbrowser_results_textcolor" : "patcherbrowser_results_lightrowbg");
    }
}

/* ---- The media ---- */

void movie_send(t_lessonwindow *x, const char *message, double fraction = -1)
{
    // A negative fraction means "no argument", so that position 0 can still be sent as a value.
    // For a lesson without a movie this does nothing.
    t_object *movie = x->lesson->hasmovie ? object_of(x->media) : nullptr;
    if (!movie)
        return;
    if (fraction >= 0)
        object_method_double(movie, sym(message), fraction, nullptr);
    else
        object_method_typed(movie, sym(message), 0, nullptr, nullptr);
}

// A page name is either a web address or a file below the lesson's content folder. On a failure
// along the way the page shown stays.
void load_page(t_lessonwindow *x, t_symbol *page)
{
    t_object *web = object_of(x->media);
    if (!web || !page || !page->s_name[0])
        return;
    t_atom a;
    // Four characters are compared, so "https" addresses match too.
    if (std::strncmp(page->s_name, "http", 4) == 0) {
        atom_setsym(&a, page);
        object_method_typed(web, sym("url"), 1, &a, nullptr);
        return;
    }
    // The folder is looked up the first time a local page needs it; 0 means not yet known.
    if (!x->lesson->contentfolder && lesson_resolvecontenturl(x->lesson) != 0)
        return;
    char full[MAX_PATH_CHARS];
    if (path_toabsolutesystempath(x->lesson->contentfolder, page->s_name, full) != 0)
        return;
    atom_setsym(&a, sym(full));
    object_method_typed(web, sym("readfile"), 1, &a, nullptr);
}

// The answer is above 0 in each case: 100 when there is no movie box, when it fails to answer or
// when it gives 0 or less. Divisions by duration elsewhere count on that.
double ask_duration(t_lessonwindow *x)
{
    t_object *movie = x->lesson->hasmovie ? object_of(x->media) : nullptr;
    t_atom rv = {};
    if (!movie || object_method_typed(movie, sym("getdurationms"), 0, nullptr, &rv) != KERNEL_ERR_NONE)
        return 100;
    const double ms = atom_getfloat(&rv);
    return ms > 0 ? ms : 100;
}

void ask_playstate(t_lessonwindow *x)
{
    // Reset first, so a movie that gives no usable answer reads as stopped at the start.
    x->position = 0;
    x->playing = 0;
    t_object *movie = x->lesson->hasmovie ? object_of(x->media) : nullptr;
    t_atom rv = {};
    if (!movie || object_method_typed(movie, sym("getplaystate"), 0, nullptr, &rv) != KERNEL_ERR_NONE ||
        atom_gettype(&rv) != ATOMTYPE_OBJ)
        return;
    auto *state = reinterpret_cast<t_atomarray *>(atom_getobj(&rv));
    long count = 0;
    t_atom *values = nullptr;
    if (atomarray_getatoms(state, &count, &values) == KERNEL_ERR_NONE && count >= 2) {
        x->playing = atom_getlong(values) ? 1 : 0;
        // The second value is a fraction of the whole: 0.25 of an 80000 ms movie gives 20000. It
        // is clamped, so position stays between 0 and duration.
        x->position = std::clamp(atom_getfloat(values + 1), 0.0, 1.0) * x->duration;
    }
    // The answer belongs to the caller. It is freed after the values are read, as they point into
    // it.
    object_free(state);
}

void movie_size(t_lessonwindow *x, double *w, double *h)
{
    *w = 640;
    *h = 800;
    t_object *movie = x->lesson->hasmovie ? object_of(x->media) : nullptr;
    long count = 0;
    t_atom *dim = nullptr;
    // Both sides must be above 0 before they replace the default, since lessonwindow_mediasize
    // divides by them.
    if (movie && object_attr_getvalueof(movie, sym("moviedim"), &count, &dim) == KERNEL_ERR_NONE && count >= 2 &&
        atom_getfloat(dim) > 0 && atom_getfloat(dim + 1) > 0) {
        *w = atom_getfloat(dim);
        *h = atom_getfloat(dim + 1);
    }
    // Freed outside the test, because an array may have come back even if its contents were not
    // used.
    if (dim)
        sysmem_freeptr(dim);
}

/* ---- Showing ---- */

void show_playstate(t_lessonwindow *x)
{
    // Everything below runs on a change of state only. The 255 from lessonwindow_new equals
    // neither 0 nor 1, which forces the first run.
    if (int(x->playing) == x->shownplay)
        return;
    if (t_object *play = object_of(x->play))
        object_attr_setsym(play, sym("filename"), sym(x->playing ? "roundpause.svg" : "roundplay.svg"));
    // The work patcher is muted while the lesson's movie plays and unmuted when it pauses.
    if (x->ownerview)
        object_method(x->ownerview, sym("audiomute"), reinterpret_cast<void *>(t_atom_long(x->playing)));
    x->shownplay = x->playing;
    const t_lesson_step &s = step_of(x);
    // Waiting means the next press of play begins a step: the movie stands at the very start, or
    // at or past the end of its step. On the last step there is nothing to wait for.
    const bool waiting = !x->playing && !is_last(x) &&
                         ((x->index == 0 && x->position == x->lesson->steps[0].start) || x->position >= s.stop);
    if (x->play) {
        // Replaces white in the image; the black part is coloured once, in lessonwindow_new.
        remap(x->play, true, waiting ? "lesson_play" : "patcherbrowser_results_textcolor");
        object_method(object_of(x->play), sym("pulsate"), reinterpret_cast<void *>(t_atom_long(x->intro)));
    }
}

void show_time(t_lessonwindow *x)
{
    if (x->position == x->showntime)
        return;
    x->showntime = x->position;
    auto clock_text = [](double ms, char *out, size_t size) {
        // 125000 ms gives 2 minutes and 125 % 60 = 5 seconds, shown as 02:05.
        const long minutes = long(std::floor(ms / 60000));
        const long seconds = long(ms / 1000) % 60;
        std::snprintf(out, size, "%.2ld:%.2ld", minutes, seconds);
    };
    char now[32], total[32], text[80];
    clock_text(x->position, now, sizeof now);
    clock_text(x->duration, total, sizeof total);
    std::snprintf(text, sizeof text, "%s / %s", now, total);
    set_text(x->time, text);
    if (t_object *bar = object_of(x->scrubber))
        object_method_double(bar, sym("set"), x->duration > 0 ? x->position / x->duration : 0.0, nullptr);
}

// The state has to be asked for first, as the other two only compare it with what was last shown.
void update(t_lessonwindow *x)
{
    ask_playstate(x);
    show_playstate(x);
    show_time(x);
}

void forget_popup(t_lessonwindow *x)
{
    if (t_object *popup = x->popup) {
        // Cleared and detached before the free, so the popup's "free" does not come back to
        // notify.
        x->popup = nullptr;
        object_detach_byptr(x, popup);
        object_free(popup);
    }
}

// The completion panel belongs to the last 100 ms of the last step, one tick's length: in a 60000
// ms movie it shows above 59900. Other positions give the step's number counted from 1.
long popup_step(t_lessonwindow *x)
{
    if (x->intro && x->index == 0)
        return LESSONDESC_INTRO;
    if (is_last(x) && x->position > x->duration - 100)
        return LESSONDESC_COMPLETED;
    return x->index + 1;
}

void show_popup(t_lessonwindow *x)
{
    const long step = popup_step(x);
    // -100 stands for "no popup". Comparing with the open popup's step avoids building the same
    // one again and losing its state.
    const long shown = x->popup ? long(object_attr_getlong(x->popup, sym("step"))) : -100;
    if (step == shown || !x->lesson->hasmovie || !x->ownerview)
        return;
    t_atom_long drawer = 0;
    // The view writes the drawer's width through the pointer. A window 1000 wide with a drawer of
    // 300 gives the popup an offset of 700.
    object_method(x->ownerview, sym("getdrawerwidth"), &drawer);
    double rect[4] = {};
    if (x->ownerpatcher)
        object_attr_getdouble_array(x->ownerpatcher, sym("defrect"), 4, rect);
    forget_popup(x);
    const char *text = step >= 1 && step != LESSONDESC_COMPLETED ? step_of(x).description : "";
    x->popup = lessondesc_new(x->ownerview, &x->ob, step, sym(text), long(rect[2] - double(drawer)));
    // The popup can free itself from its close box; through this attachment notify hears it and
    // clears the pointer.
    if (x->popup)
        object_attach_byptr_register(x, x->popup, sym("nobox"));
}

// Brings the counter, popup, comment, buttons and range in line with index, position and intro.
// Callers change those first and call this afterwards.
void show_step(t_lessonwindow *x)
{
    char text[256];
    if (x->intro) {
        char prompt[256];
        std::snprintf(prompt, sizeof prompt, "%s", str_tr("Click the %s Button to Start the Lesson"));
        // The translated text is itself the format here, so a translation must keep its single %s,
        // and the one for the step count its two %ld in that order.
        std::snprintf(text, sizeof text, prompt, "\xE2\x96\xB6");
    } else {
        std::snprintf(text, sizeof text, str_tr("Step %ld / %ld"), x->index + 1, x->lesson->stepcount);
    }
    set_text(x->counter, text);
    show_popup(x);
    // Reaching the last step counts as completing the lesson, not playing it to its end. A lesson
    // of one step therefore records it the first time it is shown.
    if (is_last(x) && !x->completed) {
        lesson_addevent(x->lesson, 1);
        x->completed = 1;
    }
    const t_lesson_step &s = step_of(x);
    set_text(x->comment, x->intro ? "" : s.comment);
    // Off only at the start of the first step. Further into that step the button still works, as
    // go_previous then returns to its beginning.
    enable_button(x->previous, !(x->index == 0 && x->position <= s.start));
    // The second part matters for a one-step lesson: during the introduction the first step is
    // still to come, so the button stays on.
    enable_button(x->next, x->index < x->lesson->stepcount - 1 || (x->intro && x->index < x->lesson->stepcount));
    if (t_object *range = object_of(x->rangebar)) {
        t_atom span[2];
        // The slider covers 200 units, so a step from 15000 to 30000 ms in a 60000 ms movie
        // becomes 50 to 100. A negative stop means up to the end.
        const double stop = s.stop < 0 ? x->duration - 1 : s.stop;
        atom_setfloat(span, s.start / x->duration * 200);
        atom_setfloat(span + 1, stop / x->duration * 200);
        object_method_typed(range, sym("list"), 2, span, nullptr);
    }
    show_playstate(x);
    show_time(x);
}

// A page lesson loads the page named by the step. A movie jumps to the step's start and is told to
// play only with resume; otherwise it keeps its present state.
void start_step(t_lessonwindow *x, bool resume)
{
    if (!x->lesson->hasmovie) {
        load_page(x, step_of(x).name);
        return;
    }
    movie_send(x, "pos", step_of(x).start / x->duration);
    if (resume)
        movie_send(x, "resume");
}

// Finds the step holding the target and moves both the player and the movie there. If no step
// covers it, nothing changes.
void seek(t_lessonwindow *x, double fraction)
{
    const double target = x->duration * fraction;
    for (long i = 0; i < x->lesson->stepcount; ++i) {
        const t_lesson_step &s = x->lesson->steps[i];
        // The start belongs to a step and the stop does not. With steps of 0 to 10000 and 10000 to
        // 20000, a fraction of 0.5 gives 10000 and picks the second.
        if (s.start <= target && target < s.stop) {
            x->index = i;
            // Set by hand, because show_step needs the new place now and not at the next tick.
            x->position = target;
            movie_send(x, "pos", fraction);
            show_step(x);
            return;
        }
    }
}

void autostop_check(t_lessonwindow *x)
{
    if (!x->playing)
        return;
    // Goes on when the step's end is passed, or when less than 100 ms of the movie is left, where
    // the next tick might come too late.
    if (x->position < step_of(x).stop && x->position <= x->duration - 100)
        return;
    // With autostop the movie pauses and index stays on the finished step; play_pause sees the
    // position at or past its stop and moves on at the next press. Without autostop, seek picks
    // the step that now holds the position and the movie keeps running.
    if (x->autostop && x->lesson->hasmovie) {
        movie_send(x, "pause");
        update(x);
        show_step(x);
    } else {
        seek(x, x->duration > 0 ? x->position / x->duration : 0);
        update(x);
        show_step(x);
    }
}

/* ---- Buttons ---- */

void go_next(t_lessonwindow *x, bool resume)
{
    // The introduction page of a page lesson comes before step 1, so the first press leads to
    // index 0 and not to index 1.
    if (!x->lesson->hasmovie && x->intro) {
        x->intro = 0;
        x->index = 0;
    } else if (x->index < x->lesson->stepcount - 1) {
        ++x->index;
    }
    show_step(x);
    // Also reached on the last step, where index stays and the step starts over.
    start_step(x, resume);
}

void go_previous(t_lessonwindow *x)
{
    const t_lesson_step &s = step_of(x);
    // Within the first quarter of a step the button goes to the step before; later it returns to
    // the start of this one. In a step from 10000 to 14000 the limit is 11000: at 10500 it goes
    // back a step, at 12000 it goes to 10000.
    if (!(x->position > s.start + 0.25 * (s.stop - s.start)) && x->index > 0)
        --x->index;
    // Taken from the step now chosen, so that show_step enables the buttons for the new place
    // before the movie has moved.
    x->position = step_of(x).start;
    show_step(x);
    start_step(x, false);
}

void play_pause(t_lessonwindow *x)
{
    x->intro = 0;
    // After an automatic stop the press means "go on": the next step starts and plays.
    if (x->position >= step_of(x).stop && !is_last(x)) {
        go_next(x, true);
        return;
    }
    if (x->lesson->hasmovie)
        movie_send(x, x->playing ? "pause" : "resume");
    else
        load_page(x, step_of(x).name);
    show_step(x);
}

void from_scrubber(t_lessonwindow *x, t_symbol *msg)
{
    t_object *bar = object_of(x->scrubber);
    double value = 0;
    // The bar writes its value, a fraction of the whole, through the pointer.
    if (bar)
        object_method(bar, sym("getvalue"), &value);
    if (msg == sym("mousedown")) {
        // The state must be saved before the pause. On release the movie resumes only if it was
        // running when the scrub began.
        x->wasplaying = x->playing;
        movie_send(x, "pause");
    }
    seek(x, value);
    if (msg == sym("mouseup") && x->wasplaying)
        movie_send(x, "resume");
}

/* ---- The patcher and its layout ---- */

t_object *make_box(t_lessonwindow *x, const char *spec, bool listen)
{
    t_object *box = newobject_sprintf(x->patcher, "%s", spec);
    // Listening is asked for where notify acts on the box: the scrubber and the buttons.
    if (box && listen)
        object_attach_byptr_register(x, jbox_get_object(box), sym("nobox"));
    return box;
}

// Buttons are made off screen and get their place and size from layout.
t_object *make_button(t_lessonwindow *x, const char *file, const char *hint)
{
    char spec[256];
    std::snprintf(spec, sizeof spec, "@vylclass svgcolor @filename %s @draggable 0 @hint \"%s\" @patching_rect -100 -100 1 1",
                  file, str_tr(hint));
    return make_box(x, spec, true);
}

t_object *make_comment(t_lessonwindow *x, double size, const char *colour, const char *more = "")
{
    char spec[256];
    std::snprintf(spec, sizeof spec, "@vylclass comment @fontsize %g @fontname %s %s @patching_rect -100 -100 1 1", size,
                  systemfontname()->s_name, more);
    t_object *box = make_box(x, spec, false);
    // A linked colour follows the named one. Passing null leaves the box with the colour given in
    // the extra text, as for the time display.
    if (box && colour)
        jcolor_linkcolor(object_of(box), sym(colour), sym("textcolor"));
    return box;
}

void make_patcher(t_lessonwindow *x)
{
    // A dark grey that stays if the named background colour cannot be looked up.
    t_jrgba bg = {0.2, 0.2, 0.2, 1}, off;
    jcolor_getcolor(sym("browser_background"), &bg, &off);
    x->patcher = vyl::learning::panel_patcher(true,
                                              "@defrect %.6f %.6f %.6f %.6f @title Lesson @bgcolor %.6f %.6f %.6f %.6f "
                                              "@presentation 0 @noedit 1 @toolbarid lessonwindow",
                                              600.0, 100.0, 250.0, 600.0, bg.red, bg.green, bg.blue, bg.alpha);
    if (!x->patcher)
        return;
    x->heading = make_comment(x, 14, "vylwindow_posttext");
    x->counter = make_comment(x, 12, "vylwindow_posttext");
    x->comment = make_comment(x, 12, "toolbar_enabled_off");
    if (x->lesson->hasmovie) {
        x->scrubber = make_box(x, "@vylclass scrubber @patching_rect 10 10 200 10", true);
        // The range bar shares the scrubber's rectangle. Its clear background and ignoreclick let
        // the scrubber show through and take the mouse.
        x->rangebar = make_box(x, "@vylclass rslider @bgcolor 0 0 0 0 @ignoreclick 1 @min 0 @size 200 "
                                  "@hint \"Scrub Video\" @patching_rect -100 -100 1 1",
                               false);
        if (x->rangebar)
            jcolor_linkcolor(object_of(x->rangebar), sym("lesson_range"), sym("fgcolor"));
        x->previous = make_button(x, "rewind.svg", "Previous Step");
        x->next = make_button(x, "ffwd.svg", "Next Step");
        x->play = make_button(x, "roundplay.svg", "Play / Pause");
        x->replay = make_button(x, "replay.svg", "Replay");
        char spec[MAX_PATH_CHARS + 64];
        std::snprintf(spec, sizeof spec, "@vylclass imovie @name \"%s\" @border 0 @autofit 1 @patching_rect 10 10 10 10",
                      x->lesson->movie->s_name);
        x->media = make_box(x, spec, false);
        x->time = make_comment(x, 12, nullptr, "@textcolor 1 1 1 1 @textjustification 2");
    } else {
        x->previous = make_button(x, "backarrow.svg", "Previous Step");
        x->next = make_button(x, "fwdarrow.svg", "Next Step");
        x->media = make_box(x, "@vylclass jweb @patching_rect 10 10 10 10", false);
        // Comes after the web box is made, which load_page needs. The page stays until the first
        // press of "Next Step" ends the introduction.
        load_page(x, x->lesson->htmlintro);
    }
}

void place(t_object *box, double left, double top, double w, double h)
{
    if (!box)
        return;
    t_rect r = {left, top, std::max(0.0, w), std::max(0.0, h)};
    jbox_set_patching_rect(box, &r);
}

// Works down from the heading: media, counter row, controls, comment. A 640 by 360 movie in a view
// 640 wide and 1000 high takes 36 to 396, the counter starts at 396, the controls at 420 and the
// comment takes the 530 left from 470.
void layout(t_lessonwindow *x)
{
    const double w = x->rect[2], h = x->rect[3];
    double mw = 0, mh = 0, moview = 0, movieh = 0;
    movie_size(x, &moview, &movieh);
    lessonwindow_mediasize(w, h, moview, movieh, x->lesson->hasmovie, &mw, &mh);
    place(x->heading, 0, 0, w, 36);
    place(x->media, 0, 36, mw, mh);
    double y = 36 + mh;
    place(x->counter, 0, y, x->time ? w / 2 : w, 24); // without a time display the prompt has the row
    place(x->time, w / 2, y, w / 2, 24);
    y += 24;
    place(x->rangebar, 100, y + 8, w - 200, 27);
    place(x->scrubber, 100, y + 8, w - 200, 27);
    place(x->previous, 14.5, y + 11, 21, 21);
    place(x->next, w - 85.5, y + 11, 21, 21);
    place(x->replay, w - 35.5, y + 11, 21, 21);
    place(x->play, 50, y, 42, 42);
    place(x->comment, 0, y + 50, w, h - (y + 50));
}

/* The work patcher knows its lesson view by name.  The view is the
   player's patcher's, which frees it: the work patcher's entry only names
   it, and goes before the view does. */
const char *const k_viewkey = "##lessonview##";

// Removes the entry only if it still names this player's view, so one stored for another view is
// left alone. It compares with x->view, so it must run before that pointer is cleared.
void unstore_view(t_lessonwindow *x)
{
    t_object *stored = nullptr;
    if (x->ownerpatcher && x->view &&
        object_obex_lookup(x->ownerpatcher, sym(k_viewkey), &stored) == KERNEL_ERR_NONE && stored == x->view)
        object_obex_chuck(x->ownerpatcher, sym(k_viewkey));
}

// The work patcher's entry, the attachment and the pointer all go before the view itself, so
// nothing finds it half freed.
void free_view(t_lessonwindow *x)
{
    if (t_object *old = x->view) {
        unstore_view(x);
        object_detach_byptr(x, old);
        x->view = nullptr;
        object_free(old);
    }
}

void make_view(t_lessonwindow *x)
{
    if (!x->patcher)
        return;
    t_atom args[2];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym(""));
    x->view = static_cast<t_object *>(
        object_new_typed(sym("nobox"), sym("patcherview"), x->ownerview ? 2 : 1, args));
    // With an owner's view the player becomes its caption owner, which lessonwindow_free takes
    // back. Without one the patcher is told to show itself.
    if (x->ownerview)
        object_attr_setobj(x->ownerview, sym("captionowner"), &x->ob);
    else
        object_method(x->patcher, sym("vis"));
    if (!x->view)
        return;
    object_attach_byptr_register(x, x->view, sym("nobox"));
    object_attr_setobj(x->view, sym("owner"), &x->ob);
    if (x->ownerpatcher)
        object_obex_storeflags(x->ownerpatcher, sym(k_viewkey), x->view, OBJ_FLAG_REF);
}

void lessonwindow_makepatcherview(t_lessonwindow *x)
{
    free_view(x);
    make_view(x);
}

/* ---- Ticks ---- */

void tick(t_lessonwindow *x)
{
    // The clock fires once for each delay, so it is set again here; this goes on until
    // lessonwindow_free unsets it.
    clock_fdelay(x->clock, 100);
    qelem_set(x->qelem);
}

void queued_update(t_lessonwindow *x)
{
    lessonwindow_poll(&x->ob);
}

void first_show(t_lessonwindow *x)
{
    show_step(x);
}

/* ---- Notifications ---- */

/* The lesson itself hears its work patcher go and reads as closed; the
   player only goes with it. */
void close_lesson(t_lessonwindow *x)
{
    // The field is cleared only if it still names this player. The player is freed right after, so
    // callers must not use x again.
    if (x->lesson->player == &x->ob)
        x->lesson->player = nullptr;
    object_free(x);
}

void from_button(t_lessonwindow *x, void *sender)
{
    if (sender == object_of(x->previous))
        go_previous(x);
    else if (sender == object_of(x->next))
        go_next(x, false);
    else if (sender == object_of(x->play))
        play_pause(x);
    else if (sender == object_of(x->replay) && x->index < x->lesson->stepcount) {
        // Repeats the current step. Starting the whole lesson over is lessonwindow_replay, called
        // from the completion panel.
        show_step(x);
        start_step(x, true);
    }
}

t_kernel_err lessonwindow_notify(t_lessonwindow *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (!sender)
        return KERNEL_ERR_NONE;
    if (sender == x->ownerpatcher && msg == sym("free")) {
        // Has to come while ownerpatcher and view are both still set, as it needs them to find the
        // entry. close_lesson then ends the player, so it comes last.
        unstore_view(x);
        object_detach_byptr(x, x->ownerpatcher);
        x->ownerpatcher = nullptr;
        close_lesson(x);
    } else if (sender == x->ownerview && msg == sym("free")) {
        object_detach_byptr(x, x->ownerview);
        // The player lives on without the owner's view: it shows no more popups and mutes nothing.
        x->ownerview = nullptr;
    } else if (sender == x->view) {
        if (msg == sym("free")) {
            unstore_view(x);
            x->view = nullptr;
        } else if (msg == sym("attr_modified")) {
            t_symbol *name = attribute_name(data);
            t_rect r = {};
            // Both changes can bring a new size, so the rectangle is read again and the boxes are
            // placed anew.
            if ((name == sym("rect") || name == sym("visible")) &&
                object_attr_get_rect(x->view, sym("rect"), &r) == KERNEL_ERR_NONE) {
                x->rect[0] = r.x;
                x->rect[1] = r.y;
                x->rect[2] = r.width;
                x->rect[3] = r.height;
                layout(x);
            }
        }
    } else if (sender == x->popup && msg == sym("free")) {
        object_detach_byptr(x, x->popup);
        // The user may have closed the popup. With the pointer cleared, the next show_step can
        // open one again.
        x->popup = nullptr;
    } else if (sender == object_of(x->scrubber)) {
        if (msg == sym("mousedown") || msg == sym("mousedrag") || msg == sym("mouseup"))
            from_scrubber(x, msg);
    } else if (msg == sym("mouseup")) {
        // Buttons act when the mouse is released; the scrubber above also needs the press and the
        // drag.
        from_button(x, sender);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Messages and commands ---- */

void lessonwindow_caption(t_lessonwindow *, t_symbol *name, t_atom_long flag, t_symbol **result)
{
    // Other names leave *result as the caller set it.
    if (name == sym("lessonbrowser") && result)
        *result = gensym_tr(flag ? "Hide Lesson" : "Show Lesson");
}

void show_answer(t_lessonwindow *x)
{
    t_lesson *lesson = x->lesson;
    // The same test as the command's enabler, so a lesson without an end patcher does nothing here
    // either.
    if (!lesson->endpatcher || !lesson->endpatcher->s_name[0])
        return;
    if (t_object *app = sym("vyl")->s_thing) {
        t_atom name;
        atom_setsym(&name, lesson->endpatcher);
        object_method_typed(app, sym("openunique"), 1, &name, nullptr);
    }
}

using Command = vyl::learning::PanelCommand<t_lessonwindow>;

long always(t_lessonwindow *)
{
    return 1;
}

// autostop flips a flag that the next poll reads, lesson_related is never enabled, and showanswer
// depends on the lesson naming an end patcher.
const Command k_commands[] = {
    {"autostop", [](t_lessonwindow *x) { x->autostop = !x->autostop; }, always},
    {"lesson_related", [](t_lessonwindow *) {}, [](t_lessonwindow *) { return 0L; }},
    {"showanswer", show_answer,
     [](t_lessonwindow *x) { return long(x->lesson->endpatcher && x->lesson->endpatcher->s_name[0]); }},
};

using Commands = vyl::learning::PanelCommands<t_lessonwindow, k_commands>;

// The result says whether the command is enabled, and *handled whether it is one of the player's
// at all; a disabled command returns 0 too but still sets *handled. Just autostop has a check
// mark.
long lessonwindow_updatecommand(t_lessonwindow *x, t_symbol *command, t_atom_long *handled, t_atom_long *checked)
{
    const Command *c = vyl::learning::command_named(k_commands, command);
    if (!c)
        return 0;
    if (handled)
        *handled = 1;
    if (checked && command == sym("autostop"))
        *checked = x->autostop;
    return c->can(x);
}

/* ---- Life ---- */

void lessonwindow_free(t_lessonwindow *x)
{
    // The clock stops first, so no tick sets the element being freed,
    // and pending work of the element goes with it.
    if (x->clock) {
        clock_unset(x->clock);
        object_free(x->clock);
    }
    if (x->qelem)
        qelem_free(x->qelem);
    // The popup holds pointers to the player and the owner's view, so it goes while both still
    // exist.
    forget_popup(x);
    // Needs ownerpatcher and view, which are let go of below.
    unstore_view(x);
    if (x->ownerpatcher)
        object_detach_byptr(x, x->ownerpatcher);
    // The owner's view and the player's own view (which its patcher frees
    // after this) keep no pointer to the player.
    if (t_object *ownerview = x->ownerview) {
        x->ownerview = nullptr;
        object_detach_byptr(x, ownerview);
        // Another player may have become the caption owner since; its claim is left in place.
        if (object_attr_getobj(ownerview, sym("captionowner")) == &x->ob)
            object_attr_setobj(ownerview, sym("captionowner"), nullptr);
    }
    if (t_object *view = x->view) {
        x->view = nullptr;
        vyl::learning::panel_disown(&x->ob, view);
    }
    if (t_object *patcher = x->patcher) {
        // The player does not listen to its own patcher, so there is nothing to detach before the
        // free.
        x->patcher = nullptr;
        object_free(patcher);
    }
}

} // namespace

// Fits the media to the width and keeps its proportions. A 640 by 360 movie in a view of 320 by
// 600 gets 320 by 180.
void lessonwindow_mediasize(double w, double h, double moviewidth, double movieheight, long hasmovie, double *mw,
                            double *mh)
{
    if (moviewidth <= 0 || movieheight <= 0) {
        moviewidth = 640;
        movieheight = 800;
    }
    *mh = movieheight * w / moviewidth;
    *mw = std::trunc(w);
    // The heading takes 36 and the controls need 98, together 134. At 320 by 250 the same movie
    // would leave just 34, so its height becomes 250 - 134 = 116 and its width 640 / 360 * 116,
    // cut to 206. A web page keeps the full width.
    if (h - (36 + *mh) < 98) {
        // A short view keeps room for the controls; never below nothing.
        *mh = std::max(0.0, h - 134);
        if (hasmovie)
            *mw = std::trunc(moviewidth / movieheight * *mh);
    }
}

// Gives null when the class has not been set up or there is no lesson.
t_object *lessonwindow_new(t_lesson *lesson, t_object *ownerview)
{
    if (!s_class || !lesson)
        return nullptr;
    auto *x = static_cast<t_lessonwindow *>(object_alloc(s_class));
    x->lesson = lesson;
    x->autostop = 1;
    x->intro = 1;
    // Made before the patcher and view but started later, so no tick arrives while the boxes are
    // being built.
    x->clock = clock_new(x, as_method(tick));
    x->qelem = qelem_new(x, as_method(queued_update));
    x->ownerview = ownerview;
    x->ownerpatcher = ownerview ? object_attr_getobj(ownerview, sym("patcher")) : nullptr;
    if (x->ownerpatcher)
        object_attach_byptr_register(x, x->ownerpatcher, sym("nobox"));
    if (ownerview)
        object_attach_byptr_register(x, ownerview, sym("nobox"));
    // The same rectangle as the patcher's @defrect, so the first layout fits until the view
    // reports its own.
    const double rect[4] = {600, 100, 250, 600};
    std::copy(rect, rect + 4, x->rect);
    make_patcher(x);
    make_view(x);
    clock_fdelay(x->clock, 0);
    // Needs the movie box from make_patcher, and must come before the last step's stop, layout and
    // update, which count on it.
    x->duration = ask_duration(x);
    // This and the next line hold values that real states do not have, so the first update writes
    // both displays.
    x->shownplay = 255;
    x->showntime = -1;
    t_lesson_step &last = lesson->steps[lesson->stepcount - 1];
    // A stop of -1 means "to the end" and is replaced in the lesson itself by a real time, 59999
    // for a 60000 ms movie. The comparisons with stop in seek and autostop_check need such a
    // number.
    if (last.stop == -1)
        last.stop = x->duration - 1;
    layout(x);
    update(x);
    set_text(x->heading, lesson->description);
    remap(x->replay, false, "patcherbrowser_results_textcolor");
    remap(x->play, false, "lesson_button_background");
    x->index = 0;
    // Put off until this function has returned, as show_step may open a popup and report the
    // lesson as completed.
    defer_low(x, as_method(first_show), nullptr, 0, nullptr);
    return &x->ob;
}

// The state must be fresh before autostop_check, which decides from playing and position.
void lessonwindow_poll(t_object *player)
{
    auto *x = reinterpret_cast<t_lessonwindow *>(player);
    update(x);
    autostop_check(x);
}

void lessonwindow_closeworkpatcher(t_object *player)
{
    auto *x = reinterpret_cast<t_lessonwindow *>(player);
    if (t_object *patcher = x->ownerpatcher) {
        // With the dirty flag cleared the patcher closes without asking to save, so the learner's
        // changes are dropped. Its going can free the player, so x is not used afterwards.
        jpatcher_set_dirty(patcher, 0);
        object_method(patcher, sym("wclose"));
    }
}

void lessonwindow_saveas(t_object *player)
{
    auto *x = reinterpret_cast<t_lessonwindow *>(player);
    if (x->ownerview)
        object_method(x->ownerview, sym("windsaveas"));
}

void lessonwindow_replay(t_object *player)
{
    auto *x = reinterpret_cast<t_lessonwindow *>(player);
    seek(x, 0);
    // Set outright, because seek leaves index alone when no step covers time 0, for example when
    // the first one starts at 500. start_step then plays from the first step's own start.
    x->index = 0;
    show_step(x);
    start_step(x, true);
}

void lessonwindow_initclass(void)
{
    if (s_class)
        return;
    // No constructor is registered: a player is made by lessonwindow_new, which needs this class
    // to be set up first.
    t_class *c = class_new("lessonwindow", nullptr, as_method(lessonwindow_free), sizeof(t_lessonwindow), nullptr, 0);
    class_addmethod(c, as_method(lessonwindow_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonwindow_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonwindow_makepatcherview), "makepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonwindow_caption), "caption", ATOMTYPE_CANT, 0);
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(Commands::handler), as_method(Commands::enabler), as_method(Commands::message),
                         command.name);
    class_addattr(c, attr_offset_new("view", sym("object"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_lessonwindow, view))));
    class_addattr(c, attr_offset_new("ownerpatcherview", sym("object"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_lessonwindow, ownerview))));
    class_register(sym("nobox"), c);
    s_class = c;
    // The player opens these popups, so their class is set up along with its own.
    lessondesc_initclass();
}
