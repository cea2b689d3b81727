/*
 * The box class "calendarstream" and its data model
 * "calendarstream_datamodel": the activity calendar as a tree of age
 * ranges, newest first, each file listed once in the first range that
 * holds it.  The model keeps its lists up to date on every "modified" of
 * the calendar, before the tree paints again: a list never points at an
 * event the calendar has freed.
 */
#include <cmath>
#include <set>
#include <vector>

#include "box_parts.h"
#include "calendar_stream_component.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/calendar_boxes.h"

#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jbox.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/attr_dictionary.h"
#include "vyl/jbox.h"

namespace {

// Order matters twice: category_index turns a name's position here into its slot in t_datamodel's
// lists, and datamodel_update fills the slots in this order, so an event the calendar reports
// under two ranges stays in the earlier one. "yesterday" is slot 1, "last2weeks" slot 8.
const char *const k_categories[] = {"today",    "yesterday", "2daysago",   "3daysago",   "4daysago",      "5daysago",
                                    "6daysago", "7daysago",  "last2weeks", "last30days", "morethan30days"};
// Must equal the number of names above: it sizes the lists array and bounds every loop over it, so
// a new range needs both changed together.
constexpr long k_count = 11;

// Sits between the calendar and the tree: datamodel_update copies event pointers out of the
// calendar, the tree asks for them by category and index, and a change in the calendar comes back
// through datamodel_notify as a "refresh" to the owner.
struct t_datamodel {
    t_object ob;
    t_calendar *calendar;
    // The box to refresh after a change. stream_free sets it to null before freeing the model, so
    // each use tests it.
    t_object *owner;
    // A pointer to a new[] array and not a plain member, because object_alloc is given only the
    // struct's size and runs no C++ constructors.
    std::vector<t_datedevent *> *lists; // one per category; the events are the calendar's
};

// Owns the model and frees it in stream_free, but only borrows the component: a view holds that,
// and the box keeps the pointer just to rebuild the tree.
struct t_calendarstream {
    t_jbox box;
    // Null while no patcher view holds a component, so refreshing and resizing test it first.
    CalendarStreamComponent *component;
    t_datamodel *model;
    t_symbol *dragrole;
    t_symbol *name;
    t_object *view;
    t_object *calendar;
};

t_class *s_model_class = nullptr;
t_class *s_class = nullptr;

// Symbols from gensym are unique per string, so comparing pointers compares names. "3daysago"
// gives 3.
long category_index(t_symbol *category)
{
    for (long i = 0; i < k_count; ++i)
        if (category == gensym(k_categories[i]))
            return i;
    return 0; // a category not in the list counts as the first
}

// Turns the tree's category and row number back into an event. A negative index, or one at or past
// the end, gives null: in a list of 3 events, 0 to 2 are valid and 3 is not. The negative test
// comes first because the cast to size_t would make -1 a huge number.
const t_datedevent *event_at(t_datamodel *x, t_symbol *category, t_atom_long index)
{
    const std::vector<t_datedevent *> &list = x->lists[category_index(category)];
    return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : nullptr;
}

// Rebuilds every list from scratch. "seen" lives across all the ranges, so an event placed under
// an earlier range is skipped in later ones.
void datamodel_update(t_datamodel *x)
{
    std::set<int64_t> seen;
    for (long i = 0; i < k_count; ++i) {
        std::vector<t_datedevent *> &list = x->lists[i];
        list.clear();
        t_symbol *range = gensym(k_categories[i]);
        const long count = calendar_numitemsinrange(x->calendar, range);
        for (long n = 0; n < count; ++n) {
            t_datedevent *event = nullptr;
            calendar_getnthiteminrange(x->calendar, range, n, &event);
            // insert().second is true only for a time not met before in this pass. If events timed
            // 500 and 400 come under "today" and 400 comes again under "yesterday", today keeps
            // both and yesterday's list stays empty. Equality of time alone decides what counts as
            // a repeat.
            if (event && seen.insert(datedevent_gettime(event)).second)
                list.push_back(event);
        }
    }
}

t_atom_long datamodel_getnumcategories(t_datamodel *)
{
    return k_count;
}

t_symbol *datamodel_getcategoryreference(t_datamodel *, t_atom_long index)
{
    return index >= 0 && index < k_count ? gensym(k_categories[index]) : nullptr;
}

t_atom_long datamodel_getnumitemsforcategory(t_datamodel *x, t_symbol *category)
{
    return t_atom_long(x->lists[category_index(category)].size());
}

// Either output may be null when the caller wants just the other. An index out of range writes
// null to both, which CalendarItem::paintItem takes as a row with nothing to draw.
void datamodel_getitemincategory(t_datamodel *x, t_symbol *category, t_atom_long index, const char **name,
                                 t_symbol **icon)
{
    const t_datedevent *event = event_at(x, category, index);
    if (name)
        *name = event ? datedevent_getname(event) : nullptr;
    if (icon)
        *icon = event ? datedevent_getfilekind(event) : nullptr;
}

/* The heading shows the range's own text until the interface's labels
   give the localised ones. */
void datamodel_getcategoryheadername(t_datamodel *, t_symbol *category, const char **text)
{
    if (text)
        *text = category ? category->s_name : nullptr;
}

void datamodel_getcategoryheadericon(t_datamodel *, const char **text)
{
    if (text)
        *text = "";
}

void datamodel_categoryitemclicked(t_datamodel *, t_symbol *, t_atom_long)
{
}

void datamodel_categoryitemdoubleclicked(t_datamodel *x, t_symbol *category, t_atom_long index)
{
    calendar_openevent(event_at(x, category, index));
}

t_atom_long datamodel_getdragdescription(t_datamodel *, t_symbol *, t_atom_long, void *, void *)
{
    return 0;
}

// Reacts only to its own calendar. The lists are rebuilt before "refresh" goes out, because
// stream_refresh makes the tree read them again at once; the other order would build rows from the
// old events.
t_atom_long datamodel_notify(t_datamodel *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (msg == gensym("modified") && sender == x->calendar) {
        datamodel_update(x);
        if (x->owner)
            object_method(x->owner, gensym("refresh"));
    } else if (msg == gensym("free") && sender == x->calendar) {
        // Forgetting the calendar here keeps datamodel_free from detaching from an object that is
        // gone. Clearing the lists drops the pointers to its events before the owner's tree asks
        // for counts again, and with every count at 0 the tree comes out empty.
        x->calendar = nullptr;
        for (long i = 0; i < k_count; ++i)
            x->lists[i].clear();
        if (x->owner)
            object_method(x->owner, gensym("refresh"));
    }
    return 0;
}

// The calendar is null here if it was freed first; datamodel_notify has then already dropped the
// link. Deleting the lists releases the vectors and not the events in them.
void datamodel_free(t_datamodel *x)
{
    if (x->calendar)
        object_detach_byptr(x, x->calendar);
    delete[] x->lists;
}

// Has to run before the first datamodel_new, which allocates from s_model_class;
// calendarstream_initclass sees to that. Later calls return at once.
void datamodel_initclass()
{
    if (s_model_class)
        return;
    t_class *c = class_new("calendarstream_datamodel", nullptr, as_method(datamodel_free), sizeof(t_datamodel),
                           nullptr, 0, 0);
    // These names are the protocol that the tree's items send through object_method, so a renamed
    // message must change in calendar_stream_component.cpp too.
    const struct {
        method m;
        const char *name;
    } messages[] = {
        {as_method(datamodel_getnumcategories), "getnumcategories"},
        {as_method(datamodel_getcategoryreference), "getcategoryreference"},
        {as_method(datamodel_getnumitemsforcategory), "getnumitemsforcategory"},
        {as_method(datamodel_getitemincategory), "getitemincategory"},
        {as_method(datamodel_getcategoryheadername), "getcategoryheadername"},
        {as_method(datamodel_getcategoryheadericon), "getcategoryheadericon"},
        {as_method(datamodel_categoryitemclicked), "categoryitemclicked"},
        {as_method(datamodel_categoryitemdoubleclicked), "categoryitemdoubleclicked"},
        {as_method(datamodel_getdragdescription), "getdragdescription"},
        {as_method(datamodel_notify), "notify"},
    };
    // ATOMTYPE_CANT marks methods that take raw C arguments instead of typed atoms: sender and
    // method must agree on the argument types by themselves.
    for (const auto &m : messages)
        class_addmethod(c, m.m, m.name, ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_model_class = c;
}

t_datamodel *datamodel_new(t_calendar *calendar, t_object *owner)
{
    auto *x = static_cast<t_datamodel *>(object_alloc(s_model_class));
    if (!x)
        return nullptr;
    x->calendar = calendar;
    x->owner = owner;
    // The lists must exist before the model attaches to the calendar, since a "modified" notice
    // makes datamodel_update write to them.
    x->lists = new std::vector<t_datedevent *>[k_count];
    object_attach_byptr_register(x, calendar, gensym("nobox"));
    // Fills the lists at once, so a tree built right after this finds its rows without waiting for
    // the first notice.
    datamodel_update(x);
    return x;
}

/* ---- The box ---- */

void stream_refresh(t_calendarstream *x)
{
    // Without a component there is no tree to rebuild, but the box itself is still redrawn. The
    // model sends "refresh" here after its lists have changed.
    if (x->component)
        x->component->regenerateTree();
    jbox_redraw(&x->box);
}

// The row height is one value shared by all streams, so it is stored first; the tree then has to
// be told, because the TreeView lays its rows out from the heights it asked for earlier.
void stream_size(t_calendarstream *x, double height)
{
    calendarstream_setrowheight(height);
    if (x->component)
        x->component->tree().getRootItem()->treeHasChanged();
    stream_refresh(x);
}

void stream_vis(t_calendarstream *x, t_object *view)
{
    // The helper gets the address of x->view as well as the new view, so it can change which view
    // the box follows. stream_notify and stream_free depend on the same field.
    vyl::calendar_boxes::follow_view(&x->box.b_ob, &x->view, view);
}

void stream_invis(t_calendarstream *x, t_object *view)
{
    vyl::calendar_boxes::leave_view(&x->box.b_ob, &x->view, view);
}

void stream_newpatcherview(t_calendarstream *x, t_object *view)
{
    // A view that has no "setcontainedcomponent" method cannot hold a JUCE component, so none is
    // built for it.
    if (!view || !zgetfn(view, gensym("setcontainedcomponent")))
        return;
    auto *component = new CalendarStreamComponent(&x->box.b_ob, view, &x->model->ob);
    // The pointer is kept only if the view took the component; otherwise it stays null and no
    // refresh reaches it.
    x->component = vyl::calendar_boxes::hand_component(&x->box.b_ob, view, component) ? component : nullptr;
}

/* The view deletes the component soon: the box forgets it. */
void stream_freepatcherview(t_calendarstream *x, t_object *)
{
    x->component = nullptr;
}

t_atom_long stream_notify(t_calendarstream *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Once the view is gone, the null keeps stream_free from detaching from it. Every message,
    // this one included, still goes on to jbox_notify.
    if (msg == gensym("free") && sender == x->view)
        x->view = nullptr;
    return jbox_notify(&x->box, s, msg, sender, data);
}

t_symbol *stream_getname(t_calendarstream *x)
{
    return x->name;
}

void stream_setname(t_calendarstream *x, t_symbol *name)
{
    // A null name is stored as the empty symbol, so stream_getname does not hand out a null that
    // was set here.
    x->name = name ? name : gensym("");
}

// The calendar does not come in as an argument: the creator must first put it in the s_thing of
// the "##calhack##" symbol, as construct_objects in calendar_window.cpp does. Without it, or
// without a box dictionary, no box is made.
void *stream_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    t_symbol *hack = gensym("##calhack##");
    if (!d || !hack->s_thing)
        return nullptr;
    auto *x = static_cast<t_calendarstream *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->calendar = hack->s_thing;
    // The model takes its calendar here, once, and gets the box as the owner to refresh.
    x->model = datamodel_new(reinterpret_cast<t_calendar *>(hack->s_thing), &x->box.b_ob);
    attr_dictionary_process(x, d);
    x->name = x->dragrole = gensym("");
    // Comes last, when the model and the fields are already set, because from here on the box
    // counts as ready for use.
    jbox_ready(&x->box);
    return x;
}

void stream_free(t_calendarstream *x)
{
    if (x->view)
        object_detach_byptr(x, x->view);
    if (x->model) {
        // Cuts the way back first, so that the model cannot send "refresh" to a box that is being
        // torn down. The model goes before jbox_free, while the box is still whole.
        x->model->owner = nullptr;
        object_free(x->model);
    }
    jbox_free(&x->box);
}

} // namespace

void calendarstream_initclass(void)
{
    if (s_class)
        return;
    // The model's class comes first, since stream_new makes a model for each box.
    datamodel_initclass();
    t_class *c = class_new("calendarstream", as_method(stream_new), as_method(stream_free), sizeof(t_calendarstream),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(stream_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stream_vis), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stream_invis), "patcherview_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stream_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stream_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stream_size), "size", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(stream_refresh), "refresh", 0);
    class_addmethod(c, as_method(stream_getname), "getname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stream_setname), "setname", ATOMTYPE_SYM, 0);
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_calendarstream, dragrole)));
    // Setting this attribute stores the pointer in the box alone. The lists keep coming from the
    // calendar that datamodel_new was given.
    class_addattr(c, attr_offset_new("calendar", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_calendarstream, calendar)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_register(gensym("box"), c);
    s_class = c;
}
