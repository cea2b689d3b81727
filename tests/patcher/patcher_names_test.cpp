// Names, monikers and box paths: splitting name paths, unique names,
// resolving names and paths through subpatchers and multi-instance
// holders, box paths both ways, monikers made, followed and compared,
// the "pvar" follow-ups of naming a box, and finding a moved file again.
#include "patcher_fixtures.h"

#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/types.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/registration.h"

namespace {

using namespace patchertest;

// ---- A multi-instance holder: a box class registered as "poly~" whose
// object lists four instance patchers. ----

struct PolyBox {
    // Must stay the first member: `poly_new` casts the box it gets from `testbox_new` to PolyBox,
    // so both have to share one address.
    TestBox base;
    // Owned by the box: made in `poly_new` and freed in `poly_free`.
    t_object *instances[4];
};

// The index counts from zero while suffixes in names count from one, so "p.3" ends up at
// instances[2]. For "p.5" the index is out of range and the null result means there is no such
// instance.
t_object *poly_subpatcher(PolyBox *x, t_atom_long index, void *)
{
    return index >= 0 && index < 4 ? x->instances[index] : nullptr;
}

// The box comes from `testbox_new`, and the room for the instances after its base part comes from
// the sizeof(PolyBox) given in `poly_class`.
void *poly_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<PolyBox *>(testbox_new(s, argc, argv));
    for (auto &instance : x->instances)
        instance = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    return x;
}

// The instances go first, while the box is still whole; the base part is torn down last.
void poly_free(PolyBox *x)
{
    for (auto *instance : x->instances)
        object_free(instance);
    testbox_free(&x->base);
}

// The static initializer runs on the first call only, so every test can call this without
// registering the class twice.
t_class *poly_class()
{
    static t_class *c = [] {
        // The class name matters: instance suffixes are followed for "poly~" and ignored for the
        // other box class tried below.
        t_class *made = class_new("poly~", as_method(poly_new), as_method(poly_free), sizeof(PolyBox), nullptr,
                                  ATOMTYPE_GIMME, 0);
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        class_addmethod(made, as_method(poly_subpatcher), "subpatcher", ATOMTYPE_CANT, 0);
        // The flag here repeats the one passed to `jbox_initclass`; keep the two the same.
        kinds()[made] = BoxKind{BOXFLAG_DRAWFIRSTIN};
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A box class whose object has the attribute "gain".
t_class *gain_class()
{
    static t_class *c = [] {
        t_class *made = box_class("gainbox");
        // The attribute borrows the storage of `received`, which is enough here because the tests
        // only look up its name and never set it through "gain".
        class_addattr(made, attr_offset_new("gain", gensym("long"), 0, nullptr, nullptr,
                                            static_cast<long>(offsetof(TestBox, received))));
        return made;
    }();
    return c;
}

// ---- A stand-in "pvar": records the name follow-ups it is sent. ----

struct Pvar {
    t_object ob;
};

// One list for the whole program, since the messages arrive in plain functions with no access to
// the test. SetUp empties it so that no test sees another's messages.
std::vector<std::string> &pvar_heard()
{
    static std::vector<std::string> v;
    return v;
}

// The class has no constructor or destructor of its own; the test allocates its object directly
// with `object_alloc`.
t_class *pvar_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testpvar", nullptr, nullptr, sizeof(Pvar), nullptr, 0);
        // The plus sign turns the lambda into a plain function pointer, which `as_method` needs;
        // this works only while the lambda captures nothing.
        class_addmethod(made, as_method(+[](Pvar *, t_symbol *s) { pvar_heard().push_back(std::string("connect ") + s->s_name); }),
                        "connectsym", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Pvar *, t_symbol *s) { pvar_heard().push_back(std::string("disconnect ") + s->s_name); }),
                        "disconnectsym", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Turns a folder of the temporary home into the id the path functions use. The name part that the
// call also writes is not needed.
t_pathid folder_id(const TempHome &home, const std::string &relative)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(path_frompathname(home.folder(relative).c_str(), &path, name), 0);
    return path;
}

// The entry after the last part is read even when the count is 0, so an empty or refused path must
// still give an array with its null entry. Only the array is freed, since the symbols are shared.
std::vector<std::string> parts_of(const char *path)
{
    t_symbol **parts = nullptr;
    long count = jpatcher_namepath_symarray_new(gensym(path), &parts);
    std::vector<std::string> out;
    for (long k = 0; k < count; ++k)
        out.push_back(parts[k]->s_name);
    EXPECT_EQ(parts[count], nullptr) << "the array ends in a null entry";
    sysmem_freeptr(parts);
    return out;
}

class PatcherNames : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("nbox", {0, 2, 2});
        pvar_heard().clear();
    }
    // Without `in`, the box goes into the fixture's own patcher. The name is pasted into the box
    // text, so it has to survive being parsed there.
    t_object *named(const char *name, t_object *in = nullptr, const char *cls = "nbox")
    {
        return make_text((std::string("@vylclass ") + cls + " @varname " + name).c_str(), in);
    }
    // Sets an id and no name, for the tests that find boxes by box path or moniker.
    t_object *with_id(const char *id, t_object *in = nullptr)
    {
        return make_text((std::string("@vylclass nbox @id ") + id).c_str(), in);
    }
    // A "testholder" box with id and name in `in`, holding an empty subpatcher.
    t_object *holder(const char *id, const char *name, t_object *in, t_object **sub)
    {
        holder_class();
        // The id and name are pasted in unescaped, so they must not contain quotes or backslashes.
        std::string json = std::string("{\"box\":{\"vylclass\":\"testholder\",\"id\":\"") + id +
                           "\",\"varname\":\"" + name + "\",\"patcher\":{}}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *box = make(d, in);
        // The dictionary still belongs to this helper after the box is made from it.
        object_free(d);
        *sub = box ? reinterpret_cast<HolderBox *>(box)->sub : nullptr;
        return box;
    }
    // The resolver gets a place to write the attribute even when the test doesn't ask for it; in
    // that case the result is dropped.
    static t_object *resolve(t_object *p, const char *path, t_symbol **attribute = nullptr, t_object **owner = nullptr)
    {
        t_symbol *unused = nullptr;
        return jpatcher_resolvebox_ex(p, gensym(path), attribute ? attribute : &unused, owner);
    }
};

// A single colon separates as well as two or three do. A run at the start becomes the part
// "global", while a run at the end adds no empty part.
TEST_F(PatcherNames, PathsSplitAtRunsOfColonsWithALeadingRunForGlobal)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(parts_of("a::b::x"), (V{"a", "b", "x"}));
    EXPECT_EQ(parts_of("a:::b"), (V{"a", "b"}));
    EXPECT_EQ(parts_of("a:b"), (V{"a", "b"}));
    EXPECT_EQ(parts_of("::m::x"), (V{"global", "m", "x"}));
    EXPECT_EQ(parts_of(""), V{});
    EXPECT_EQ(parts_of("a::"), V{"a"});
}

// The limits are 255 parts and 511 characters in a part. One more of either gives no parts at all,
// because a shortened path could name a different box.
TEST_F(PatcherNames, PathsBeyondTheLimitsAreRefusedWholeNeverCut)
{
    std::string many;
    for (int k = 0; k < 256; ++k)
        many += "p::";
    EXPECT_TRUE(parts_of(many.c_str()).empty()) << "256 parts";
    // Dropping the first three characters removes one "p::", which leaves 255 parts.
    EXPECT_EQ(parts_of(many.substr(3).c_str()).size(), 255u) << "255 parts are fine";
    std::string longpart(512, 'n');
    EXPECT_TRUE(parts_of(("a::" + longpart).c_str()).empty());
    // The first character is dropped, so this part is 511 long and just fits.
    EXPECT_EQ(parts_of(("a::" + longpart.substr(1)).c_str()).size(), 2u);

    t_object *sub = nullptr;
    holder("obj-1", "s", patcher, &sub);
    // The same limit is now checked through a real box: its 511-character name resolves, while the
    // 512-character one finds nothing instead of matching it as a prefix.
    named(longpart.substr(1).c_str(), sub);
    EXPECT_NE(resolve(patcher, ("s::" + longpart.substr(1)).c_str()), nullptr);
    EXPECT_EQ(resolve(patcher, ("s::" + longpart).c_str()), nullptr);
    // A base name that is too long gives null, not a shortened name.
    EXPECT_EQ(jpatcher_uniqueboxname(patcher, longpart.c_str()), nullptr);
}

// A name nobody uses comes back unchanged. With "osc" and "osc[1]" taken, the first free one is
// "osc[2]".
TEST_F(PatcherNames, UniqueNamesCountUpFromTheFirstFreeSuffix)
{
    EXPECT_EQ(jpatcher_uniqueboxname(patcher, "osc"), gensym("osc"));
    named("osc");
    named("osc[1]");
    EXPECT_EQ(jpatcher_uniqueboxname(patcher, "osc"), gensym("osc[2]"));

    long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(jpatcher_getboxnames(patcher, &count, &names), KERNEL_ERR_NONE);
    std::vector<std::string> got;
    for (long k = 0; k < count; ++k)
        got.push_back(names[k]->s_name);
    sysmem_freeptr(names);
    // Sorted because the test fixes which names come back, not their order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"osc", "osc[1]"}));
}

// There is a box "x" both in the top patcher and in "sub", so the owner returned with each box
// shows which patcher the path ended in.
TEST_F(PatcherNames, NamePathsReachIntoSubpatchersParentsAndAttributes)
{
    // The class has to be registered before a "gainbox" can be made below.
    gain_class();
    t_object *sub = nullptr;
    t_object *holding = holder("obj-1", "sub", patcher, &sub);
    ASSERT_NE(sub, nullptr);
    t_object *inner = named("x", sub);
    t_object *amp = named("amp", patcher, "gainbox");
    t_object *top_x = named("x");

    t_object *owner = nullptr;
    EXPECT_EQ(resolve(patcher, "sub::x", nullptr, &owner), inner);
    EXPECT_EQ(owner, sub);
    EXPECT_EQ(resolve(sub, "parent::x", nullptr, &owner), top_x);
    EXPECT_EQ(owner, patcher);
    EXPECT_EQ(resolve(patcher, "x", nullptr, &owner), top_x) << "a whole name is tried first";
    EXPECT_EQ(owner, patcher);

    t_symbol *attribute = nullptr;
    // No box is reached beyond "amp", so the last part is tried as an attribute. The box is
    // returned, the attribute name comes back separately, and the owner is the patcher holding the
    // box.
    EXPECT_EQ(resolve(patcher, "amp::gain", &attribute, &owner), amp);
    EXPECT_EQ(attribute, gensym("gain"));
    EXPECT_EQ(owner, patcher);
    attribute = nullptr;
    // When the last part is neither a box nor an attribute the whole path fails; "amp" is not
    // returned as a partial match.
    EXPECT_EQ(resolve(patcher, "amp::nosuch", &attribute), nullptr);
    EXPECT_EQ(attribute, nullptr);

    EXPECT_EQ(jpatcher_resolvepatcher(patcher, gensym("sub")), sub);
    // The path starts in "sub", where "x" is an ordinary box, so it stops there and never gets to
    // "parent".
    EXPECT_EQ(jpatcher_resolvepatcher(sub, gensym("x::parent")), nullptr) << "x holds no patcher";
    EXPECT_EQ(jpatcher_resolvepatcher(sub, gensym("parent")), patcher) << "a final parent gives its patcher";
    // Gives the object inside the box, where `resolve` gives the box itself.
    EXPECT_EQ(jpatcher_resolveobj(patcher, gensym("sub::x"), &attribute), jbox_get_object(inner));
    // An ordinary holder also answers to an index: 0 is its one subpatcher.
    EXPECT_EQ(jpatcher_subpatcherfrombox_withindex(holding, 0), sub);
    EXPECT_EQ(resolve(patcher, "nosuch::x"), nullptr);
    EXPECT_EQ(resolve(nullptr, "x"), nullptr);
}

TEST_F(PatcherNames, InstanceSuffixesSelectAnInstanceOfAMultiInstanceHolder)
{
    poly_class();
    t_object *p = make_text("@vylclass poly~ @varname p @id obj-p");
    ASSERT_NE(p, nullptr);
    auto *poly = reinterpret_cast<PolyBox *>(p);
    t_object *q = named("q");

    struct Case {
        const char *name;
        t_object *box;
        t_object *instance;
    };
    // "p.3.x" reads the 3 and ignores what follows, and "p. +1" reads as 1 despite the space and
    // sign. "p.5" is a valid number without an instance, so the box is found but the instance is
    // null. "p.0" and "p.x" give no usable number and find no box.
    const Case cases[] = {
        {"p.3", p, poly->instances[2]},   {"p.3.x", p, poly->instances[2]}, {"p. +1", p, poly->instances[0]},
        {"p.5", p, nullptr},              {"p.0", nullptr, nullptr},         {"p.x", nullptr, nullptr},
        {"q.2", q, nullptr}, // another class: the suffix is ignored
    };
    for (const Case &c : cases) {
        // Starts as a junk non-null value, so the cases that expect null prove that the call
        // writes the instance even when it finds none. It is only compared, never followed.
        t_object *instance = reinterpret_cast<t_object *>(1);
        EXPECT_EQ(jpatcher_getnamedbox_ex(patcher, gensym(c.name), &instance), c.box) << c.name;
        EXPECT_EQ(instance, c.instance) << c.name;
    }
    t_object *instance = nullptr;
    EXPECT_EQ(jpatcher_getboxfromid_ex(patcher, gensym("obj-p.2"), &instance), p);
    EXPECT_EQ(instance, poly->instances[1]);
    // Ids are stricter than names here: the name "p.5" still gives the box, while this id gives
    // nothing.
    EXPECT_EQ(jpatcher_getboxfromid_ex(patcher, gensym("obj-p.5"), &instance), nullptr)
        << "an id with a missing instance names nothing";

    // The box exists in the third instance only, so the path through "obj-p.3" finds it and the
    // same path through "obj-p.2" does not.
    t_object *inside = with_id("obj-in", poly->instances[2]);
    EXPECT_EQ(resolve(patcher, "p.3::nosuch"), nullptr);
    EXPECT_EQ(jpatcher_resolvebox_boxpath(patcher, gensym("obj-p.3::obj-in")), inside);
    EXPECT_EQ(jpatcher_resolvebox_boxpath(patcher, gensym("obj-p.2::obj-in")), nullptr);
}

// A box path joins the ids of the holding boxes from the outermost inwards. Here obj-3 is at the
// top, obj-4 and obj-7 are inside it, and obj-9 is inside obj-4.
TEST_F(PatcherNames, BoxPathsNameBoxesFromTheTopAndResolveBack)
{
    t_object *sub = nullptr;
    t_object *outer = holder("obj-3", "s", patcher, &sub);
    t_object *deeper = nullptr;
    holder("obj-4", "t", sub, &deeper);
    t_object *inner = with_id("obj-7", sub);
    t_object *deepest = with_id("obj-9", deeper);

    EXPECT_EQ(jbox_get_boxpath(outer), gensym("obj-3"));
    EXPECT_EQ(jbox_get_boxpath(inner), gensym("obj-3::obj-7"));
    EXPECT_EQ(jbox_get_boxpath(deepest), gensym("obj-3::obj-4::obj-9"));
    EXPECT_EQ(jbox_get_boxpath(nullptr), gensym(""));
    // A patcher's path is the path of the box that holds it.
    EXPECT_EQ(jpatcher_get_boxpath(deeper), gensym("obj-3::obj-4"));
    EXPECT_EQ(jpatcher_get_boxpath(patcher), gensym("")) << "a top-level patcher has no path";

    for (t_object *box : {outer, inner, deepest})
        EXPECT_EQ(jpatcher_resolvebox_boxpath(patcher, jbox_get_boxpath(box)), box) << jbox_get_boxpath(box)->s_name;
    EXPECT_EQ(jpatcher_resolveobj_boxpath(patcher, gensym("obj-3::obj-7")), jbox_get_object(inner));
    // The first id is found but the last is not, so there is no result; in the next check both ids
    // exist but in the wrong order, as obj-7 is not at the top level.
    EXPECT_EQ(jpatcher_resolvebox_boxpath(patcher, gensym("obj-3::obj-8")), nullptr);
    EXPECT_EQ(jpatcher_resolvebox_boxpath(patcher, gensym("obj-7::obj-3")), nullptr);
}

TEST_F(PatcherNames, MonikersNameBoxesLinesAndPatchersAndFindThemAgain)
{
    t_object *a = with_id("obj-a"), *b = with_id("obj-b");
    jpatcher_connectobj(patcher, a, 0, b, 1, 0, nullptr, 0);
    t_object *line = jpatcher_get_firstline(patcher);
    ASSERT_NE(line, nullptr);

    t_dictionary *box_m = jpatcher_monikerforobject(patcher, a);
    t_dictionary *line_m = jpatcher_monikerforobject(patcher, line);
    t_dictionary *patcher_m = jpatcher_monikerforobject(patcher, patcher);
    ASSERT_TRUE(box_m && line_m && patcher_m);
    long count = 0;
    t_symbol **keys = nullptr;
    // The keys are compared unsorted because their order in the dictionary is part of what is
    // checked.
    dictionary_getkeys_ordered(line_m, &count, &keys);
    std::vector<std::string> order;
    for (long k = 0; k < count; ++k)
        order.push_back(keys[k]->s_name);
    dictionary_freekeys(line_m, count, keys);
    EXPECT_EQ(order, (std::vector<std::string>{"type", "box1", "outletnum", "box2", "inletnum"}));

    // Monikers are passed as plain objects, so the lookup has to recognise a dictionary itself and
    // return any other object as it is.
    auto as_obj = [](t_dictionary *d) { return reinterpret_cast<t_object *>(d); };
    EXPECT_EQ(jpatcher_objectformoniker(patcher, as_obj(box_m)), a);
    EXPECT_EQ(jpatcher_objectformoniker(patcher, as_obj(line_m)), line);
    EXPECT_EQ(jpatcher_objectformoniker(patcher, as_obj(patcher_m)), patcher);
    EXPECT_EQ(jpatcher_objectformoniker(patcher, b), b) << "an object stands for itself";

    // The id is that of a real box, but the unknown type alone makes the lookup fail. The second
    // dictionary has a known type but lacks its destination and gives a word for the outlet
    // number.
    t_dictionary *odd = dictionary_sprintf("@type jwhatever @id obj-a");
    t_dictionary *broken = dictionary_sprintf("@type jpatchline @box1 obj-a @outletnum zero");
    EXPECT_EQ(jpatcher_objectformoniker(patcher, as_obj(odd)), nullptr);
    EXPECT_EQ(jpatcher_objectformoniker(patcher, as_obj(broken)), nullptr);

    Wrapped *free_object = new_wrapped();
    EXPECT_EQ(jpatcher_monikerforobject(patcher, &free_object->ob), nullptr) << "not held by a box";
    EXPECT_EQ(jpatcher_monikerforobject(patcher, nullptr), nullptr);
    object_free(free_object);
    // The caller owns the monikers it is given, as it does the dictionaries made by hand.
    for (t_dictionary *d : {box_m, line_m, patcher_m, odd, broken})
        object_free(d);
}

TEST_F(PatcherNames, MonikersCompareByWhatTheyName)
{
    auto obj = [](t_dictionary *d) { return reinterpret_cast<t_object *>(d); };
    t_dictionary *line1 = dictionary_sprintf("@type jpatchline @box1 obj-1 @outletnum 0 @box2 obj-2 @inletnum 0");
    t_dictionary *line1b = dictionary_sprintf("@type jpatchline @box1 obj-1 @outletnum 0 @box2 obj-2 @inletnum 0");
    t_dictionary *line2 = dictionary_sprintf("@type jpatchline @box1 obj-1 @outletnum 0 @box2 obj-2 @inletnum 1");
    t_dictionary *noinlet = dictionary_sprintf("@type jpatchline @box1 obj-1 @outletnum 0 @box2 obj-2");
    t_dictionary *box = dictionary_sprintf("@type jbox @id obj-1");
    t_dictionary *held = dictionary_sprintf("@type jbox @id obj-1 @isfirstin 1");
    t_dictionary *other = dictionary_sprintf("@type jbox @id obj-2");
    t_dictionary *pat = dictionary_sprintf("@type jpatcher @id pat-1");
    t_dictionary *pat2 = dictionary_sprintf("@type jpatcher @id pat-1");

    struct Case {
        t_dictionary *a, *b;
        long same;
    };
    // Equal contents are enough for lines, and a key missing from one side makes them differ. The
    // "isfirstin" mark is ignored, so a held object matches its box. Two patcher monikers with the
    // same id still don't match.
    const Case cases[] = {{line1, line1b, 1}, {line1, line2, 0}, {line1, noinlet, 0}, {noinlet, noinlet, 1},
                          {box, held, 1},     {box, other, 0},   {box, line1, 0},     {pat, pat2, 0},
                          {box, nullptr, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(jpatcher_comparemonikers(patcher, obj(c.a), obj(c.b)), c.same);

    // Atoms match when both hold monikers of the same box or both hold the same symbol.
    t_atom x, y;
    atom_setobj(&x, box);
    atom_setobj(&y, held);
    EXPECT_EQ(jpatcher_compareboxatoms(patcher, &x, &y), 1);
    atom_setsym(&x, gensym("obj-1"));
    atom_setsym(&y, gensym("obj-1"));
    EXPECT_EQ(jpatcher_compareboxatoms(patcher, &x, &y), 1);
    // Here x is still the symbol "obj-1" and y is the moniker of that same box. The two forms are
    // not converted into each other, so they differ.
    atom_setobj(&y, box);
    EXPECT_EQ(jpatcher_compareboxatoms(patcher, &x, &y), 0);
    for (t_dictionary *d : {line1, line1b, line2, noinlet, box, held, other, pat, pat2})
        object_free(d);
}

TEST_F(PatcherNames, AnObjectHeldByABoxHasAMonikerOfThatBox)
{
    t_object *box = with_id("obj-h");
    Wrapped *held = new_wrapped();
    // The "#B" entry is what ties an object to its box; the object without one in the test above
    // got no moniker.
    object_obex_store(held, gensym("#B"), box);
    t_dictionary *m = jpatcher_monikerforobject(patcher, &held->ob);
    ASSERT_NE(m, nullptr);
    t_atom_long firstin = 0;
    EXPECT_EQ(dictionary_getlong(m, gensym("isfirstin"), &firstin), KERNEL_ERR_NONE);
    EXPECT_EQ(firstin, 1);
    // The moniker leads to the box and from there to the box's own object, not to `held`, which
    // was only linked to the box by hand.
    EXPECT_EQ(jpatcher_objectformoniker(patcher, reinterpret_cast<t_object *>(m)), jbox_get_object(box));
    object_free(m);
    object_free(held);
}

TEST_F(PatcherNames, NamingABoxAfterLoadingTellsThePvarsLater)
{
    auto *pvar = static_cast<Pvar *>(object_alloc(pvar_class()));
    extra.push_back(&pvar->ob);
    object_method(patcher, gensym("addpvar"), pvar);
    // The patcher counts as loaded from here, so the box named next sends its follow-up through
    // the queue.
    jpatcher_loadbang(patcher);
    t_object *box = named("gain");
    EXPECT_TRUE(pvar_heard().empty()) << "the follow-up is queued";
    sched_dequeue();
    EXPECT_EQ(pvar_heard(), (std::vector<std::string>{"connect gain"}));
    // Changing the name reports the old one as disconnected, again only once the queue has run.
    object_attr_setsym(box, gensym("varname"), gensym(""));
    sched_dequeue();
    EXPECT_EQ(pvar_heard(), (std::vector<std::string>{"connect gain", "disconnect gain"}));
    // Undoes "addpvar", so the patcher no longer refers to the object when the test ends.
    object_method(patcher, gensym("deletepvar"), pvar);
}

TEST_F(PatcherNames, APatcherFindsItsMovedFileAgainAlongTheSearchPath)
{
    TempHome home;
    home.file("old/song.vylpat", "{}");
    home.file("new/song.vylpat", "{}");
    const t_pathid old_folder = folder_id(home, "old");
    const t_pathid new_folder = folder_id(home, "new");
    // Only the new folder joins the search path, and it does so before the cache is built so that
    // the cache covers it.
    path_build(path_listhead(PATHLIST_SEARCH), new_folder, 0);
    path_buildcache();
    jpatcher_filename(patcher, "song.vylpat", static_cast<short>(old_folder));
    // The patcher is recorded in the old folder, which is not on the search path. The file is
    // found in the new one, and 1 reports that the stored path changed.
    EXPECT_EQ(jpatcher_resolvepath(patcher, static_cast<short>(old_folder)), 1);
    EXPECT_EQ(jpatcher_get_path(patcher), static_cast<short>(new_folder));
    EXPECT_EQ(jpatcher_resolvepath(patcher, static_cast<short>(new_folder)), 0) << "found where it was";
    jpatcher_filename(patcher, "gone.vylpat", static_cast<short>(new_folder));
    // A missing file gives 0, the same as a file found in place, so the result alone can't tell
    // the two apart.
    EXPECT_EQ(jpatcher_resolvepath(patcher, static_cast<short>(new_folder)), 0);
    EXPECT_EQ(jpatcher_get_path(patcher), static_cast<short>(new_folder)) << "a miss changes nothing";
    sched_dequeue();
    path_freecache();
    // The search path is shared by the whole program, so it is emptied for later tests. The head
    // is read again on each turn because removing an entry unlinks it.
    while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
        path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
}

} // namespace
