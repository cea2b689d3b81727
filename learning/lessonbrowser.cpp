/*
 * The lesson browser "lessonbrowser": the model of the Lessons panel in a
 * patcher window's drawer.  It owns a locked patcher laid out in code: a
 * header and a row of cells for each level that has lessons, a topic menu
 * when lessons name topics, and the "lessonlist" box, which reads the
 * browser's filtered list.  Boxes whose class is missing are left out and
 * what would go to them does nothing.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/attribute.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/learning_panels.h"
#include "vyl/internal/lessonbrowser.h"
#include "vyl/internal/lessonstore.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

using vyl::learning::lessons_sort;
using vyl::learning::lessonstore_lessons;

// This count sizes the header, row and list arrays and the header texts, and it bounds what
// build_rows accepts: a lesson whose level is outside 0 to 2 gets no cell, though filter can still
// put it in the list.
constexpr int k_levels = 3;

// The struct comes from object_alloc, which runs no C++ constructors, so the vectors are held by
// pointer, made in lessonbrowser_new and deleted in lessonbrowser_free. The t_object must stay the
// first member, since pointers are cast between the two types.
struct t_lessonbrowser {
    t_object ob;
    // The patcher is the browser's own to free. The view shows that patcher and is replaced
    // whenever makepatcherview is called.
    t_object *patcher, *view;
    // Left, top, width and height of the view as last read; layout uses just the last two.
    double rect[4];
    // These are the boxes, not the objects inside them, and are null where the class is missing.
    // Messages go to the inner object, through object_of.
    t_object *header[k_levels], *row[k_levels];
    // Entry i of a level's vector is the lesson behind cell i of that level's row, so the two must
    // be rebuilt together. The lessons are borrowed from the store.
    std::vector<t_lesson *> *levels[k_levels];
    std::vector<t_lesson *> *filtered;
    t_object *topiclabel, *topicmenu, *list;
    // Filled from outside through the "ownerpatcherview" attribute; the closesidebar command goes
    // to it.
    t_object *owner;
    t_symbol *topic;
};

t_class *s_class = nullptr;
// Starts with null hooks, so a hook is tested before it is called.
t_lessonbrowser_hooks s_hooks = {};

// Indexed by level. The texts are translated where they are used, and header_width measures the
// same translation that make_patcher puts in the box.
const char *const k_headers[k_levels] = {"Getting Started with Vyl", "Building Projects", "Specialized Topics"};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The data of an "attr_modified" notification is the attribute object. A null one gives a null
// name, which equals no symbol it is compared with.
t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

// Used both to fill the menu and to recognise the choice in topic_chosen, so both sides must get
// the word from here.
t_symbol *all_word()
{
    return gensym_tr("All");
}

// Takes a null box, so layout need not know which classes exist. Negative sizes become 0: in a
// view 10 wide a row would be 10 - 20 = -10 wide and gets 0.
void place(t_object *box, double x, double y, double w, double h, bool shown)
{
    if (!box)
        return;
    t_rect r = {x, y, std::max(0.0, w), std::max(0.0, h)};
    jbox_set_patching_rect(box, &r);
    jbox_set_hidden(box, shown ? 0 : 1);
}

/* ---- The panel ---- */

t_object *make_box(t_lessonbrowser *x, const char *spec)
{
    // The box waits outside the visible area, 1 by 1, until layout places it. The browser then
    // listens to the object inside the box, not to the box, so notify compares senders with
    // object_of(...).
    t_object *box = newobject_sprintf(x->patcher, "%s @patching_rect -100 -100 1 1", spec);
    if (box)
        object_attach_byptr_register(x, jbox_get_object(box), sym("nobox"));
    return box;
}

void make_patcher(t_lessonbrowser *x)
{
    // The rectangle is printed into the patcher's description, so x->rect must be filled before
    // this runs. If no patcher comes back, the boxes stay null and later calls on them do nothing.
    x->patcher = vyl::learning::panel_patcher(true,
                                              "@defrect %.6f %.6f %.6f %.6f @title Lessons @presentation 0 @noedit 1 "
                                              "@toolbarid lessonbrowser",
                                              x->rect[0], x->rect[1], x->rect[2], x->rect[3]);
    if (!x->patcher)
        return;
    jcolor_linkcolor(x->patcher, sym("browser_background"), sym("locked_bgcolor"));
    // Without this attachment the browser would not hear the patcher's "free" and would outlive it
    // with a stale pointer.
    object_attach_byptr_register(x, x->patcher, sym("nobox"));
    const char *font = systemfontname()->s_name;
    char spec[512];
    for (int level = 0; level < k_levels; ++level) {
        // The header text is quoted so that it stays one text.
        std::snprintf(spec, sizeof spec, "@vylclass comment @fontsize 14 @fontname %s @text \"%s\"", font,
                      str_tr(k_headers[level]));
        x->header[level] = make_box(x, spec);
        x->row[level] = make_box(x, "@vylclass rectbar");
    }
    std::snprintf(spec, sizeof spec, "@vylclass comment @fontsize 12 @fontname %s @text %s", font, str_tr("Topic"));
    x->topiclabel = make_box(x, spec);
    x->topicmenu = make_box(x, "@vylclass lessontopicmenu");
    x->list = make_box(x, "@vylclass lessonlist");
    // The list is handed the browser itself, which is what lessonbrowser_filtered takes to return
    // the lessons to draw.
    if (x->list)
        object_attr_setobj(jbox_get_object(x->list), sym("browser"), &x->ob);
}

t_object *object_of(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

long status_of(t_lesson *lesson)
{
    // Set beforehand, so a lesson for which lesson_status writes nothing counts as not started.
    long status = LESSON_NOTSTARTED;
    lesson_status(lesson, nullptr, &status);
    return status;
}

// Rebuilds the list in the store's order, without the sorting that the rows get. Pushing may move
// the vector's storage, so refresh_list should follow, to make the list box read it again.
void filter(t_lessonbrowser *x)
{
    x->filtered->clear();
    for (t_lesson *lesson : lessonstore_lessons())
        if (x->topic == sym("") || lesson_hastopic(lesson, x->topic))
            x->filtered->push_back(lesson);
}

// Rows show the lessons of their level whatever topic is chosen; the topic affects the list alone.
// The vectors are filled even when the row box is missing, because layout and getstate read them.
void build_rows(t_lessonbrowser *x)
{
    for (int level = 0; level < k_levels; ++level) {
        auto &lessons = *x->levels[level];
        lessons.clear();
        for (t_lesson *lesson : lessonstore_lessons())
            if (lesson->level == level)
                lessons.push_back(lesson);
        // Sorting has to come before the cells are made, as a cell's name is its lesson's position
        // after the sort.
        lessons_sort(lessons);
        t_object *row = object_of(x->row[level]);
        if (!row)
            continue;
        object_method(row, sym("clear"));
        for (size_t i = 0; i < lessons.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%zu", i);
            t_atom args[4];
            atom_setsym(args, sym(name));
            // Cells are 16 wide with a gap of 5, so they start every 21: cell 2 runs from 42 to
            // 58. The same 21 is used in track to find a cell's place.
            atom_setfloat(args + 1, 21.0 * double(i));
            atom_setfloat(args + 2, 21.0 * double(i) + 16);
            atom_setlong(args + 3, -1);
            object_method_typed(row, sym("addrect"), 4, args, nullptr);
            // The cell's value is the status plus 1, the scale that getstate answers in. The cast
            // widens it to a pointer-sized argument, as object_method passes its arguments
            // untyped.
            object_method(row, sym("set"), sym(name), reinterpret_cast<void *>(t_atom_long(status_of(lessons[i]) + 1)));
        }
    }
}

/* The header's text width, and room for the comment's own margins. */
double header_width(int level)
{
    // The 14 must match the font size given to the header boxes in make_patcher, or the text and
    // its box no longer fit.
    return lesson_drawing()->text_width(str_tr(k_headers[level]), 14) + 5 + 24;
}

// Starts from an empty menu and leaves it empty when there are no topics. Otherwise "All" comes
// first and topic i lands at item i + 1.
void fill_topic_menu(t_lessonbrowser *x, long count, t_symbol **topics)
{
    t_object *menu = object_of(x->topicmenu);
    if (!menu)
        return;
    object_method(menu, sym("clear"));
    if (!count)
        return;
    t_atom item;
    atom_setsym(&item, all_word());
    object_method_typed(menu, sym("append"), 1, &item, nullptr);
    for (long i = 0; i < count; ++i) {
        atom_setsym(&item, topics[i]);
        object_method_typed(menu, sym("append"), 1, &item, nullptr);
    }
}

// Works down from y = 6. A level with lessons takes 46, an empty one is hidden and takes nothing.
// With two levels filled y ends at 6 + 92 = 98, so the list starts at 162 below a topic menu, or
// at 122 without one.
void layout(t_lessonbrowser *x)
{
    const double width = x->rect[2], height = x->rect[3];
    double y = 6;
    for (int level = 0; level < k_levels; ++level) {
        const bool shown = !x->levels[level]->empty();
        place(x->header[level], 15, y, header_width(level), 27, shown);
        place(x->row[level], 20, y + 27, width - 20, 16, shown);
        if (shown)
            y += 46;
    }
    long count = 0;
    t_symbol **topics = nullptr;
    lesson_gettopics(&count, &topics);
    fill_topic_menu(x, count, topics);
    // The array from lesson_gettopics is freed here, after the menu has taken its symbols from it.
    sysmem_freeptr(topics);
    place(x->topiclabel, 15, y + 24, 95, 20, count > 0);
    place(x->topicmenu, 110, y + 23, 150, 20, count > 0);
    const double top = count > 0 ? y + 64 : y + 24;
    place(x->list, 0, top, width, height - top, true);
}

// The refresh message goes to the object inside the box, while the redraw needs the box itself.
void refresh_list(t_lessonbrowser *x)
{
    if (t_object *list = object_of(x->list)) {
        object_method(list, sym("refresh"));
        jbox_redraw(reinterpret_cast<t_jbox *>(x->list));
    }
}

// The rows come first, because layout decides which levels to show by whether their vectors are
// empty. The filtered list is not rebuilt here: a caller whose lessons or topic changed runs
// filter beforehand, as notify does.
void lessonbrowser_refresh(t_lessonbrowser *x)
{
    build_rows(x);
    layout(x);
    refresh_list(x);
}

/* ---- Notifications ---- */

int level_of_row(t_lessonbrowser *x, void *sender)
{
    for (int level = 0; level < k_levels; ++level)
        if (sender == object_of(x->row[level]))
            return level;
    return 0;
}

// Returns two things: the hovered cell in *index, negative when there is none, and its lesson. An
// index past the end gives a null lesson but keeps the index, so track can tell "no cell" from "no
// lesson".
t_lesson *picked(t_lessonbrowser *x, void *row, long *index)
{
    *index = object_attr_getlong(row, sym("mouseover"));
    const auto &lessons = *x->levels[level_of_row(x, row)];
    return *index >= 0 && size_t(*index) < lessons.size() ? lessons[size_t(*index)] : nullptr;
}

void track(t_lessonbrowser *x, t_object *row, t_object *view)
{
    long index = -1;
    t_lesson *lesson = picked(x, row, &index);
    // Off the cells the bubble goes away; over a cell without a lesson it is left as it is.
    if (index < 0) {
        if (s_hooks.hide_bubble)
            s_hooks.hide_bubble();
        return;
    }
    if (!lesson || !s_hooks.show_bubble)
        return;
    t_rect r = {};
    for (int level = 0; level < k_levels; ++level)
        if (row == object_of(x->row[level]))
            jbox_get_patching_rect(x->row[level], &r);
    // The bubble points at the middle of the cell's bottom edge, 8 being half of its 16. Cell 2 of
    // a row at x = 20 gives 20 + 42 + 8 = 70.
    double cx = r.x + 21.0 * double(index) + 8, cy = r.y + r.height;
    // Start as the patcher's own coordinates and are passed on unchanged when the view cannot
    // convert them to screen ones.
    t_atom_long sx = t_atom_long(cx), sy = t_atom_long(cy);
    if (method m = view ? object_getmethod(view, sym("canvastoscreen")) : nullptr)
        vyl::native::call_as<void>(m, view, cx, cy, &sx, &sy);
    s_hooks.show_bubble(lesson, double(sx), double(sy));
}

void from_view(t_lessonbrowser *x, t_symbol *msg, void *data)
{
    // The view is already going, so it is just forgotten; freeing it here would free it twice.
    if (msg == sym("free")) {
        x->view = nullptr;
        return;
    }
    if (msg != sym("attr_modified"))
        return;
    t_symbol *name = attribute_name(data);
    if (name != sym("rect") && name != sym("visible"))
        return;
    t_rect r = {};
    // If the rectangle cannot be read, the last known one stays and layout uses that.
    if (object_attr_get_rect(x->view, sym("rect"), &r) == 0) {
        x->rect[0] = r.x;
        x->rect[1] = r.y;
        x->rect[2] = r.width;
        x->rect[3] = r.height;
    }
    layout(x);
    // Lessons are filtered again when the view becomes visible. A mere move or resize only lays
    // the boxes out.
    if (name == sym("visible") && object_attr_getlong(x->view, sym("visible"))) {
        filter(x);
        refresh_list(x);
    }
}

void topic_chosen(t_lessonbrowser *x, t_object *menu)
{
    t_symbol *name = object_attr_getsym(menu, sym("activename"));
    // No name, or the translated "All", resets the topic to the value for which filter lets every
    // lesson through.
    x->topic = !name || name == all_word() ? sym("") : name;
    filter(x);
    refresh_list(x);
}

t_kernel_err lessonbrowser_notify(t_lessonbrowser *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (!sender)
        return KERNEL_ERR_NONE;
    if (sender == x->patcher && msg == sym("free")) {
        // The patcher frees its views after this: the view is disowned
        // when the browser goes, before it.
        object_detach_byptr(x, x->patcher);
        // Cleared before object_free, so that lessonbrowser_free does not free the patcher a
        // second time. After object_free the browser is gone, and nothing further down may touch
        // x.
        x->patcher = nullptr;
        object_free(x);
    } else if (sender == x->view) {
        from_view(x, msg, data);
    } else if (sender == object_of(x->topicmenu) && msg == sym("modified")) {
        topic_chosen(x, object_of(x->topicmenu));
    } else if (msg == sym("rectbar_click")) {
        long index = -1;
        if (t_lesson *lesson = picked(x, sender, &index))
            lesson_show(lesson);
    } else if (msg == sym("rectbar_track")) {
        track(x, static_cast<t_object *>(sender), static_cast<t_object *>(data));
    } else if (msg == sym("lesson_status_changed") && sender == lesson_getheadmaster()) {
        filter(x);
        lessonbrowser_refresh(x);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Messages and commands ---- */

t_object *lessonbrowser_makepatcherview(t_lessonbrowser *x, t_symbol *kind)
{
    if (!x->patcher)
        return nullptr;
    // The old view is detached and forgotten before it is freed, so its "free" does not come back
    // to notify.
    if (t_object *old = x->view) {
        object_detach_byptr(x, old);
        x->view = nullptr;
        object_free(old);
    }
    t_atom args[2];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, kind ? kind : sym(""));
    // The kind is passed on only when the caller gave one; the argument count of 1 or 2 decides
    // that, not the filled second atom.
    x->view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), kind ? 2 : 1, args));
    if (!x->view)
        return nullptr;
    object_attach_byptr_register(x, x->view, sym("nobox"));
    object_attr_setobj(x->view, sym("owner"), &x->ob);
    return x->view;
}

// Answers on the scale of the row cells, status plus 1, so a status of 2 reads as 3. A level or
// index out of range answers 1.
t_atom_long lessonbrowser_getstate(t_lessonbrowser *x, t_atom_long level, t_atom_long index)
{
    if (level < 0 || level >= k_levels || index < 0 || size_t(index) >= x->levels[level]->size())
        return 1;
    return status_of((*x->levels[level])[size_t(index)]) + 1;
}

using Command = vyl::learning::PanelCommand<t_lessonbrowser>;

long always(t_lessonbrowser *)
{
    return 1;
}

// One table feeds both the registration in initclass and updatecommand, so a new command needs
// just an entry here. Entries with an empty body are still reported as handled.
const Command k_commands[] = {
    {"closesidebar",
     [](t_lessonbrowser *x) {
         if (x->owner)
             object_method(x->owner, sym("closesidebar"));
     },
     always},
    {"searchlessons",
     [](t_lessonbrowser *) {
         t_atom args[2];
         atom_setsym(args, sym("pman"));
         // %3A is the URL escape for a colon, so the search reads "categories:lessons".
         atom_setsym(args + 1, sym("#store/search/categories%3Alessons"));
         if (t_object *app = sym("vyl")->s_thing)
             object_method_typed(app, sym("launchbrowser"), 2, args, nullptr);
     },
     always},
    {"sidebarsearchbarenabler", [](t_lessonbrowser *) {}, always},
    {"titleenabler", [](t_lessonbrowser *) {}, always},
};

using Commands = vyl::learning::PanelCommands<t_lessonbrowser, k_commands>;

// A result of 0 leaves the command to others. The enabler is not asked, since the entries in the
// table all use always.
long lessonbrowser_updatecommand(t_lessonbrowser *, t_symbol *command, t_atom_long *handled)
{
    if (!vyl::learning::command_named(k_commands, command))
        return 0;
    if (handled)
        *handled = 1;
    return 1;
}

/* ---- Life ---- */

void *lessonbrowser_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<t_lessonbrowser *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The vectors must exist before make_patcher, which gives the list box its browser, and before
    // filter and build_rows, which fill them.
    for (auto &level : x->levels)
        level = new std::vector<t_lesson *>;
    x->filtered = new std::vector<t_lesson *>;
    x->topic = sym("");
    // Serves as the patcher's default rectangle and for the first layout, until a view reports its
    // own.
    const double rect[4] = {0, 0, 300, 600};
    std::copy(rect, rect + 4, x->rect);
    lessonstore_lessons();
    object_attach_byptr_register(x, lesson_getheadmaster(), sym("nobox"));
    make_patcher(x);
    filter(x);
    lessonbrowser_refresh(x);
    return x;
}

// The order matters: the view is disowned while it still exists, then the patcher goes and takes
// its boxes along, and the vectors those boxes read through the browser go last.
void lessonbrowser_free(t_lessonbrowser *x)
{
    if (s_hooks.hide_bubble)
        s_hooks.hide_bubble();
    object_detach_byptr(x, lesson_getheadmaster());
    if (t_object *view = x->view) {
        x->view = nullptr;
        vyl::learning::panel_disown(&x->ob, view);
    }
    if (t_object *patcher = x->patcher) {
        // Detached first, or the patcher's "free" would reach notify and free the browser again
        // from inside its own free.
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
    for (auto &level : x->levels)
        delete level;
    delete x->filtered;
}

} // namespace

// The table is copied, so the caller's need not stay alive. Null clears the hooks.
void lessonbrowser_set_hooks(const t_lessonbrowser_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_lessonbrowser_hooks{};
}

// The result points into the browser's own vector: the caller must not free it and must ask again
// after a change of topic or lessons. An object of another class, or null, gives a count of 0.
t_lesson **lessonbrowser_filtered(t_object *browser, long *count)
{
    auto *x = reinterpret_cast<t_lessonbrowser *>(browser);
    if (!x || object_classname(browser) != sym("lessonbrowser")) {
        *count = 0;
        return nullptr;
    }
    *count = long(x->filtered->size());
    return x->filtered->data();
}

// The caller passes a lessonbrowser or null.
t_symbol *lessonbrowser_topic(t_object *browser)
{
    return browser ? reinterpret_cast<t_lessonbrowser *>(browser)->topic : sym("");
}

const char *lesson_statetext(long status)
{
    static const char *const texts[] = {"Not Started", "Started", "Completed", "In Progress"};
    // Out-of-range values are pulled to the nearest text: -1 reads "Not Started" and 7 reads "In
    // Progress".
    return str_tr(texts[std::clamp(status, 0L, 3L)]);
}

void lessonbrowser_initclass(void)
{
    if (s_class)
        return;
    lesson_initclass();
    t_class *c = class_new("lessonbrowser", as_method(lessonbrowser_new), as_method(lessonbrowser_free),
                           sizeof(t_lessonbrowser), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(lessonbrowser_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonbrowser_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonbrowser_makepatcherview), "makepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(lessonbrowser_getstate), "getstate", ATOMTYPE_CANT, 0);
    // Registered without ATOMTYPE_CANT, unlike the methods above, so it can be sent as an ordinary
    // message.
    class_addmethod(c, as_method(lessonbrowser_refresh), "refresh", 0);
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(Commands::handler), as_method(Commands::enabler), as_method(Commands::message),
                         command.name);
    class_addattr(c, attr_offset_new("view", sym("object"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_lessonbrowser, view))));
    // The attribute writes straight into the owner field by its offset, with no setter, so a
    // change triggers nothing by itself.
    class_addattr(c, attr_offset_new("ownerpatcherview", sym("object"), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_lessonbrowser, owner))));
    class_register(sym("nobox"), c);
    s_class = c;
}
