// The kernel's self-test classes: registered at start-up, constructed only
// from a dictionary, and the subclass's "int" calling through to its
// superclass and back into its own class, as the console shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace {

// Drives the nobox classes obex_tester and obex_tester_subclass from outside, by messages,
// attribute calls and direct calls, and compares what they post with the expected texts. The
// console is the shared state: the fixture clears it before each test, and posted() copies the row
// texts in order, so an extra or misplaced row fails a test as surely as a missing one. Most tests
// allocate an instance without running its constructor. The layout tests read the instance's raw
// bytes, so a moved field shows up at once.
std::vector<std::string> posted()
{
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        texts.push_back(row.text);
    return texts;
}

class ObexTester : public ::testing::Test {
protected:
    void SetUp() override { vyl::console::clear(); }

    // An instance straight from the class: the constructor wants a
    // dictionary, which this test does not need.
    static t_object *instance(const char *classname)
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym(classname));
        // object_alloc makes the instance without calling the class's constructor. An unregistered
        // class gives null here, so callers can stop before sending it anything.
        return c ? static_cast<t_object *>(object_alloc(c)) : nullptr;
    }
};

TEST_F(ObexTester, BothClassesAreRegisteredInNobox)
{
    t_class *tester = class_getifloaded(gensym("nobox"), gensym("obex_tester"));
    t_class *sub = class_getifloaded(gensym("nobox"), gensym("obex_tester_subclass"));
    ASSERT_NE(tester, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(tester->c_size, 168);
    // Offset 32 comes straight after the four words of the object header, so the extension table
    // is the first thing behind it and attribute storage starts at 40.
    EXPECT_EQ(class_obexoffset_get(tester), 32);
    // The subclass adds one 8-byte field to its superclass: 168 + 8 = 176.
    EXPECT_EQ(sub->c_size, 176);
    EXPECT_EQ(sub->c_superclass, tester);
    // The mask keeps other flag bits out of the comparison, but both bits of 0x6 must be set; one
    // of them alone fails.
    EXPECT_EQ(tester->c_flags & 0x6, 0x6u);
}

TEST_F(ObexTester, ConstructorRefusesAnythingButADictionary)
{
    t_atom one = long_atom(1);
    // Made by name, the class's prototype becomes the dictionary the
    // constructor is given, so only a direct call can hand it anything else.
    void *made = object_new_typed(gensym("nobox"), gensym("obex_tester"), 1, &one);
    EXPECT_NE(made, nullptr);
    if (made)
        object_free(made);
    t_class *c = class_findbyname(gensym("nobox"), gensym("obex_tester"));
    ASSERT_NE(c, nullptr);
    using ctor = void *(*)(t_symbol *, long, t_atom *);
    // The stored pointer has a generic function type, so it has to be cast back to the
    // constructor's real signature (name, atom count, atoms) before the call; calling through a
    // different type is undefined.
    auto fn = reinterpret_cast<ctor>(reinterpret_cast<void (*)()>(c->c_newmess->m_fun));
    // An empty argument list is refused, and on the next line so is a long atom where the
    // dictionary belongs.
    EXPECT_EQ(fn(gensym("obex_tester"), 0, nullptr), nullptr);
    EXPECT_EQ(fn(gensym("obex_tester"), 1, &one), nullptr);
}

TEST_F(ObexTester, ConstructorAppliesTheDictionaryToItsAttributes)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("attrint"), 42);
    t_atom arg;
    atom_setobj(&arg, d);
    auto *x = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("obex_tester"), 1, &arg));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_attr_getlong(x, gensym("attrint")), 42);
    object_free(x);
    // The dictionary still belongs to the caller after construction, so it is freed separately
    // from the object.
    object_free(d);
}

TEST_F(ObexTester, SubclassIntCallsSuperThenItsOwnFakebang)
{
    t_object *x = instance("obex_tester_subclass");
    ASSERT_NE(x, nullptr);
    // The capture has to exist before the message is sent, as the same run is checked in the
    // console and in the log.
    LogCapture log;
    t_atom three = long_atom(3);
    typedmess(x, gensym("int"), 1, &three);
    // The third text comes from the superclass and carries the same 3, so the argument is handed
    // on; the last one shows the bang report reached through fakebang.
    const std::vector<std::string> expected = {"SUBCLASS int 3", "SUBCLASS calling super int", "obex tester int 3",
                                               "SUBCLASS calling fakebang", "obex tester bang"};
    EXPECT_EQ(posted(), expected);
    // The log carries the same texts as the console, each closed by a newline, and nothing else.
    std::vector<std::string> logged;
    for (const std::string &line : expected)
        logged.push_back(line + "\n");
    EXPECT_EQ(log.lines(), logged);
    object_free(x);
}

TEST_F(ObexTester, MethodsReportWhatReachedThem)
{
    t_object *x = instance("obex_tester");
    ASSERT_NE(x, nullptr);
    // One array serves several calls: args starts at the long 6, args + 1 at the symbol. The long
    // sent to "float" arrives converted and prints as 6.000000, while "int" without atoms reports
    // 0.
    t_atom args[] = {long_atom(6), sym_atom("s")};
    typedmess(x, gensym("bang"), 0, nullptr);
    typedmess(x, gensym("int"), 0, nullptr);
    typedmess(x, gensym("float"), 1, args);
    typedmess(x, gensym("symbol"), 1, args + 1);
    typedmess(x, gensym("gimme"), 2, args);
    typedmess(x, gensym("myhiddenmess"), 0, nullptr);
    typedmess(x, gensym("whatever"), 1, args);
    typedmess(x, gensym("complete"), 0, nullptr);
    // This one goes through object_method, not typedmess, as it is called directly and not with
    // atoms.
    object_method(x, gensym("cant"));
    const std::vector<std::string> expected = {"obex tester bang",
                                               "obex tester int 0",
                                               "obex tester float 6.000000",
                                               "obex tester symbol s",
                                               "obex tester gimme: ac 2",
                                               "obex tester anything: myhiddenmess",
                                               "obex tester anything: whatever",
                                               "obex tester backgroundtask COMPLETE",
                                               "obex tester CANT"};
    EXPECT_EQ(posted(), expected);

    // Clearing here leaves only the gimmeback calls for the last comparison of rows.
    vyl::console::clear();
    t_atom rv;
    // The result comes back in rv: 9 gives 81, its square. Without atoms the answer is -1 and no
    // row is posted, which is why one row is expected for two calls.
    EXPECT_EQ(object_method_long(x, gensym("gimmeback"), 9, &rv), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getlong(&rv), 81);
    EXPECT_EQ(object_method_typed(x, gensym("gimmeback"), 0, nullptr, &rv), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getlong(&rv), -1);
    EXPECT_EQ(posted(), std::vector<std::string>{"obex tester gimmeback av = 9"});
    object_free(x);
}

TEST_F(ObexTester, NotifyShowsSenderMessageAndData)
{
    t_object *x = instance("obex_tester");
    t_object *sender = instance("obex_tester");
    ASSERT_NE(x, nullptr);
    // 0xbeef is only a recognisable value to find in the printed text; it points at nothing and
    // must not be dereferenced.
    object_method(x, gensym("notify"), gensym("who"), gensym("changed"), sender, reinterpret_cast<void *>(0xbeef));
    std::vector<std::string> texts = posted();
    ASSERT_EQ(texts.size(), 1u);
    // The object's address differs from run to run, so only the text before it is compared, and
    // then the last 11 characters, the length of ", data=beef".
    EXPECT_EQ(texts[0].rfind("obex tester NOTIFY: sender=who, msg=changed, class=obex_tester, obj=", 0), 0u);
    EXPECT_EQ(texts[0].substr(texts[0].size() - 11), ", data=beef");
    object_free(sender);
    object_free(x);
}

TEST_F(ObexTester, AttributesLiveAtTheirOffsets)
{
    t_object *x = instance("obex_tester_subclass");
    ASSERT_NE(x, nullptr);
    // Each value is set through the attribute and then read at its fixed byte offset, so
    // reordering the fields of the class breaks this test even if the attributes still work.
    auto *bytes = reinterpret_cast<char *>(x);
    EXPECT_EQ(object_attr_setlong(x, gensym("attrchar"), 65), KERNEL_ERR_NONE);
    EXPECT_EQ(bytes[40], 65);
    EXPECT_EQ(object_attr_getlong(x, gensym("attrchar")), 65);
    object_attr_setlong(x, gensym("attrint"), 1234);
    EXPECT_EQ(*reinterpret_cast<t_atom_long *>(bytes + 48), 1234);
    object_attr_setfloat(x, gensym("attrfloat"), 0.5);
    EXPECT_EQ(*reinterpret_cast<float *>(bytes + 56), 0.5f);
    object_attr_setsym(x, gensym("attrsym"), gensym("here"));
    EXPECT_EQ(*reinterpret_cast<t_symbol **>(bytes + 64), gensym("here"));
    EXPECT_EQ(object_attr_setparse(x, gensym("attrintarray"), "1 2 3 4"), KERNEL_ERR_NONE);
    // Element 3 sits at 72 + 3 * 8 = 96 and ends at 104, exactly where the atom array read below
    // begins.
    EXPECT_EQ(reinterpret_cast<t_atom_long *>(bytes + 72)[3], 4);
    EXPECT_EQ(object_attr_setparse(x, gensym("attratomarray"), "a 2"), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getsym(reinterpret_cast<t_atom *>(bytes + 104)), gensym("a"));
    object_attr_setlong(x, gensym("anotherattrint"), 77);
    // Offset 168 equals the superclass's size: the subclass's own field starts where the inherited
    // part ends.
    EXPECT_EQ(*reinterpret_cast<t_atom_long *>(bytes + 168), 77);
    object_free(x);
}

TEST_F(ObexTester, AttributeAttributesAndMethodMarks)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("obex_tester"));
    ASSERT_NE(c, nullptr);
    struct AttrAttr {
        const char *attr;
        const char *name;
        const char *expected;
    };
    // The expected texts are what atom_gettext prints: a float keeps its point ("27."), and a
    // value of several atoms is joined by spaces.
    const AttrAttr cases[] = {
        {"attrchar", "default", "5"},
        {"attrchar", "save", "1"},
        {"attrint", "save", "1"},
        {"attrfloat", "default", "27."},
        {"attratomarray", "default", "wacky 2 39. stuff"},
        {"attrchar", "category", "group1"},
        {"attrfloat", "anotherthing", "so damn sticky"},
        {"attrsym", "category", "group2"},
    };
    for (const AttrAttr &a : cases) {
        // Zero and null ask the getter to allocate the atoms, and the text below is requested in
        // the same way; both are released at the end of each round.
        long count = 0;
        t_atom *atoms = nullptr;
        EXPECT_EQ(class_attr_attr_getvalueof(c, gensym(a.attr), gensym(a.name), &count, &atoms), KERNEL_ERR_NONE)
            << a.attr << " " << a.name;
        long size = 0;
        char *text = nullptr;
        atom_gettext(count, atoms, &size, &text, 0);
        EXPECT_STREQ(text ? text : "", a.expected) << a.attr << " " << a.name;
        sysmem_freeptr(text);
        sysmem_freeptr(atoms);
    }
    // The same name exists on attrfloat, so this shows that an attribute's attributes belong to it
    // alone.
    EXPECT_EQ(class_attr_attr_get(c, gensym("attrsym"), gensym("anotherthing")), nullptr);

    struct Mark {
        const char *selector;
        const char *mark;
        bool present;
    };
    // The rows with false matter as much as the others: an absent mark has to read as 0, not
    // merely go unchecked.
    const Mark marks[] = {{"myhiddenmess", "undocumented", true},
                          {"myhiddenmess", "obsolete", true},
                          {"cant", "documentable", true},
                          {"anything", "undocumented", false},
                          {"task", "documentable", false}};
    for (const Mark &m : marks) {
        t_method_object *mo = class_getmethod_object(c, gensym(m.selector));
        ASSERT_NE(mo, nullptr) << m.selector;
        // Marks are read as attributes of the method object itself, through the object header
        // embedded in it.
        EXPECT_EQ(object_attr_getlong(&mo->mo_ob, gensym(m.mark)), m.present ? 1 : 0) << m.selector << " " << m.mark;
    }
}

} // namespace
