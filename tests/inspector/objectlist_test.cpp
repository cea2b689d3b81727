// Object lists: which objects a list holds and how lists compare, the
// questions asked of one attribute of all objects, the attributes boxes
// and their objects share, the name the objects go by, and the changes
// made to every object (directly, or as one undoable edit of the
// patcher's controller), on boxes of a headless patcher.
#include "patcher_fixtures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/objectlist.h"
#include "vyl/jstyle.h"

namespace {

using namespace patchertest;

// ---- Fixture classes: two box classes sharing some attributes, and two
// object classes for object boxes to wrap. ----

struct InspBox {
    // The box part comes first, so a pointer to an InspBox also serves as one to its TestBox.
    // testbox_new and testbox_free are registered for the whole struct and rely on this.
    TestBox base;
    t_atom_long level;
    double hue;
    t_symbol *name;
    // One slot, own, backs two attributes: "only_a" in "tinspa" and "only_b" in "tinspb".
    t_atom_long shared, own, secret;
    double bg[4];
};

// The object whose top patcher an attribute was set in, by event context.
t_object *&set_in_context_of()
{
    // Each call hands back the same variable, which outlives a test. Clear it before a change,
    // then read what set_level left there.
    static t_object *object = nullptr;
    return object;
}

// Setter of "level". Only the first atom is read, so the atoms 7 and 8 store 7, and no atoms store
// 0. It also notes whose event context it ran in, or null if there was none, which is how a test
// sees where a change came from.
t_kernel_err set_level(InspBox *x, void *, long argc, t_atom *argv)
{
    x->level = argc ? atom_getlong(argv) : 0;
    t_eventcontext *ec = eventcontext_get();
    set_in_context_of() = ec ? ec->ec_object : nullptr;
    return KERNEL_ERR_NONE;
}

std::vector<std::string> &units_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Logs class, attribute and unit as one string, such as "tinspa level ms", so one comparison
// checks the receivers and their order as well.
void setunitsym(t_object *x, t_symbol *attribute, t_symbol *unit)
{
    units_heard().push_back(std::string(object_classname(x)->s_name) + " " + attribute->s_name + " " + unit->s_name);
}

// Without a setter the value goes straight into the field at the offset. The getter is null for
// each attribute added here.
void add_offset(t_class *c, const char *name, const char *type, long offset, method setter = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, setter, offset));
}

// "tinspa" has "level" (an object default of 5), "hue", a "name" that
// must differ from box to box, an invisible "secret" and "only_a";
// "tinspb" has "level" and "only_b".  Both have "shared", a style and the
// style attribute "bgcolor".
t_class *inspected_class(const char *name)
{
    // Classes stay registered from one test to the next while SetUp asks for them every time, so a
    // second call must find the first one's class instead of making another.
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    const bool a = std::string(name) == "tinspa";
    t_class *c = class_new(name, as_method(testbox_new), as_method(testbox_free), sizeof(InspBox), nullptr,
                           ATOMTYPE_GIMME, 0);
    jbox_initclass(c, BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN);
    add_offset(c, "level", "long", offsetof(InspBox, level), as_method(set_level));
    class_attr_addattr_parse(c, "level", "defaultname", gensym("long"), 0, "5");
    // Basic in "tinspa" alone, so a list mixing both classes must answer no when asked whether
    // "level" is basic for all.
    class_attr_addattr_parse(c, "level", "basic", gensym("long"), 0, a ? "1" : "0");
    add_offset(c, "shared", "long", offsetof(InspBox, shared));
    add_offset(c, a ? "only_a" : "only_b", "long", offsetof(InspBox, own));
    if (a) {
        add_offset(c, "hue", "float64", offsetof(InspBox, hue));
        add_offset(c, "name", "symbol", offsetof(InspBox, name));
        // A unique attribute still shows for one box but drops out of what two boxes share.
        class_attr_addattr_parse(c, "name", "unique", gensym("long"), 0, "1");
        add_offset(c, "secret", "long", offsetof(InspBox, secret));
        class_attr_addattr_parse(c, "secret", "invisible", gensym("long"), 0, "1");
    }
    class_addmethod(c, as_method(setunitsym), "setunitsym", ATOMTYPE_CANT, 0);
    class_addstyleattr(c);
    // Four doubles at a fixed count. The attribute has to be on the class before
    // class_attr_setstyle can mark it by name.
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(InspBox, bg)));
    class_attr_setstyle(c, "bgcolor");
    // The same flags as given to jbox_initclass above; keep the two in step. The entry is made
    // before the class is registered, so it is there before the first box.
    kinds()[c] = BoxKind{BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN, 1, 1, false};
    class_register(gensym("box"), c);
    return c;
}

struct Helped {
    t_object ob;
    t_atom_long depth;
};

// Serves both object classes: the symbol it is called with is the class name, and it picks the
// class to allocate.
void *helped_new(t_symbol *s, long, t_atom *)
{
    return object_alloc(class_findbyname(gensym("box"), s));
}

// Writes into the caller's buffer, which needs room for seven bytes with the closing zero.
void answer_help(t_object *, char *name)
{
    std::strcpy(name, "helpme");
}

// Object classes for object boxes: "tinsphelped" answers "helpname",
// "tinspplain" does not; both have "depth".
t_class *object_class_named(const char *name)
{
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(helped_new), nullptr, sizeof(Helped), nullptr, ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("depth", gensym("long"), 0, nullptr, nullptr, offsetof(Helped, depth)));
    // Having the method in one class only lets the naming test tell an answered name, "helpme",
    // from the plain class name, "tinspplain".
    if (std::string(name) == "tinsphelped")
        class_addmethod(c, as_method(answer_help), "helpname", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    return c;
}

// ---- A client that keeps what it is told. ----

struct Client {
    t_object ob;
};

std::vector<std::string> &told()
{
    static std::vector<std::string> words;
    return words;
}

// Keeps the message and the sender's class, such as "hello tinspa". The words go to told() and not
// into the client, so they can be read after it is freed.
void client_notify(Client *, t_symbol *, t_symbol *message, t_object *sender, void *)
{
    told().push_back(std::string(message->s_name) + " " + object_classname(sender)->s_name);
}

t_class *client_class()
{
    // The initializer runs once, at the first call, so the class is registered a single time
    // however many clients are made. It has no constructor; clients come straight from
    // object_alloc.
    static t_class *const c = [] {
        t_class *made = class_new("tinspclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Copies the names into strings, so the caller may free the array right afterwards.
std::vector<std::string> names_of(long count, t_symbol **names)
{
    std::vector<std::string> out;
    for (long k = 0; k < count; ++k)
        out.push_back(names[k]->s_name);
    return out;
}

bool holds(const std::vector<std::string> &names, const char *name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives each test a patcher, the four classes, empty logs and the patcher's controller. Lists made
// through list() or handed to keep() belong to the fixture, so a test must not free them itself.
class ObjectList : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        // Registers the inspector's classes, "objectlist" among them, before any test makes a
        // list.
        jinspector_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        inspected_class("tinspa");
        inspected_class("tinspb");
        object_class_named("tinsphelped");
        object_class_named("tinspplain");
        // The value "level" is measured against in "tinspa": a box at 5 is at its default, one at
        // 9 is off it. New boxes still start at 0.
        object_attr_setlong(defaults_getinstance(), gensym("tinspa_level"), 5);
        // The logs are statics and would otherwise carry words over from the test before.
        told().clear();
        units_heard().clear();
        controller = jpatcher_get_controller(patcher);
    }
    void TearDown() override
    {
        // The lists go before the base class takes down the patcher, since they point at its
        // boxes.
        for (t_objectlist *list : lists)
            object_free(list);
        PatcherTest::TearDown();
    }

    t_object *box(const char *vylclass, const char *attributes = "")
    {
        return make_text((std::string("@vylclass ") + vylclass + " @patching_rect 10 10 40 20 " + attributes).c_str());
    }
    // Taking the vector by value gives a writable array even when the argument is a const entry of
    // a case table.
    t_objectlist *list(std::vector<t_object *> objects)
    {
        t_objectlist *made = objectlist_new(static_cast<long>(objects.size()), objects.data());
        lists.push_back(made);
        return made;
    }
    // For lists that come from another maker, such as objectlist_new_fromatoms; they are then
    // freed in TearDown like those of list().
    t_objectlist *keep(t_objectlist *made)
    {
        lists.push_back(made);
        return made;
    }
    static std::vector<t_object *> contents(t_objectlist *x)
    {
        // An emptied list has a null array and a count of 0, which gives an empty range here.
        return std::vector<t_object *>(x->objects, x->objects + x->count);
    }
    using Common = t_kernel_err (*)(t_objectlist *, long *, t_symbol ***);
    // Runs one of the two "common" questions and turns its answer into strings. The array is the
    // caller's to free; the symbols in it are not. A count left at -1 would give no names, as the
    // loop in names_of would not run.
    static std::vector<std::string> common(Common ask, t_objectlist *x)
    {
        long count = -1;
        t_symbol **names = nullptr;
        EXPECT_EQ(ask(x, &count, &names), KERNEL_ERR_NONE);
        std::vector<std::string> out = names_of(count, names);
        sysmem_freeptr(names);
        return out;
    }
    static std::vector<std::string> common_box_attributes(t_objectlist *x)
    {
        return common(objectlist_getcommonboxattributes, x);
    }
    static std::vector<std::string> common_object_attributes(t_objectlist *x)
    {
        return common(objectlist_getcommonobjattributes, x);
    }
    static t_atom_long level_of(t_object *b) { return object_attr_getlong(b, gensym("level")); }
    // Undoes everything the controller holds; answers how many steps.
    long undo_all() const
    {
        // A result of 1 after changing several objects shows that they shared one undo step. The
        // limit of 100 ends the loop if undoing never empties the controller.
        long steps = 0;
        while (jpatchercontroller_canundo(controller) && steps < 100) {
            jpatchercontroller_undo(controller);
            ++steps;
        }
        return steps;
    }

    t_object *controller = nullptr;
    std::vector<t_objectlist *> lists;
};

// ---- What a list holds ----

TEST_F(ObjectList, RemovingTakesTheLastOccurrenceAndNothingElse)
{
    t_object *a = box("tinspa"), *b = box("tinspa"), *c = box("tinspb");
    const struct {
        std::vector<t_object *> before;
        t_object *removed;
        std::vector<t_object *> after;
    } cases[] = {
        {{a, b, a}, a, {a, b}},
        {{a, b}, a, {b}},
        {{a}, a, {}},
        {{a}, c, {a}},
        {{a, b}, c, {a, b}},
        {{}, a, {}},
    };
    // The first case fixes which entry goes: {a, b, a} without a must be {a, b}, while taking the
    // first occurrence would leave {b, a}. Removing an object the list lacks changes nothing.
    for (const auto &k : cases) {
        t_objectlist *x = list(k.before);
        objectlist_remove(x, k.removed);
        EXPECT_EQ(contents(x), k.after) << k.before.size() << " entries";
        // The array pointer is null exactly when no entries are left, both for {a} without a and
        // for a list that was empty from the start.
        EXPECT_EQ(x->objects == nullptr, k.after.empty());
    }
    objectlist_remove(nullptr, a);
}

TEST_F(ObjectList, ListsCompareByTheirObjects)
{
    t_object *a = box("tinspa"), *b = box("tinspb");
    t_objectlist *ab = list({a, b}), *ba = list({b, a}), *empty = list({}), *also_empty = list({});
    EXPECT_TRUE(objectlist_same(ab, list({a, b})));
    // Order counts here and in the comparison with atoms: {a, b} and {b, a} are different lists.
    EXPECT_FALSE(objectlist_same(ab, ba));
    EXPECT_TRUE(objectlist_same(empty, also_empty));
    EXPECT_FALSE(objectlist_same(ab, nullptr));

    t_atom atoms[2];
    atom_setobj(atoms, a);
    atom_setobj(atoms + 1, b);
    EXPECT_TRUE(objectlist_atom_sameobjects(ab, 2, atoms));
    EXPECT_FALSE(objectlist_atom_sameobjects(ba, 2, atoms));
    EXPECT_FALSE(objectlist_atom_sameobjects(ab, 1, atoms));
    EXPECT_TRUE(objectlist_atom_sameobjects(empty, 0, nullptr));
    EXPECT_FALSE(objectlist_atom_sameobjects(ab, 0, nullptr)) << "no atoms are not the list's objects";
    EXPECT_FALSE(objectlist_atom_sameobjects(nullptr, 0, nullptr));

    // Matching ignores order, so {a, b} matches {b, a}. The number of entries must agree, and
    // equal numbers are not enough: {a, a} does not match {b, a}.
    t_object *reversed[] = {b, a};
    EXPECT_TRUE(objectlist_matchlist(ab, 2, reversed));
    EXPECT_FALSE(objectlist_matchlist(ab, 1, reversed));
    EXPECT_FALSE(objectlist_matchlist(list({a, a}), 2, reversed));
    // No list matches zero objects here, whereas the atom comparison above answers no for a null
    // list even with zero atoms.
    EXPECT_TRUE(objectlist_matchlist(nullptr, 0, nullptr));
    EXPECT_FALSE(objectlist_matchlist(nullptr, 2, reversed));

    EXPECT_TRUE(objectlist_contains(ab, b));
    EXPECT_FALSE(objectlist_contains(list({a}), b));
    EXPECT_FALSE(objectlist_contains(nullptr, a));
    EXPECT_EQ(objectlist_count(ab), 2);
    EXPECT_EQ(objectlist_getfirst(ba), b);
    EXPECT_EQ(objectlist_getfirst(empty), nullptr);
}

TEST_F(ObjectList, ClassesAndStylesOfAllObjects)
{
    t_object *a = box("tinspa"), *a2 = box("tinspa"), *b = box("tinspb");
    t_object *plain = newobject_fromboxtext(patcher, "tinspplain");
    // The object inside the box, not the box: its class is "tinspplain" and it has no style,
    // unlike the box classes.
    t_object *inner = jbox_get_object(plain);
    const struct {
        std::vector<t_object *> objects;
        bool sameclass;
        const char *classname; // null: none
        bool allstyle, anystyle;
    } cases[] = {
        {{a, a2}, true, "tinspa", true, true},
        {{a, b}, false, nullptr, true, true},
        {{inner}, true, "tinspplain", false, false},
        {{a, inner}, false, nullptr, false, true},
        {{}, false, nullptr, true, false},
    };
    // The empty list is the edge case: it has no common class, all of its objects have a style
    // because there is none without, and none of them has one.
    for (const auto &k : cases) {
        t_objectlist *x = list(k.objects);
        EXPECT_EQ(objectlist_sameclass(x) != 0, k.sameclass) << k.objects.size();
        t_symbol *name = objectlist_classname(x);
        // Both sides put "(none)" for null, so no string is built from a null pointer.
        EXPECT_EQ(name ? name->s_name : "(none)", std::string(k.classname ? k.classname : "(none)"));
        EXPECT_EQ(objectlist_allhavestyle(x) != 0, k.allstyle) << k.objects.size();
        EXPECT_EQ(objectlist_anyhasstyle(x) != 0, k.anystyle) << k.objects.size();
    }
}

TEST_F(ObjectList, ListsFromAtomsAndBoxes)
{
    t_object *a = box("tinspa");
    t_object *wrapping = newobject_fromboxtext(patcher, "tinspplain");
    t_atom_long not_an_object[8] = {}; // readable memory without an object's mark
    t_atom atoms[4];
    // With the last argument 1, integer atoms are read as object addresses. Of the four, the
    // unmarked memory and the 8 are dropped, and the remaining two keep their order.
    atom_setlong(atoms, reinterpret_cast<t_atom_long>(a));
    atom_setlong(atoms + 1, reinterpret_cast<t_atom_long>(not_an_object));
    atom_setlong(atoms + 2, 8);
    atom_setlong(atoms + 3, reinterpret_cast<t_atom_long>(wrapping));
    EXPECT_EQ(contents(keep(objectlist_new_fromatoms(4, atoms, 1))), (std::vector<t_object *>{a, wrapping}));

    // Object atoms are taken without that flag; the symbol between them is skipped.
    atom_setobj(atoms, wrapping);
    atom_setsym(atoms + 1, gensym("a"));
    atom_setobj(atoms + 2, a);
    t_objectlist *x = keep(objectlist_new_fromatoms(3, atoms, 0));
    EXPECT_EQ(contents(x), (std::vector<t_object *>{wrapping, a}));

    long count = -1;
    t_atom *back = nullptr;
    ASSERT_EQ(objectlist_toatoms(x, &count, &back), KERNEL_ERR_NONE);
    EXPECT_TRUE(objectlist_atom_sameobjects(x, count, back));
    sysmem_freeptr(back);
    // back still holds the address freed just above, so an empty list must write both results, a
    // count of 0 and a null pointer, for the checks below to hold.
    EXPECT_EQ(objectlist_toatoms(list({}), &count, &back), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(back, nullptr);

    t_objectlist *wrapped = keep(objectlist_fromboxobjectlist(list({wrapping, a, patcher})));
    EXPECT_EQ(contents(wrapped), (std::vector<t_object *>{jbox_get_object(wrapping), a, patcher}))
        << "an object box gives its object; an interface box and a patcher stay";
    EXPECT_EQ(objectlist_fromboxobjectlist(nullptr), nullptr);

    // With a count but no array the entries exist and are null.
    t_objectlist *blank = keep(objectlist_new(2, nullptr));
    EXPECT_EQ(contents(blank), (std::vector<t_object *>{nullptr, nullptr})) << "left for the caller to fill";
}

// ---- Questions of one attribute ----

TEST_F(ObjectList, AttributeQuestionsOfAllObjects)
{
    t_object *a = box("tinspa"), *a2 = box("tinspa"), *b = box("tinspb");
    object_attr_setlong(a, gensym("level"), 5);
    object_attr_setlong(a2, gensym("level"), 9);
    object_attr_setlong(b, gensym("level"), 5);
    object_attr_setfloat(a, gensym("hue"), 0.5);
    object_attr_setfloat(a2, gensym("hue"), 0.5);
    // Freezing stores the value of that moment, 0.5 for both boxes. Only afterwards does a2 move
    // to 0.75, so a2 is off its frozen value while a is still on it. Setting 0.75 before the
    // freeze would leave nothing deviating.
    object_attr_freeze(a, gensym("hue"), 1);
    object_attr_freeze(a2, gensym("hue"), 1);
    object_attr_setfloat(a2, gensym("hue"), 0.75);
    const struct {
        std::vector<t_object *> objects;
        const char *attribute;
        bool basic, jboxattr, saveable, frozen, frozen_elsewhere, off_default;
    } cases[] = {
        {{a, a2}, "level", true, false, false, false, false, true},
        {{a}, "level", true, false, false, false, false, false},
        {{a, b}, "level", false, false, false, false, false, false},
        {{a, b}, "patching_rect", false, true, true, false, false, false},
        {{a}, "hue", false, false, false, true, false, false},
        {{a, a2}, "hue", false, false, false, true, true, false},
        {{b}, "hue", false, false, false, false, false, false},
        {{}, "level", false, false, false, false, false, false},
    };
    // In the table, 9 against the default 5 makes "level" of {a, a2} deviate, while a alone, at 5,
    // does not. An attribute the box lacks ("hue" of b) answers no throughout. So does an empty
    // list, even to the "all" questions, unlike objectlist_allhavestyle.
    for (const auto &k : cases) {
        t_objectlist *x = list(k.objects);
        t_symbol *name = gensym(k.attribute);
        const std::string what = std::string(k.attribute) + " of " + std::to_string(k.objects.size());
        EXPECT_EQ(objectlist_attr_allbasic(x, name) != 0, k.basic) << what;
        EXPECT_EQ(objectlist_attr_alljboxattr(x, name) != 0, k.jboxattr) << what;
        EXPECT_EQ(objectlist_attr_allsaveable(x, name) != 0, k.saveable) << what;
        EXPECT_EQ(objectlist_attr_anyfrozen(x, name) != 0, k.frozen) << what;
        EXPECT_EQ(objectlist_attr_anyfrozen_deviating(x, name) != 0, k.frozen_elsewhere) << what;
        EXPECT_EQ(objectlist_attr_hasnameddefault_deviating(x, name) != 0, k.off_default) << what;
    }
}

// ---- What the objects share ----

TEST_F(ObjectList, CommonBoxAttributes)
{
    t_object *a = box("tinspa"), *a2 = box("tinspa"), *b = box("tinspb");
    // With one box nothing has to be shared, so even the unique "name" stays; the invisible
    // "secret" is left out already.
    const std::vector<std::string> one = common_box_attributes(list({a}));
    EXPECT_TRUE(holds(one, "name") && holds(one, "hue") && holds(one, "patching_rect"));
    EXPECT_FALSE(holds(one, "secret")) << "not inspectable";

    const std::vector<std::string> two = common_box_attributes(list({a, a2}));
    EXPECT_FALSE(holds(two, "name")) << "unique per box";
    EXPECT_TRUE(holds(two, "hue"));
    EXPECT_FALSE(holds(two, "secret"));

    // The classes differ, so only names found in both remain.
    const std::vector<std::string> mixed = common_box_attributes(list({a, b}));
    EXPECT_TRUE(holds(mixed, "shared") && holds(mixed, "level") && holds(mixed, "patching_rect"));
    EXPECT_FALSE(holds(mixed, "only_a") || holds(mixed, "only_b") || holds(mixed, "hue"));
    // In the first box's order: its names with those the other lacks taken
    // out.
    for (auto [first, second] : {std::pair<t_object *, t_object *>{a, b}, {b, a}}) {
        // Asked both ways round. The expected order is the first box's own list, filtered down to
        // the shared names, so the check does not depend on which attributes boxes have in
        // general. Both directions must also give the same number of names.
        const std::vector<std::string> shared = common_box_attributes(list({first, second}));
        std::vector<std::string> order;
        for (const std::string &name : common_box_attributes(list({first})))
            if (holds(shared, name.c_str()))
                order.push_back(name);
        EXPECT_EQ(shared, order);
        EXPECT_EQ(shared.size(), mixed.size());
    }

    EXPECT_TRUE(common_box_attributes(list({})).empty());
    EXPECT_TRUE(common_box_attributes(nullptr).empty());
}

TEST_F(ObjectList, CommonObjectAttributesOfOneClassOnly)
{
    t_object *helped = jbox_get_object(newobject_fromboxtext(patcher, "tinsphelped"));
    t_object *helped2 = jbox_get_object(newobject_fromboxtext(patcher, "tinsphelped"));
    t_object *plain = jbox_get_object(newobject_fromboxtext(patcher, "tinspplain"));
    EXPECT_TRUE(holds(common_object_attributes(list({helped, helped2})), "depth"));
    // Both classes have "depth", yet objects of different classes share nothing here; common box
    // attributes, by contrast, are found across classes.
    EXPECT_TRUE(common_object_attributes(list({helped, plain})).empty());
    // A patcher has attributes of its own but gives no common object attributes, and the call
    // still reports no error.
    EXPECT_TRUE(common_object_attributes(list({patcher})).empty());
    EXPECT_TRUE(common_object_attributes(list({})).empty());
}

TEST_F(ObjectList, TheNameTheObjectsGoBy)
{
    t_object *helped = newobject_fromboxtext(patcher, "tinsphelped");
    t_object *helped2 = newobject_fromboxtext(patcher, "tinsphelped");
    t_object *plain = newobject_fromboxtext(patcher, "tinspplain");
    t_object *a = box("tinspa");
    t_object *embedding = make_text("@vylclass bpatcher @embed 1 @patching_rect 10 10 100 80");
    ASSERT_NE(embedding, nullptr);
    // Without an inner object the "bpatcher" case below would prove nothing, since there would be
    // no patcher whose name could be taken by mistake.
    ASSERT_NE(jbox_get_object(embedding), embedding) << "the box shows a patcher of its own";
    const struct {
        std::vector<t_object *> objects;
        long wrapped, quiet;
        const char *name;
    } cases[] = {
        {{helped, helped2}, 1, 0, "helpme"},
        {{jbox_get_object(helped)}, 0, 0, "helpme"},
        {{helped}, 0, 0, "newobj"},
        {{plain}, 1, 0, "tinspplain"},
        {{helped, plain}, 1, 0, "multiple objects"},
        {{helped, plain}, 1, 1, ""},
        {{a, a}, 1, 1, "tinspa"},
        {{embedding}, 1, 0, "bpatcher"},
        {{}, 1, 0, ""},
    };
    // wrapped makes a box go by the object inside it: the helped box is "helpme" with 1 and
    // "newobj" with 0. Given the object itself, 0 is enough. Differing names give "multiple
    // objects", or an empty name when quiet is 1. A bpatcher keeps its own class name although it
    // holds a patcher.
    for (const auto &k : cases)
        EXPECT_STREQ(objectlist_objectname(list(k.objects), k.wrapped, k.quiet)->s_name, k.name) << k.name;
}

// ---- Changes ----

TEST_F(ObjectList, SettingThroughTheControllerIsOneUndoableEdit)
{
    t_object *a = box("tinspa"), *a2 = box("tinspa");
    t_objectlist *x = list({a, a2});
    // Two atoms go to the setter together, and set_level keeps the first, so both boxes end at 7
    // and the 8 leaves no trace.
    t_atom values[2];
    atom_setlong(values, 7);
    atom_setlong(values + 1, 8);
    objectlist_setattr(x, gensym("level"), controller, 2, values);
    EXPECT_EQ(level_of(a), 7) << "two atoms set the attribute as they are";
    EXPECT_EQ(level_of(a2), 7);
    // One step takes both boxes back to 0, the value they had before the edit.
    EXPECT_EQ(undo_all(), 1);
    EXPECT_EQ(level_of(a), 0);
    EXPECT_EQ(level_of(a2), 0);

    // One dictionary atom sets "<name>_<key>" of each entry.
    t_dictionary *d = dictionary_new();
    // With the name "only", the key "a" leads to "only_a", which these boxes have, and "b" to
    // "only_b", which belongs to the other class. Only the first can be read back.
    dictionary_appendlong(d, gensym("a"), 3);
    dictionary_appendlong(d, gensym("b"), 4);
    t_atom dict;
    // The atom carries just the pointer; the dictionary stays with the test, which frees it once
    // the edit has been undone.
    atom_setobj(&dict, d);
    objectlist_setattr(x, gensym("only"), controller, 1, &dict);
    EXPECT_EQ(object_attr_getlong(a, gensym("only_a")), 3);
    EXPECT_EQ(object_attr_getlong(a2, gensym("only_a")), 3);
    EXPECT_EQ(undo_all(), 1) << "every entry in one step";
    EXPECT_EQ(object_attr_getlong(a2, gensym("only_a")), 0);
    object_free(d);

    // An empty list and a missing controller both change nothing: without a controller the value
    // is not set directly either. The undo steps were used up above, so anything undoable now
    // would come from these calls.
    objectlist_setattr(list({}), gensym("level"), controller, 2, values);
    objectlist_setattr(x, gensym("level"), nullptr, 2, values);
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
    EXPECT_EQ(level_of(a), 0);
}

TEST_F(ObjectList, APatchersAttributeIsAnEditOfItsOwnAndABoxsIsSetDirectly)
{
    t_object *a = box("tinspa");
    t_atom value;
    atom_setlong(&value, 6);
    // The variable may hold a patcher from an earlier test, so it is cleared to make the check
    // below mean this change.
    set_in_context_of() = nullptr;
    objectlist_attr_setvalueof(list({a}), gensym("level"), 1, &value);
    EXPECT_EQ(level_of(a), 6);
    EXPECT_EQ(set_in_context_of(), patcher) << "set in an event context of its top patcher";
    EXPECT_FALSE(jpatchercontroller_canundo(controller));

    atom_setlong(&value, 321);
    // Read beforehand because the patcher's starting value is not fixed here; undoing has to bring
    // back exactly that.
    const t_atom_long before = object_attr_getlong(patcher, gensym("boxanimatetime"));
    objectlist_attr_setvalueof(list({patcher}), gensym("boxanimatetime"), 1, &value);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("boxanimatetime")), 321);
    EXPECT_EQ(undo_all(), 1);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("boxanimatetime")), before);
}

TEST_F(ObjectList, BackToTheStylesValue)
{
    t_object *a = box("tinspa"), *b = box("tinspb");
    ASSERT_TRUE(object_attr_isstyleattr(a, gensym("bgcolor")));
    t_atom red[4];
    // Gives 1, 0, 0, 1: the first and last components are set.
    for (int k = 0; k < 4; ++k)
        atom_setfloat(red + k, k == 0 || k == 3 ? 1.0 : 0.0);
    // Setting a value of its own stops a box inheriting the style's, which the next assertion
    // confirms as the starting point.
    for (t_object *o : {a, b})
        object_attr_setvalueof(o, gensym("bgcolor"), 4, red);
    ASSERT_EQ(object_attr_getinherited(a, gensym("bgcolor")), 0);
    objectlist_setinherited(list({a, b}), gensym("bgcolor"), controller, 1);
    EXPECT_EQ(object_attr_getinherited(a, gensym("bgcolor")), 1);
    EXPECT_EQ(object_attr_getinherited(b, gensym("bgcolor")), 1);
    // The number of steps is left open, at least one; what counts is that both boxes have their
    // own value again once all are undone.
    EXPECT_GE(undo_all(), 1);
    EXPECT_EQ(object_attr_getinherited(a, gensym("bgcolor")), 0) << "undone";
    EXPECT_EQ(object_attr_getinherited(b, gensym("bgcolor")), 0);
}

TEST_F(ObjectList, InstanceAttributesComeAndGo)
{
    t_object *a = box("tinspa"), *b = box("tinspb");
    t_objectlist *x = list({a, b});
    t_atom value;
    atom_setlong(&value, 12);
    // Adds the attribute to each object but returns only the first one's, so b has to be checked
    // by name in the loop below.
    t_object *made = objectlist_addattr(x, gensym("untitled_attr_1"), _sym_(atom), 0, 1, &value);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, object_attr_get(a, gensym("untitled_attr_1")));
    for (t_object *o : {a, b}) {
        EXPECT_EQ(object_attr_getlong(o, gensym("untitled_attr_1")), 12);
        // The mark tells an attribute added to one object from those of its class.
        EXPECT_EQ(object_attr_attr_getlong(o, gensym("untitled_attr_1"), _sym_(instanceattr)), 1);
    }
    objectlist_deleteattr(x, gensym("untitled_attr_1"));
    for (t_object *o : {a, b})
        EXPECT_EQ(object_attr_get(o, gensym("untitled_attr_1")), nullptr);
    EXPECT_EQ(objectlist_addattr(list({}), gensym("untitled_attr_2"), _sym_(atom), 0, 0, nullptr), nullptr);
}

TEST_F(ObjectList, ARedrawByKind)
{
    t_object *a = box("tinspa"), *b = box("tinspb");
    ASSERT_EQ(jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0), 0);
    t_object *cord = jpatcher_get_firstline(patcher);
    ASSERT_NE(cord, nullptr);
    t_object *boxed = newobject_fromboxtext(patcher, "tinspplain");
    watch();
    // Counts the patcher as shown in one view while redraws are asked for; the count goes back to
    // 0 at the end.
    jpatcher_set_visibleviewcount(patcher, 1);
    // Connecting the boxes and changing the view count may be heard too, so the log is emptied
    // just before the call under test.
    heard().clear();
    objectlist_redraw(list({a, cord, patcher, jbox_get_object(boxed)}));
    // Carries out the redraws still pending, so they are in the log before it is counted.
    jpatcher_redrawpendingnow(patcher);
    EXPECT_EQ(count_heard("redraw", a), 1);
    EXPECT_EQ(count_heard("line:linechanged", cord), 1);
    EXPECT_EQ(count_heard("patcher:redraw", patcher), 1);
    EXPECT_EQ(count_heard("redraw", boxed), 1) << "a boxed object redraws its box";
    // b is joined to a by the redrawn cord but is not in the list itself, so it must stay quiet.
    EXPECT_EQ(count_heard("redraw", b), 0);
    jpatcher_set_visibleviewcount(patcher, 0);
}

TEST_F(ObjectList, ClientsNotificationsUnitsAndShowing)
{
    t_object *a = box("tinspa"), *b = box("tinspb");
    t_objectlist *x = list({a, b});
    auto *client = static_cast<t_object *>(object_alloc(client_class()));
    // Attaches the one client to each object of the list, so a notification sent through the list
    // arrives once per object, in list order.
    objectlist_attach(x, client);
    objectlist_notify(x, gensym("hello"), nullptr);
    EXPECT_EQ(told(), (std::vector<std::string>{"hello tinspa", "hello tinspb"}));
    // Detached before it is freed, so no object is left notifying a client that is gone.
    objectlist_detach(x, client);
    told().clear();
    objectlist_notify(x, gensym("hello"), nullptr);
    EXPECT_TRUE(told().empty());
    object_free(client);

    objectlist_attr_setunits(x, gensym("level"), gensym("ms"));
    EXPECT_EQ(units_heard(), (std::vector<std::string>{"tinspa level ms", "tinspb level ms"}));

    // Static because the hook below is a lambda without captures, as a plain function pointer
    // requires, and can reach only variables that need no capture.
    static std::vector<t_object *> shown;
    shown.clear();
    // The hooks are global, so the previous one is kept and put back at the end for later tests.
    auto saved = g_kernel_hooks.object_show;
    g_kernel_hooks.object_show = [](long count, t_object **objects, long open) {
        shown.assign(objects, objects + count);
        // The flag joins the objects as a last, made-up pointer, so one comparison covers both. It
        // also means any call leaves an entry: shown staying empty proves the hook was not called
        // for an empty list.
        shown.push_back(reinterpret_cast<t_object *>(open));
    };
    objectlist_show(list({}));
    EXPECT_TRUE(shown.empty());
    objectlist_show(x);
    EXPECT_EQ(shown, (std::vector<t_object *>{a, b, reinterpret_cast<t_object *>(1)}));
    g_kernel_hooks.object_show = saved;
}

TEST_F(ObjectList, NoListChangesNothing)
{
    t_atom value;
    atom_setlong(&value, 1);
    objectlist_attach(nullptr, patcher);
    objectlist_detach(nullptr, patcher);
    objectlist_attr_setvalueof(nullptr, gensym("level"), 1, &value);
    objectlist_setattr(nullptr, gensym("level"), controller, 1, &value);
    objectlist_setinherited(nullptr, gensym("color"), controller, 1);
    EXPECT_EQ(objectlist_addattr(nullptr, gensym("x"), _sym_(atom), 0, 1, &value), nullptr);
    objectlist_deleteattr(nullptr, gensym("x"));
    objectlist_attr_setunits(nullptr, gensym("level"), gensym("ms"));
    objectlist_notify(nullptr, gensym("hello"), nullptr);
    objectlist_redraw(nullptr);
    objectlist_show(nullptr);
    // None of the calls above, given no list, may leave an undo step, even those that were handed
    // a controller.
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
    EXPECT_EQ(objectlist_count(nullptr), 0);
    EXPECT_EQ(objectlist_getfirst(nullptr), nullptr);
    EXPECT_FALSE(objectlist_sameclass(nullptr));
    EXPECT_EQ(objectlist_classname(nullptr), nullptr);
    // Differs from an empty list, for which the answer is yes.
    EXPECT_FALSE(objectlist_allhavestyle(nullptr));
    EXPECT_FALSE(objectlist_anyhasstyle(nullptr));
    EXPECT_STREQ(objectlist_objectname(nullptr, 1, 0)->s_name, "");
}

TEST_F(ObjectList, TheClassIsRegisteredByTheInspectorsClasses)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("objectlist"));
    ASSERT_NE(c, nullptr);
    // What the list holds does not matter here; only its class is compared with the registered
    // one.
    t_objectlist *x = list({patcher});
    EXPECT_EQ(object_class(x), c);
}

} // namespace
