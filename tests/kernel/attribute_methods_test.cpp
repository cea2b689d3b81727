// The messages every attribute answers: the classes registered at start-up,
// constructor defaults, flags and the questions they answer, method type
// codes, replacing and restoring the getter and setter, and cloning.
#include "attribute_fixtures.h"
#include "atom_fixtures.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace attrtest;

namespace {

// Gives 42 whatever the attribute holds, so a read shows at once whether it went through this
// function. The atom is written only after atom_alloc succeeds, since before that *atoms may be
// null. The defaults test also passes it as a setter, but only to compare its address.
t_kernel_err constant_getter(t_object *, t_object *, long *count, t_atom **atoms)
{
    t_kernel_err err = atom_alloc(count, atoms, nullptr);
    if (err == 0)
        atom_setlong(*atoms, 42);
    return err;
}

} // namespace

TEST_F(AttributeObjects, StartUpRegistersTheSixClasses)
{
    for (const char *name : {"attribute", "attribute_threadspecific", "attr_offset", "attr_offset_array",
                             "attr_filter_clip", "attr_filter_proc"})
        EXPECT_NE(class_findbyname(gensym("nobox"), gensym(name)), nullptr) << name;
    // Offset 0 would be the start of the owner's object header, but no value is read or written
    // through this attribute.
    t_object *attr = attr_offset_new("x", gensym("long"), 0, nullptr, nullptr, 0);
    Freed f{attr};
    EXPECT_EQ(answer(attr, "class_attribute"), 1);
}

TEST_F(AttributeObjects, ConstructorsFillTheirDefaults)
{
    struct Case {
        const char *what;
        t_object *attr;
        const char *type; // null: the type stays null
        method get;
        method set;
    };
    // Attributes that store their own value turn a null or empty type into "atom", while
    // attr_offset leaves a null type as it is. Accessors given to the constructor take the place
    // of the class's own. All of the attributes are created with the table, before the loop
    // begins.
    const Case cases[] = {
        {"attribute, no type", attribute_new(nullptr, nullptr, 0, nullptr, nullptr), "atom",
         as_method(attribute_method_get), as_method(attribute_method_set)},
        {"attribute, empty type", attribute_new("a", gensym(""), 0, nullptr, nullptr), "atom",
         as_method(attribute_method_get), as_method(attribute_method_set)},
        {"thread-specific", attribute_threadspecific_new("t", nullptr, 0, nullptr, nullptr), "atom",
         as_method(attribute_threadspecific_method_get), as_method(attribute_threadspecific_method_set)},
        {"offset keeps its type", attr_offset_new("o", nullptr, 0, nullptr, nullptr, 8), nullptr,
         as_method(attr_offset_get), as_method(attr_offset_set)},
        {"offset array", attr_offset_array_new("r", gensym("char"), 3, 0, nullptr, nullptr, 0, 8), "char",
         as_method(attr_offset_array_get), as_method(attr_offset_array_set)},
        {"own accessors", attribute_new("c", gensym("long"), 0, as_method(constant_getter),
                                        as_method(constant_getter)),
         "long", as_method(constant_getter), as_method(constant_getter)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Freed skips a null pointer, so it can stand before the null check, and each attribute is
        // freed at the end of its own round.
        Freed f{c.attr};
        ASSERT_NE(c.attr, nullptr);
        // Both sides are booleans: the name is empty in exactly the one row that passed a null
        // name.
        EXPECT_EQ(attr_getname(c.attr)->s_name[0] != 0, std::string(c.what) != "attribute, no type");
        EXPECT_EQ(object_method(c.attr, gensym("gettype")), c.type ? gensym(c.type) : nullptr);
        EXPECT_EQ(accessor(c.attr, "get"), c.get);
        EXPECT_EQ(accessor(c.attr, "set"), c.set);
        // Names other than "get" and "set" yield null, not one of the two accessors.
        EXPECT_EQ(accessor(c.attr, "other"), nullptr);
        EXPECT_EQ(object_method(c.attr, gensym("get_filterset")), nullptr);
    }
}

TEST_F(AttributeObjects, FlagsAnswerTheQuestions)
{
    struct Case {
        t_atom_long flags;
        long canget, canset, usercanget, usercanset;
    };
    // The plain and the user bits work apart from each other: ATTR_GET_OPAQUE turns canget to 0
    // but leaves usercanget at 1. The last row shows that ATTR_DIRTY changes none of the four
    // answers, as the one 0 there comes from ATTR_SET_OPAQUE_USER.
    const Case cases[] = {
        {0, 1, 1, 1, 1},
        {ATTR_GET_OPAQUE, 0, 1, 1, 1},
        {ATTR_SET_OPAQUE, 1, 0, 1, 1},
        {ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER, 1, 1, 0, 0},
        {ATTR_SET_OPAQUE_USER | ATTR_DIRTY, 1, 1, 1, 0},
    };
    t_object *attr = attribute_new("f", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // "setflags" replaces the whole set instead of adding to it, so no row inherits bits from
        // the one before. The value travels as a pointer-sized argument.
        object_method(attr, gensym("setflags"), reinterpret_cast<void *>(c.flags));
        EXPECT_EQ(answer(attr, "getflags"), c.flags);
        EXPECT_EQ(answer(attr, "canget"), c.canget);
        EXPECT_EQ(answer(attr, "canset"), c.canset);
        EXPECT_EQ(answer(attr, "usercanget"), c.usercanget);
        EXPECT_EQ(answer(attr, "usercanset"), c.usercanset);
    }
}

TEST_F(AttributeObjects, MethodTypeFollowsTheFirstFlagInOrder)
{
    struct Case {
        t_atom_long flags;
        const char *which;
        long code;
    };
    // The "set" bits are the "get" bits moved up by 8, and each side ignores the other's: 0x30000
    // gives 66 for "get" but 8 for "set". When several bits are present, order decides. 0x3000000
    // holds the bits for 65 and 66 and gives 66; 0xA000000 holds those for 66 and 68 and gives 68.
    // With no matching bit, or a name that is neither "get" nor "set", the answer is 8.
    const Case cases[] = {
        {0x30000, "get", 66},     {0x90000, "get", 68},    {0x50000, "get", 67},    {0x10000, "get", 65},
        {0, "get", 8},            {0xA000000, "set", 68},  {0x3000000, "set", 66},  {0x5000000, "set", 67},
        {0x1000000, "set", 65},   {0x30000, "set", 8},     {0x3000000, "get", 8},   {0xF0000, "other", 8},
    };
    t_object *attr = attribute_new("m", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    for (const Case &c : cases) {
        attr_setflags(attr, c.flags);
        EXPECT_EQ(answer(attr, "getmethodtype", gensym(c.which)), c.code) << std::hex << c.flags << " " << c.which;
    }
    // A null attribute gets the same 8 as one without any of these flags, not an error code.
    EXPECT_EQ(attr_getmethodtype(nullptr, gensym("get")), 8);
}

TEST_F(AttributeObjects, NameTypeAndMethodsCanBeReplaced)
{
    Owner *owner = new_owner();
    Freed o{owner};
    // A value other than 42 tells the class's getter apart from constant_getter below.
    owner->number = 7;
    t_object *attr = attr_offset_new("number", gensym("long"), 0, nullptr, nullptr, offsetof(Owner, number));
    Freed f{attr};

    object_method(attr, gensym("setname"), gensym("renamed"));
    EXPECT_EQ(object_method(attr, gensym("getname")), gensym("renamed"));
    // A null name is stored as the empty symbol, so "getname" still hands out a symbol.
    object_method(attr, gensym("setname"), nullptr);
    EXPECT_EQ(object_method(attr, gensym("getname")), gensym(""));
    // An empty type turns into "atom", as it does in the attribute constructor.
    object_method(attr, gensym("settype"), gensym(""));
    EXPECT_EQ(object_method(attr, gensym("gettype")), gensym("atom"));
    // The type has to be "long" again before any read: an "atom" is 16 bytes wide, and reading one
    // at this offset would run past the 8-byte field into the next.
    object_method(attr, gensym("settype"), gensym("long"));

    object_method(attr, gensym("setmethod"), gensym("get"), as_method(constant_getter));
    EXPECT_EQ(as_longs(read_value(attr, owner).atoms), std::vector<t_atom_long>{42});
    // A null function puts back what the class answers for "get_default".
    object_method(attr, gensym("setmethod"), gensym("get"), nullptr);
    // What comes back is the getter of the attribute's own class, attr_offset_get, and not the one
    // plain attributes use. The field was never touched, so the read gives 7 again.
    EXPECT_EQ(accessor(attr, "get"), as_method(attr_offset_get));
    EXPECT_EQ(as_longs(read_value(attr, owner).atoms), std::vector<t_atom_long>{7});
    object_method(attr, gensym("setmethod"), gensym("set"), nullptr);
    EXPECT_EQ(accessor(attr, "set"), as_method(attr_offset_set));
}

TEST_F(AttributeObjects, ClonesOwnTheirValueAndFilters)
{
    t_object *attr = attribute_new("v", gensym("long"), ATTR_SET_OPAQUE_USER, nullptr, nullptr);
    // Written before the filter goes in; afterwards the default clip range of 0 to 1 would turn
    // {1, 2, 3} into {1, 1, 1}. The owner may be null because the value lives in the attribute
    // itself.
    write_value(attr, nullptr, longs({1, 2, 3}));
    ASSERT_EQ(attr_filterset(attr, attr_filter_clip_new()), 0);
    auto *copy = static_cast<t_object *>(object_clone(attr));
    ASSERT_NE(copy, nullptr);
    Freed c{copy};
    EXPECT_NE(attr_get_filterset(copy), nullptr);
    // The copy must have a filter object of its own. A shared one would be freed with the original
    // and then used, and freed again, by the copy.
    EXPECT_NE(attr_get_filterset(copy), attr_get_filterset(attr));
    EXPECT_EQ(attr_getflags(copy), ATTR_SET_OPAQUE_USER);
    EXPECT_EQ(attr_getname(copy), gensym("v"));
    object_free(attr); // the copy's value and filter outlive the original
    EXPECT_EQ(as_longs(read_value(copy, nullptr).atoms), (std::vector<t_atom_long>{1, 2, 3}));
    // The 5 comes back as 1, which proves that the copy's filter still runs after the original has
    // been freed.
    EXPECT_EQ(write_value(copy, nullptr, longs({0, 5})), 0);
    EXPECT_EQ(as_longs(read_value(copy, nullptr).atoms), (std::vector<t_atom_long>{0, 1}));

    t_object *array = attr_offset_array_new("r", gensym("long"), 4, 0, nullptr, nullptr, kListCount, kList);
    Freed a{array};
    auto *array_copy = static_cast<t_object *>(object_clone(array));
    Freed ac{array_copy};
    // An offset array keeps its values in the owner, so what a clone has to carry is the layout:
    // the maximum of 4 and the two offsets.
    EXPECT_EQ(answer(array_copy, "getsize"), 4);
    EXPECT_EQ(answer(array_copy, "getoffsetcount"), kListCount);
    EXPECT_EQ(answer(array_copy, "getoffset"), kList);
}

TEST_F(AttributeObjects, RegisterPutsTheAttributeUnderAName)
{
    t_object *attr = attribute_new("r", gensym("long"), 0, nullptr, nullptr);
    t_symbol *space = gensym("attrtest_space"), *name = gensym("attrtest_registered");
    // "register" answers with the object now held under the name, here the attribute itself.
    EXPECT_EQ(object_method(attr, gensym("register"), space, name), attr);
    EXPECT_EQ(object_findregistered(space, name), attr);
    // Taken out of the registry before it is freed, so that the name cannot lead to a dead object.
    object_unregister(attr);
    object_free(attr);
    EXPECT_EQ(object_findregistered(space, name), nullptr);
}
