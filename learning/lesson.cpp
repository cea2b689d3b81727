/*
 * The "lesson" object: one lesson file read, its topics, its progress in
 * the activity calendar, and opening it as an untitled work patcher made
 * from its start patcher.  The "headmaster" tells clients when a lesson's
 * status changes.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/lessonwindow.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

// Takes a lesson from its file to its closed window. lesson_open reads the dictionary into a
// t_lesson, lesson_show records a start and builds the work patcher, and lesson_notify clears the
// open state when that patcher is freed. lesson_status looks at the open patcher first and at the
// calendar hook second; lesson_statuschanged tells clients through the shared headmaster. The
// topics live in one static table of lesson pointers, which a lesson leaves when it is freed.
t_class *s_lesson = nullptr;
t_object *s_headmaster = nullptr;
t_lesson_hooks s_hooks = {};
t_lesson_drawing_hooks s_drawing = {};
// x, y, width and height; these values hold until the display hook reports an area that isn't
// empty.
double s_workarea[4] = {0, 0, 1440, 900};
long s_drawerwidth = 500;

// Maps a topic to the lessons that named it. An entry stays when its last lesson leaves, so
// readers have to expect an empty list.
std::unordered_map<t_symbol *, std::vector<t_lesson *>> &topic_table()
{
    static std::unordered_map<t_symbol *, std::vector<t_lesson *>> table;
    return table;
}

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// A pointer left behind could match a later lesson allocated at the same address, and would keep
// its topic in lesson_gettopics.
void leave_topics(t_lesson *x)
{
    for (auto &topic : topic_table()) {
        auto &lessons = topic.second;
        lessons.erase(std::remove(lessons.begin(), lessons.end(), x), lessons.end());
    }
}

void lesson_free(t_lesson *x)
{
    // Detached first, so that the patcher can't notify a freed lesson; the patcher itself isn't
    // freed here.
    if (x->workpatcher)
        object_detach_byptr(x, x->workpatcher);
    leave_topics(x);
    sysmem_freeptr(x->steps);
    if (x->dict)
        object_free(x->dict);
}

// Runs from the deferral queued in lesson_notify, so the lesson isn't freed while its own notify
// method is still running.
void free_orphan(t_lesson *x)
{
    object_free(x);
}

/* The work patcher going away closes the lesson: it reads as not open. */
t_kernel_err lesson_notify(t_lesson *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (msg == sym("free") && sender == x->workpatcher) {
        object_detach_byptr(x, x->workpatcher);
        // The three pointers are cleared before the status goes out; a client that calls
        // lesson_status in answer would otherwise still read LESSON_OPEN.
        x->workpatcher = x->view = x->player = nullptr;
        lesson_statuschanged(x);
        // The lesson store sets this mark when it drops a lesson whose patcher is open; from then
        // on the lesson has to free itself.
        if (x->orphaned)
            defer_low(x, as_method(free_orphan), nullptr, 0, nullptr);
    }
    return KERNEL_ERR_NONE;
}

void read_workarea()
{
    t_rect area = {0, 0, 0, 0};
    if (g_learning_hooks.display_workarea)
        g_learning_hooks.display_workarea(&area);
    // An empty rectangle, as when no hook is set, leaves the previous area in place.
    if (area.width > 0 && area.height > 0) {
        s_workarea[0] = area.x, s_workarea[1] = area.y, s_workarea[2] = area.width, s_workarea[3] = area.height;
    }
    s_drawerwidth = lesson_defaultdrawerwidth(s_workarea[2]);
}

/* The work patcher reads as a new document named after the lesson. */
void make_untitled(t_lesson *x, t_object *patcher)
{
    object_method(patcher, sym("filename"), const_cast<char *>(""), reinterpret_cast<void *>(t_atom_long(0)));
    char name[512];
    std::snprintf(name, sizeof name, "%s %s", str_tr("lesson"), x->title ? x->title->s_name : "");
    object_method(patcher, sym("setname"), sym(name));
    jpatcher_set_title(patcher, sym(name));
    jpatcher_set_dirty(patcher, 0);
    jpatcher_set_locked(patcher, 0);
    // The default size is 64 less than the work area each way: 1440 by 900 gives 1376 by 836.
    double rect[4] = {0, 0, s_workarea[2] - 64, s_workarea[3] - 64};
    object_attr_setdouble_array(patcher, sym("defrect"), 4, rect);
    object_method(patcher, sym("includetoolbaritem"), sym("audiomute"));
}

/* The view shrinks so that the window, with the toolbars and bars around
   the view, keeps the size the patcher asked for its canvas, and it
   narrows so that the player's drawer fits the work area beside it. */
void place_drawer(t_lesson *x, t_object *view)
{
    t_rect rect = {}, window = {};
    object_attr_get_rect(view, sym("rect"), &rect);
    object_attr_get_rect(view, sym("windowrect"), &window);
    double narrowby = 0;
    long width = lesson_drawerwidth(x, s_workarea[2], rect.width, &narrowby);
    // The drawer's shortage and the space around the view add up. With a work area 1440 wide, a
    // view of 1000 in a window of 1020 and a minwidth of 500, the free room is 440, so 60 is
    // short; 20 more for the window makes the view 920 wide.
    narrowby += std::max(0.0, window.width - rect.width);
    const double shortenby = std::max(0.0, window.height - rect.height);
    if (narrowby > 0 || shortenby > 0) {
        rect.width -= narrowby;
        rect.height -= shortenby;
        object_attr_set_rect(view, sym("rect"), &rect);
    }
    object_attr_setlong(view, sym("drawerwidth"), width);
}

void make_workpatcher(t_lesson *x)
{
    // With no loader or no start patcher named, nothing opens and no error is posted.
    if (!s_hooks.load || !x->startpatcher || !x->startpatcher->s_name[0])
        return;
    char name[512];
    std::snprintf(name, sizeof name, "%s", x->startpatcher->s_name);
    t_atom args[9];
    // The arguments are the placeholders' own names, "#1" to "#9", so replacing a placeholder with
    // its argument leaves the text unchanged.
    for (int i = 0; i < 9; ++i) {
        char placeholder[4];
        std::snprintf(placeholder, sizeof placeholder, "#%d", i + 1);
        atom_setsym(args + i, sym(placeholder));
    }
    t_object *patcher = s_hooks.load(name, 9, args);
    if (!patcher) {
        // The lesson cannot start: say so rather than open nothing.
        error("lesson %s: can't find its start patcher %s", x->filename->s_name, name);
        return;
    }
    make_untitled(x, patcher);
    object_method(patcher, sym("vis"));
    // A patcher without a view still becomes the work patcher; it just gets no player and no
    // drawer.
    if (t_object *view = jpatcher_get_firstview(patcher)) {
        x->player = lessonwindow_new(x, view);
        if (x->player) {
            // The width is set before the drawer opens, so that it opens at its final size.
            place_drawer(x, view);
            object_method(view, sym("opendrawerwithpatcherview"), object_attr_getobj(x->player, sym("view")));
        }
        x->view = view;
    }
    // Attaching brings the patcher's "free" to lesson_notify; without it workpatcher would be left
    // pointing at a freed object.
    object_attach_byptr_register(x, patcher, sym("nobox"));
    x->workpatcher = patcher;
}

// The names stand in the order of the status numbers. A number outside 0 to 3 takes the nearest
// end: -1 gives "lesson_todo", 7 gives "lesson_inprogress".
t_symbol *status_colorname(long status)
{
    static const char *const names[] = {"lesson_todo", "lesson_step_circle", "calendar_success", "lesson_inprogress"};
    return sym(names[std::clamp(status, 0L, 3L)]);
}

} // namespace

// The hooks are copied, so the caller's struct needn't outlive the call; null empties them all.
// The area is read again because the display hook may have been filled since.
void lesson_set_hooks(const t_lesson_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_lesson_hooks{};
    read_workarea();
}

namespace {

/* Without the drawing layer: a fixed width a character, one-size lines. */
double plain_width(const char *text, double size)
{
    // Seven units a byte at size 12: "abcd" is 28 wide, and 56 at size 24. Null counts as empty
    // text.
    return double(std::strlen(text ? text : "")) * 7 * size / 12;
}

long plain_lines(const char *text, double size, double width, double *lineheight)
{
    *lineheight = 15;
    // 35 characters at size 12 are 245 wide, which in a width of 100 gives 1 + 2 = 3 lines.
    return width > 0 ? 1 + long(plain_width(text, size) / width) : 1;
}

} // namespace

// The two text hooks are filled in when empty, so callers may call them untested; the others can
// stay null and need a test.
void lesson_set_drawing_hooks(const t_lesson_drawing_hooks *hooks)
{
    s_drawing = hooks ? *hooks : t_lesson_drawing_hooks{};
    if (!s_drawing.text_width)
        s_drawing.text_width = plain_width;
    if (!s_drawing.text_lines)
        s_drawing.text_lines = plain_lines;
}

const t_lesson_drawing_hooks *lesson_drawing(void)
{
    // The setter leaves text_width filled, so an empty one means that it hasn't run yet.
    if (!s_drawing.text_width)
        lesson_set_drawing_hooks(nullptr);
    return &s_drawing;
}

const t_lesson_hooks *lesson_get_hooks(void)
{
    return &s_hooks;
}

void lesson_initclass(void)
{
    // lesson_open calls this each time; a second pass would register the classes again and replace
    // the headmaster that clients are attached to.
    if (s_lesson)
        return;
    t_class *c = class_new("lesson", nullptr, as_method(lesson_free), sizeof(t_lesson), nullptr, 0);
    class_addmethod(c, as_method(lesson_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_lesson = c;
    t_class *h = class_new("headmaster", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(sym("nobox"), h);
    s_headmaster = static_cast<t_object *>(object_alloc(h));
    object_register(sym("nobox"), symbol_unique(), s_headmaster);
    read_workarea();
}

t_object *lesson_getheadmaster(void)
{
    return s_headmaster;
}

// A rescan passes null for the lesson, so clients have to take a notice that names none.
void lesson_statuschanged(t_lesson *x)
{
    if (s_headmaster)
        object_notify(s_headmaster, sym("lesson_status_changed"), x);
}

long lesson_defaultdrawerwidth(double workwidth)
{
    // 38 percent of the width, cut to a whole number and held within 0 to 500: 1000 gives 380,
    // while 1440 gives 547 and so 500.
    return std::min(500L, std::max(0L, long(workwidth * 0.38)));
}

// A minwidth or maxwidth of 0 means no limit. With a work width of 1440 and a view of 1000, 440 is
// free: a minwidth of 600 gives width 600 and narrowby 160, and a maxwidth of 400 gives width 400
// and narrowby 0.
long lesson_drawerwidth(const t_lesson *x, double workwidth, double viewwidth, double *narrowby)
{
    long free = long(workwidth - viewwidth);
    long width = lesson_defaultdrawerwidth(workwidth);
    *narrowby = 0;
    if (x->minwidth && x->minwidth > free) {
        *narrowby = double(x->minwidth - free);
        width = x->minwidth;
    }
    if (x->maxwidth && x->maxwidth < free)
        width = x->maxwidth;
    return width;
}

t_lesson *lesson_open(const char *name, t_pathid folder, long show)
{
    t_dictionary *d = nullptr;
    // The class has to exist before object_alloc uses it below.
    lesson_initclass();
    if (!name || dictionary_read(name, folder, &d) != KERNEL_ERR_NONE || !d) {
        error("lesson %s: can't open", name ? name : "");
        return nullptr;
    }
    auto *x = static_cast<t_lesson *>(object_alloc(s_lesson));
    x->filename = sym(name);
    x->path = folder;
    // From here the lesson owns the dictionary, and lesson_free frees it.
    x->dict = d;
    lesson_fromdictionary(x, d);
    if (show)
        lesson_show(x);
    return x;
}

void lesson_show(t_lesson *x)
{
    // An open lesson only has its window shown again; no second start is recorded.
    if (x->workpatcher) {
        object_method(x->workpatcher, sym("vis"));
        return;
    }
    if (!x->stepcount) {
        error("lesson %s: no steps", x->filename->s_name);
        return;
    }
    lesson_addevent(x, 0);
    make_workpatcher(x);
}

void vyl_openlesson(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != ATOMTYPE_SYM || !argv[0].a_w.w_sym)
        return;
    // The lookup works on a local copy, since a symbol's text is shared by all its users.
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", argv[0].a_w.w_sym->s_name);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0)
        return;
    lesson_open(name, path, 1);
}

void lesson_addevent(t_lesson *x, long completed)
{
    char full[MAX_PATH_CHARS] = "";
    // Events are stored under the full path, or under the bare file name when no path can be
    // built.
    if (path_topathname(x->path, x->filename->s_name, full) != 0)
        std::snprintf(full, sizeof full, "%s", x->filename->s_name);
    if (s_hooks.addevent)
        s_hooks.addevent(sym(full), x->title ? x->title : sym(""), sym("lesson"),
                         sym(completed ? "completed_lesson" : "lesson"));
    lesson_statuschanged(x);
}

// Answers 1 when a calendar event was found, and fills the date in that case alone. An open lesson
// reads as LESSON_OPEN even if it was completed before.
long lesson_status(t_lesson *x, t_datetime *date, long *status)
{
    if (x->workpatcher) {
        *status = LESSON_OPEN;
        return 0;
    }
    // The hook changes this through its address: null reads as not started, "completed_lesson" as
    // completed, another kind as started.
    t_symbol *kind = sym("completed_lesson");
    t_datetime found = {};
    if (s_hooks.search)
        s_hooks.search(x->filename, sym("lesson"), 2, &found, &kind);
    else
        kind = nullptr;
    if (!kind) {
        *status = LESSON_NOTSTARTED;
        return 0;
    }
    *status = kind == sym("completed_lesson") ? LESSON_COMPLETED : LESSON_STARTED;
    if (date)
        *date = found;
    return 1;
}

t_symbol *lesson_colornameforstate(long status)
{
    return status_colorname(status);
}

void lesson_colorforstate(long status, t_jrgba *color)
{
    t_jrgba off;
    if (jcolor_getcolor(status_colorname(status), color, &off) != 0)
        *color = t_jrgba{0.5, 0.5, 0.5, 1};
}

void lesson_addtopic(t_lesson *x, t_symbol *topic)
{
    // A lesson names its topics while it is read, so a topic it named
    // before is the list's last.
    auto &lessons = topic_table()[topic];
    if (lessons.empty() || lessons.back() != x)
        lessons.push_back(x);
}

long lesson_hastopic(t_lesson *x, t_symbol *topic)
{
    // find is used because operator[] would add an empty entry for each topic asked about.
    auto found = topic_table().find(topic);
    if (found == topic_table().end())
        return 0;
    const auto &lessons = found->second;
    return std::find(lessons.begin(), lessons.end(), x) != lessons.end();
}

// The array is allocated with sysmem_newptrclear and is the caller's to free. With no topics, or
// when the allocation fails, the caller gets null and 0.
void lesson_gettopics(long *count, t_symbol ***topics)
{
    std::vector<t_symbol *> names;
    for (const auto &topic : topic_table())
        if (!topic.second.empty())
            names.push_back(topic.first);
    // The table has no order of its own, so the names are sorted; strcmp puts capitals before
    // small letters.
    std::sort(names.begin(), names.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    *count = long(names.size());
    *topics = names.empty() ? nullptr
                            : reinterpret_cast<t_symbol **>(sysmem_newptrclear(sizeof(t_symbol *) * names.size()));
    if (*topics)
        std::copy(names.begin(), names.end(), *topics);
    else
        *count = 0;
}

// Answers 0 when the folder was found and 1 otherwise, in which case contentfolder keeps its old
// value.
long lesson_resolvecontenturl(t_lesson *x)
{
    if (!x->html || !x->html->s_name[0])
        return 1;
    t_pathid folder = 0;
    if (path_getpath(x->path, x->html->s_name, &folder) != 0 || !folder)
        return 1;
    x->contentfolder = folder;
    return 0;
}
