// What the snapshots window's tests share: a stand-in object with a list of
// named snapshots that answers the snapshot list's questions and writes
// down every edit it is sent (with whether it came inside the undoable
// snapshot context), a sidebar owner, and a fixture that makes windows.
#ifndef VYL_TESTS_SNAPSHOT_WINDOW_FIXTURES_H
#define VYL_TESTS_SNAPSHOT_WINDOW_FIXTURES_H

#include "inspector_window_fixtures.h"

#include <string>
#include <vector>

#include "vyl/eventcontext.h"
#include "vyl/internal/snapshotwindow.h"

namespace inspectortest {

// ---- The stand-in snapshot object "tsnapobject" ----

struct SnapObject {
    // Must stay the first member, because a pointer to this struct is passed wherever a t_object
    // is expected.
    t_object ob;
    // The three lists are pointers because object_alloc runs no constructors. new_snapobject makes
    // them and the class's free method deletes them.
    std::vector<std::string> *names;
    std::vector<std::string> *heard; // "message args" (+ " [undoable]")
    // Runs parallel to names, one entry per snapshot; adding and deleting must change both lists
    // together.
    std::vector<char> *embed;
    // An index into names, set to 0 when a deletion empties the list.
    t_atom_long current;
    // Read through the snapshotvalid attribute by its offset, so its type here and the type named
    // in the class must change together.
    char valid;
    t_atom_long autosave;
    t_atom_long cansnapshot;
};

// Class, variant and object of the current event context must all match before the mark is added.
// An edit made inside a context for another object is therefore written down without it.
inline void snap_heard(SnapObject *x, std::string text)
{
    t_eventcontext *ec = eventcontext_get();
    if (ec && ec->ec_class == EVENTCONTEXT_CLASS_UI && ec->ec_variant == EVENTCONTEXT_VARIANT_SNAPSHOT &&
        ec->ec_object == &x->ob)
        text += " [undoable]";
    x->heard->push_back(text);
}

// Puts a blank before each argument, so the result fits right after a message name: "restore" with
// 2 gives "restore 2". Anything that is not a symbol is read as an integer, so a float loses its
// fraction.
inline std::string snap_args(long argc, t_atom *argv)
{
    std::string text;
    for (long i = 0; i < argc; ++i)
        text += std::string(" ") + (atom_gettype(argv + i) == ATOMTYPE_SYM ? atom_getsym(argv + i)->s_name
                                                                          : std::to_string(atom_getlong(argv + i)));
    return text;
}

// Serves six messages, told apart by s. The message is written down first, and the notice at the
// end is sent even when nothing here changed, as for snapshot or the export messages, so a window
// showing the list refreshes after each one.
inline void snap_gimme(SnapObject *x, t_symbol *s, long argc, t_atom *argv)
{
    snap_heard(x, s->s_name + snap_args(argc, argv));
    // Taken before any change, because addsnapshot uses it as the index of the new entry: with
    // three names the new one is number 3 and becomes the current one.
    const long count = long(x->names->size());
    // The name is the second argument. The first is written down with the message but does not
    // decide where the entry goes, which is at the end.
    if (s == gensym("addsnapshot") && argc >= 2) {
        x->names->push_back(atom_getsym(argv + 1)->s_name);
        x->embed->push_back(1);
        x->current = count;
    } else if (s == gensym("deletesnapshot") && argc >= 1 && atom_getlong(argv) >= 0 && atom_getlong(argv) < count) {
        x->names->erase(x->names->begin() + atom_getlong(argv));
        x->embed->erase(x->embed->begin() + atom_getlong(argv));
        // Keeps the index inside the shorter list: with three names and current 2, deleting one
        // leaves current 1. The empty case is apart because the last index would be -1.
        x->current = x->names->empty() ? 0 : std::min<t_atom_long>(x->current, long(x->names->size()) - 1);
    } else if (s == gensym("restore") && argc >= 1) {
        x->current = atom_getlong(argv);
        x->valid = 1;
    }
    object_notify(x, gensym("snapshotlistchanged"), nullptr);
}

inline t_class *snapobject_class()
{
    // The static's initialiser runs on the first call only, so the class is made and registered
    // once however many objects the tests create.
    static t_class *c = [] {
        // The plus sign turns a lambda without captures into a plain function pointer, which
        // as_method can then cast.
        t_class *made = class_new("tsnapobject", nullptr, as_method(+[](SnapObject *x) {
                                      delete x->names;
                                      delete x->heard;
                                      delete x->embed;
                                  }),
                                  sizeof(SnapObject), nullptr, 0);
        for (const char *name : {"restore", "snapshot", "addsnapshot", "deletesnapshot", "exportsnapshot",
                                 "exportallsnapshots"})
            class_addmethod(made, as_method(snap_gimme), name, ATOMTYPE_GIMME, 0);
        // Methods marked ATOMTYPE_CANT take C arguments and are called from code only, unlike the
        // messages above, which arrive as atoms.
        class_addmethod(made, as_method(+[](SnapObject *x) { return x->cansnapshot; }), "cansnapshot", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](SnapObject *x) { return t_atom_long(x->names->size()); }),
                        "getnumsnapshots", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](SnapObject *x) { return x->current; }), "getcurrentsnapshot",
                        ATOMTYPE_CANT, 0);
        // An index outside the list gives the empty symbol and not null, so a caller can still
        // read its text.
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long i) {
                            return i >= 0 && i < long(x->names->size()) ? gensym((*x->names)[size_t(i)].c_str())
                                                                        : gensym("");
                        }),
                        "getsnapshotname", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long i) {
                            return i >= 0 && i < long(x->embed->size()) ? t_atom_long((*x->embed)[size_t(i)]) : 0;
                        }),
                        "getembedsnapshot", ATOMTYPE_CANT, 0);
        // Writes the request down and leaves embed as it is: getembedsnapshot goes on giving the
        // old value, so a test has to look in heard.
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long i, t_atom_long v) {
                            snap_heard(x, "setembedsnapshot " + std::to_string(i) + " " + std::to_string(v));
                        }),
                        "setembedsnapshot", ATOMTYPE_CANT, 0);
        // Changes the current index but sends no notice, unlike the messages handled by
        // snap_gimme.
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long i) {
                            snap_heard(x, "setcurrentsnapshot " + std::to_string(i));
                            x->current = i;
                        }),
                        "setcurrentsnapshot", ATOMTYPE_CANT, 0);
        // The name depends on the index alone, so a test knows it beforehand: 3 gives "P3".
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long i) {
                            return gensym(("P" + std::to_string(i)).c_str());
                        }),
                        "proposename", ATOMTYPE_CANT, 0);
        // The names keep their order; only the request is kept, for a test to compare.
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long from, t_atom_long to) {
                            snap_heard(x, "movesnapshot " + std::to_string(from) + " " + std::to_string(to));
                        }),
                        "movesnapshot", ATOMTYPE_CANT, 0);
        // The request is written down even for an index outside the list, where no name changes.
        class_addmethod(made, as_method(+[](SnapObject *x, t_atom_long i, t_symbol *name) {
                            snap_heard(x, "setsnapshotname " + std::to_string(i) + " " + name->s_name);
                            if (i >= 0 && i < long(x->names->size()))
                                (*x->names)[size_t(i)] = name->s_name;
                        }),
                        "setsnapshotname", ATOMTYPE_CANT, 0);
        // Row 0's file is "pad.vylsnap" in folder 7; no other row has one.
        class_addmethod(made, as_method(+[](SnapObject *, t_atom_long i, t_symbol **name, short *path) {
                            // For other rows the result is -1 and name and path are left
                            // untouched, so a caller must check the result before using them.
                            if (i != 0)
                                return t_atom_long(-1);
                            *name = gensym("pad.vylsnap");
                            *path = 7;
                            return t_atom_long(0);
                        }),
                        "getfileinfo", ATOMTYPE_CANT, 0);
        class_addattr(made, attr_offset_new("snapshotvalid", gensym("char"), 0, nullptr, nullptr,
                                            long(offsetof(SnapObject, valid))));
        class_addattr(made, attr_offset_new("autosavesnapshot", gensym("long"), 0, nullptr, nullptr,
                                            long(offsetof(SnapObject, autosave))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Each snapshot starts embedded, the current one valid, and snapshots allowed. current is stored
// as given, so it should be an index into names. The caller owns the object and frees it with
// object_free, which deletes the lists too.
inline SnapObject *new_snapobject(std::vector<std::string> names, t_atom_long current = 0)
{
    auto *x = static_cast<SnapObject *>(object_alloc(snapobject_class()));
    x->names = new std::vector<std::string>(names);
    x->embed = new std::vector<char>(names.size(), 1);
    x->heard = new std::vector<std::string>();
    x->current = current;
    x->valid = 1;
    x->cansnapshot = 1;
    return x;
}

// ---- A sidebar owner "tsnapowner": its holder, its tab's view and the view
// it was asked to show ----

struct SnapOwner {
    t_object ob;
    // Borrowed pointers: the class has no free method, so freeing the owner leaves these objects
    // alone.
    t_object *holder, *tabview, *shown;
};

inline t_class *snapowner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tsnapowner", nullptr, nullptr, sizeof(SnapOwner), nullptr, 0);
        // Answers through the out pointer with whatever the fixture stored, so holder must be set
        // before a window asks.
        class_addmethod(made, as_method(+[](SnapOwner *x, t_object **out) { *out = x->holder; }), "getholder",
                        ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](SnapOwner *x, t_object **out) { *out = x->tabview; }),
                        "currenttabpatcherview", ATOMTYPE_CANT, 0);
        // Only notes the view, so a test can read afterwards which one the window asked for.
        class_addmethod(made, as_method(+[](SnapOwner *x, t_object *view) { x->shown = view; }), "setdocwindowview",
                        ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// ---- The fixture ----

class SnapshotWindowTest : public InspectorWindowTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as the rest builds on it. The setting on the next line
        // belongs to the whole program and outlasts a test, so it is set anew each time.
        InspectorWindowTest::SetUp();
        *snapshotwindow_showpatchersnapshots() = 1;
        snapshotwindow_initclass();
        fake_views(); // where the program has no patcher views
    }
    void TearDown() override
    {
        // Windows go first because they look at the objects and the owner; those follow, and the
        // base class cleans up last. The other way round, a window would be left with pointers to
        // freed objects.
        for (t_object *w : windows)
            object_free(w);
        windows.clear();
        for (t_object *o : objects)
            object_free(o);
        objects.clear();
        if (owner)
            object_free(owner);
        owner = nullptr;
        InspectorWindowTest::TearDown();
    }

    // A sidebar window following the view (the owner's tab, and its holder
    // unless another is given).
    t_object *sidebar(TargetView *view, t_object *shown = nullptr, t_object *holder = nullptr)
    {
        // The fixture keeps a single owner for TearDown to free, so a test makes one sidebar.
        // Holder and view are filled in before the window is made, because it may ask the owner
        // for them at once.
        owner = static_cast<SnapOwner *>(object_alloc(snapowner_class()));
        owner->holder = holder ? holder : &view->ob;
        owner->tabview = &view->ob;
        windows.push_back(snapshotwindow_new(shown, &owner->ob));
        return windows.back();
    }
    // A sidebar showing the object as the patcher of its view, with nothing
    // selected: every notice of the object keeps it shown.
    t_object *showing(SnapObject *o)
    {
        // The view gets its patcher before the window is made and its selection checked, so the
        // check already finds the object there.
        TargetView *v = target();
        v->patcher = &o->ob;
        t_object *w = sidebar(v);
        snapshotwindow_checkselection(w);
        return w;
    }
    SnapObject *object(std::vector<std::string> names, t_atom_long current = 0)
    {
        // The fixture owns the object from here on; a test must not free it and leave it in the
        // list.
        SnapObject *x = new_snapobject(std::move(names), current);
        objects.push_back(&x->ob);
        return x;
    }
    static t_object *list_view(t_object *window) { return snapshotwindow_getlistview(window); }
    static t_atom_long selected(t_object *window)
    {
        // The selection belongs to the list view inside the window, so it is read there and not
        // from the window itself.
        return object_attr_getlong(list_view(window), gensym("selectedsnapshot"));
    }
    static void select_snapshot(t_object *window, t_atom_long row)
    {
        // Goes through the attribute, so the list view's own handling of a new selection takes
        // place.
        object_attr_setlong(list_view(window), gensym("selectedsnapshot"), row);
    }
    static t_symbol *title(t_object *window)
    {
        return object_attr_getsym(snapshotwindow_getwindowpatcher(window), gensym("title"));
    }
    static t_atom_long command(t_object *window, const char *name)
    {
        t_atom result;
        // Starts at 0, so a command that gives no answer reads as 0 and not as leftover memory.
        atom_setlong(&result, 0);
        object_method_typed(window, gensym(name), 0, nullptr, &result);
        return atom_getlong(&result);
    }
    static long enabled(t_object *window, const char *name)
    {
        return object_commandenabled(window, gensym(name));
    }

    // Holds what TearDown frees. A test that frees one of these itself must also take it out of
    // its list, or it would be freed twice.
    std::vector<t_object *> windows, objects;
    SnapOwner *owner = nullptr;
};

} // namespace inspectortest

#endif
