// What the patcher and box tests share: a fixture that starts the object
// system, the scheduling layer and the patcher classes the way start-up
// does, a patcher made and freed per test, small test-only box classes
// (an interface box of any box flags, with as many inlets and outlets as
// asked, optionally made from a dictionary), a test-only object class for
// object boxes to wrap, a view that records the box events it hears, and
// console posts mirrored into the system log, where LogCapture sees them.
#ifndef VYL_TESTS_PATCHER_FIXTURES_H
#define VYL_TESTS_PATCHER_FIXTURES_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dictionary_text.h"
#include "log_capture.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/pathobject.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"
#include "vyl/internal/sched.h"

namespace patchertest {

// ---- A test interface box: its class's box flags and inlet and outlet
// counts come from the table below, keyed by class. ----

struct TestBox {
    t_jbox box;
    t_atom_long received; // last int that reached its first inlet
    t_atom_long serial;   // order of arrival among all test boxes
};

struct BoxKind {
    t_atom_long flags = 0;
    long inlets = 1;  // the box itself plus inlets - 1 extra
    long outlets = 1;
    bool dictionary = false;
};

inline std::map<t_class *, BoxKind> &kinds()
{
    static std::map<t_class *, BoxKind> table;
    return table;
}

inline std::vector<TestBox *> &arrivals()
{
    static std::vector<TestBox *> order;
    return order;
}

inline void testbox_int(TestBox *x, t_atom_long n)
{
    x->received = n;
    arrivals().push_back(x);
}

// The constructor of every test box class: the selector is the class name.
inline void *testbox_new(t_symbol *s, long argc, t_atom *argv)
{
    t_class *c = class_findbyname(gensym("box"), s);
    const BoxKind &kind = kinds()[c];
    auto *x = static_cast<TestBox *>(object_alloc(c));
    if (!x)
        return nullptr;
    for (long k = 1; k < kind.inlets; ++k)
        inlet_append(&x->box.b_ob, &x->box.b_ob, nullptr, nullptr);
    for (long k = 0; k < kind.outlets; ++k)
        outlet_append(&x->box.b_ob, nullptr, nullptr);
    if (jbox_new(&x->box, kind.flags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

inline void testbox_free(TestBox *x)
{
    jbox_free(&x->box);
}

// Registers a test box class under the name in the "box" namespace once.
// Its own first inlet is shown as inlet 0, as for most interface boxes.
inline t_class *box_class(const char *name, BoxKind kind = {})
{
    kind.flags |= BOXFLAG_DRAWFIRSTIN;
    t_class *found = class_findbyname(gensym("box"), gensym(name));
    if (found)
        return found;
    t_class *c = class_new(name, as_method(testbox_new), as_method(testbox_free), sizeof(TestBox), nullptr, ATOMTYPE_GIMME, 0);
    if (kind.dictionary)
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_addmethod(c, as_method(testbox_int), "int", ATOMTYPE_LONG, 0);
    jbox_initclass(c, kind.flags);
    kinds()[c] = kind;
    class_register(gensym("box"), c);
    return c;
}

// ---- Boxes that record the bangs they get, and a box that holds a
// subpatcher. ----

// "class@patcher label" of every bang, in arrival order.
inline std::vector<std::string> &bangs()
{
    static std::vector<std::string> record;
    return record;
}

inline std::map<t_object *, std::string> &patcher_labels()
{
    static std::map<t_object *, std::string> labels;
    return labels;
}

inline void record_bang(TestBox *x, const char *what)
{
    t_object *p = jbox_get_patcher(&x->box.b_ob);
    bangs().push_back(std::string(what) + ":" + object_classname(x)->s_name + "@" + patcher_labels()[p]);
}

// A test box class that answers "loadbang", "closebang", "freebang" and
// "savebang".
inline t_class *banging_class(const char *name)
{
    t_class *c = class_findbyname(gensym("box"), gensym(name));
    if (c)
        return c;
    c = box_class(name);
    class_addmethod(c, as_method(+[](TestBox *x) { record_bang(x, "load"); }), "loadbang", 0);
    class_addmethod(c, as_method(+[](TestBox *x) { record_bang(x, "close"); }), "closebang", 0);
    class_addmethod(c, as_method(+[](TestBox *x) { record_bang(x, "free"); }), "freebang", 0);
    class_addmethod(c, as_method(+[](TestBox *x) { record_bang(x, "save"); }), "savebang", 0);
    return c;
}

struct HolderBox {
    TestBox base;
    t_object *sub;
};

inline t_object *holder_subpatcher(HolderBox *x, t_atom_long index, void *)
{
    return index == 0 ? x->sub : nullptr;
}

// A box made from a dictionary whose "patcher" entry is the subpatcher
// to make, read while the box's patcher is the creating one, as a file's
// subpatchers are; "label" names it in bangs().
inline void *holder_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<HolderBox *>(testbox_new(s, argc, argv));
    if (!x)
        return nullptr;
    x->sub = nullptr;
    auto *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    t_object *inner = nullptr;
    if (!d || dictionary_getdictionary(d, gensym("patcher"), &inner) != KERNEL_ERR_NONE || !inner)
        return x;
    t_atom arg;
    atom_setobj(&arg, inner);
    x->sub = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    if (x->sub) {
        object_method(x->sub, gensym("imbed"), x);
        t_symbol *label = nullptr;
        if (dictionary_getsym(d, gensym("label"), &label) == KERNEL_ERR_NONE && label)
            patcher_labels()[x->sub] = label->s_name;
    }
    return x;
}

// The holding box writes its subpatcher's document inside its own entry.
inline void holder_jsave(HolderBox *x, t_dictionary *d)
{
    if (x->sub)
        jpatcher_appendtodictionary(x->sub, d);
}

inline void holder_free(HolderBox *x)
{
    if (x->sub)
        object_free(x->sub);
    testbox_free(&x->base);
}

// A box class holding one subpatcher: "testholder".
inline t_class *holder_class()
{
    static t_class *c = [] {
        BoxKind kind;
        kind.flags = BOXFLAG_DRAWFIRSTIN;
        t_class *made = class_new("testholder", as_method(holder_new), as_method(holder_free), sizeof(HolderBox),
                                  nullptr, ATOMTYPE_GIMME, 0);
        made->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(made, kind.flags);
        class_addmethod(made, as_method(holder_subpatcher), "subpatcher", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(holder_jsave), "jsave", ATOMTYPE_CANT, 0);
        kinds()[made] = kind;
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// ---- An object for object boxes to wrap: two inlets, one outlet. ----

struct Wrapped {
    t_object ob;
};

inline t_class *wrapped_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testwrapped", nullptr, nullptr, sizeof(Wrapped), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Wrapped *new_wrapped()
{
    auto *x = static_cast<Wrapped *>(object_alloc(wrapped_class()));
    inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    outlet_append(&x->ob, nullptr, nullptr);
    return x;
}

// ---- A view: records every "boxnotify" it hears as (event, box), and
// every "linenotify" and "patchernotify" as ("line:event", line) and
// ("patcher:event", patcher). ----

struct View {
    t_object ob;
    t_object *patcher; // the patcher watched, which the view leaves when freed, as a real view does
};

inline std::vector<std::pair<std::string, t_object *>> &heard()
{
    static std::vector<std::pair<std::string, t_object *>> events;
    return events;
}

inline void view_boxnotify(View *, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 2)
        heard().emplace_back(atom_getsym(argv)->s_name, static_cast<t_object *>(atom_getobj(argv + 1)));
}

inline void view_linenotify(View *, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 2)
        heard().emplace_back(std::string("line:") + atom_getsym(argv)->s_name,
                             static_cast<t_object *>(atom_getobj(argv + 1)));
}

inline void view_patchernotify(View *, t_symbol *, long argc, t_atom *argv)
{
    if (argc >= 2)
        heard().emplace_back(std::string("patcher:") + atom_getsym(argv)->s_name,
                             static_cast<t_object *>(atom_getobj(argv + 1)));
}

inline t_class *view_class()
{
    static t_class *c = [] {
        auto leave = [](View *x) {
            if (x->patcher)
                jpatcher_unlinkview(x->patcher, &x->ob);
        };
        t_class *made = class_new("testview", nullptr, as_method(+leave), sizeof(View), nullptr, 0);
        class_addmethod(made, as_method(view_boxnotify), "boxnotify", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(view_linenotify), "linenotify", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(view_patchernotify), "patchernotify", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline long count_heard(const std::string &event, t_object *box)
{
    long n = 0;
    for (auto &e : heard())
        n += e.first == event && e.second == box ? 1 : 0;
    return n;
}

class PatcherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scheduler_init();
        sched_init();
        defer_init();
        jpatcher_api_init();
        g_vyl_mirrortoconsole = 1;
    }
    void SetUp() override
    {
        heard().clear();
        arrivals().clear();
        bangs().clear();
        patcher_labels().clear();
        patcher = new_patcher();
    }
    void TearDown() override
    {
        for (t_dictionary *d : saved_documents)
            object_free(d);
        saved_documents.clear();
        for (auto it = extra.rbegin(); it != extra.rend(); ++it)
            object_free(*it);
        extra.clear();
        object_free(patcher);
    }

    // The "patcher" dictionary of a new document of p, freed after the test.
    t_dictionary *save_patcher(t_object *p)
    {
        t_dictionary *document = dictionary_new();
        saved_documents.push_back(document);
        jpatcher_appendtodictionary(p, document);
        t_object *inner = nullptr;
        dictionary_getdictionary(document, gensym("patcher"), &inner);
        return reinterpret_cast<t_dictionary *>(inner);
    }

    static t_object *new_patcher()
    {
        return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    }

    // A box of the class from a dictionary, through "newobject".
    t_object *make(t_dictionary *d, t_object *in = nullptr)
    {
        t_object *box = newobject_fromdictionary(in ? in : patcher, d);
        return box;
    }
    t_object *make_text(const char *text, t_object *in = nullptr)
    {
        t_dictionary *d = dictionary_fromtext(text);
        t_object *box = make(d, in);
        object_free(d);
        return box;
    }
    // A "testholder" box in `in` holding a new, empty subpatcher labelled
    // for bangs().
    t_object *make_subpatcher(t_object *in, const char *label)
    {
        holder_class();
        std::string text = std::string("{\"box\":{\"vylclass\":\"testholder\",\"label\":\"") + label +
                           "\",\"patcher\":{}}}";
        t_dictionary *d = dictionary_fromjson(text.c_str());
        t_object *box = d ? make(d, in) : nullptr;
        if (d)
            object_free(d);
        return box ? reinterpret_cast<HolderBox *>(box)->sub : nullptr;
    }
    // A top-level patcher made from a document dictionary, which it frees.
    static t_object *patcher_from(t_dictionary *d)
    {
        holder_class();
        if (!d)
            return nullptr;
        t_atom arg;
        atom_setobj(&arg, d);
        auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        object_free(d);
        return p;
    }
    // A top-level patcher read from a document's JSON text.
    static t_object *read_patcher(const std::string &json)
    {
        return patcher_from(dictionary_fromjson(json.c_str()));
    }
    // A top-level patcher read from a document file, the way a file is
    // opened: JSON into a dictionary, the dictionary into a patcher.
    static t_object *read_patcher_file(const std::string &fullpath)
    {
        t_pathid folder = 0;
        char filename[4096] = "";
        if (path_frompathname(fullpath.c_str(), &folder, filename) != 0)
            return nullptr;
        t_dictionary *d = nullptr;
        if (dictionary_read(filename, static_cast<short>(folder), &d) != KERNEL_ERR_NONE)
            return nullptr;
        return patcher_from(d);
    }
    static t_jbox *rec(t_object *box) { return reinterpret_cast<t_jbox *>(box); }
    void watch(t_object *p = nullptr)
    {
        view = static_cast<View *>(object_alloc(view_class()));
        extra.insert(extra.begin(), &view->ob); // views go after the patchers they watch
        view->patcher = p ? p : patcher;
        jpatcher_linkview(view->patcher, &view->ob);
    }

    t_object *patcher = nullptr;
    View *view = nullptr;
    std::vector<t_object *> extra; // freed after each test, newest first
    std::vector<t_dictionary *> saved_documents;
};

} // namespace patchertest

#endif
