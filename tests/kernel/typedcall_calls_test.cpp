// Typed calls from other forms of value: what atoms reach a typed method,
// a given function, an attribute, a new attribute and a constructor, and
// that short lists live in the call's own frame rather than in a block.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

// True when p lies on the calling thread's stack.
bool on_this_stack(const void *p)
{
    // The attributes are read from the running thread, so the answer holds for whichever thread
    // calls this. pthread_getattr_np fills attr with resources that pthread_attr_destroy must
    // release.
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    void *base = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    // Addresses are compared as integers because ordering pointers into unrelated objects has no
    // specified result. The base from pthread_attr_getstack is the lowest address, so the range is
    // base up to, but not including, base + size.
    auto at = reinterpret_cast<uintptr_t>(p);
    auto low = reinterpret_cast<uintptr_t>(base);
    return at >= low && at < low + size;
}

// What the most recent recorded call was given. The atoms are copied, since the caller's array may
// be gone once the call returns, and for the same reason on_stack has to be worked out during the
// call.
struct Received {
    std::vector<t_atom> atoms;
    bool on_stack = false;
    t_symbol *selector = nullptr;
};

// Shared by the methods and the constructor below, which have no other way to report back. A test
// that wants to prove that nothing was called resets it first and then looks for a null selector.
Received g_received;

void remember(t_symbol *s, long ac, const t_atom *av)
{
    g_received.selector = s;
    g_received.atoms.assign(av, av + ac);
    // An empty list has no storage worth judging, so it counts as not on the stack whatever av is.
    g_received.on_stack = ac > 0 && on_this_stack(av);
}

// The object header comes first so that a Target pointer and a t_object pointer are
// interchangeable, which the casts in the tests rely on. The other fields are reached by offset
// through the attributes declared in target_class, so changing them means changing those
// declarations too.
struct Target {
    t_object ob;
    t_atom_long value;
    t_atom_long listcount;
    t_atom list[8];
};

// Gives back nothing, so callers of "record" pass a null result atom.
void target_record(Target *, t_symbol *s, long ac, t_atom *av)
{
    remember(s, ac, av);
}

// Gives back two things a caller can check: the unusual return value 7, and 100 times the atom
// count in rv. Three atoms give 300, so a lost return value and a wrong count show up separately.
t_kernel_err target_back(Target *, t_symbol *s, long ac, t_atom *av, t_atom *rv)
{
    remember(s, ac, av);
    atom_setlong(rv, ac * 100);
    return 7;
}

// Its value is the atoms 4 and "four".
t_kernel_err target_getvalueof(Target *, long *ac, t_atom **av)
{
    // A failed allocation is passed on before either atom is written, so *av is not touched in
    // that case.
    char allocated = 0;
    if (atom_alloc_array(2, ac, av, &allocated) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*av, 4);
    atom_setsym(*av + 1, gensym("four"));
    *ac = 2;
    return KERNEL_ERR_NONE;
}

t_class *g_target = nullptr;

// Records the constructor's arguments as they came and does not act on attribute words, so "1
// @value 3" is seen as three atoms. Objects made straight from object_alloc, as in SetUp, do not
// pass through here.
void *target_new(t_symbol *s, long ac, t_atom *av)
{
    remember(s, ac, av);
    return object_alloc(g_target);
}

t_class *target_class()
{
    // The class is built and registered once; later fixtures get the same pointer.
    if (g_target)
        return g_target;
    g_target = class_new("typedcall_target", as_method(target_new), nullptr, sizeof(Target), nullptr,
                         ATOMTYPE_GIMME, 0);
    class_addmethod(g_target, as_method(target_record), "record", ATOMTYPE_GIMME, 0);
    class_addmethod(g_target, as_method(target_back), "back", ATOMTYPE_GIMMEBACK, 0);
    // getvalueof takes pointers to a count and an atom array rather than a list of atoms, hence
    // the type that keeps it from being called with message arguments. The objval forms get their
    // atoms from it.
    class_addmethod(g_target, as_method(target_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addattr(g_target, attr_offset_new("value", gensym("long"), 0, nullptr, nullptr, offsetof(Target, value)));
    // The attribute's limit of 8 has to match the size of Target::list. listcount tells how many
    // of those slots are in use.
    class_addattr(g_target, attr_offset_array_new("list", gensym("atom"), 8, 0, nullptr, nullptr,
                                                  offsetof(Target, listcount), offsetof(Target, list)));
    // Registration under "nobox" is what lets MakingObjectsFromValues find the class by name.
    class_register(gensym("nobox"), g_target);
    return g_target;
}

// Gives each test a receiver, x, and a second object, source, from which the attrval and objval
// forms take their value.
class TypedCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class must exist before the two allocations, which use g_target directly.
        target_class();
        x = static_cast<t_object *>(object_alloc(g_target));
        source = static_cast<t_object *>(object_alloc(g_target));
        // The number that the attrval cases expect to read back.
        reinterpret_cast<Target *>(source)->value = 42;
        g_received = Received{};
    }
    // Both objects belong to the fixture; a test frees just what it makes itself.
    void TearDown() override
    {
        object_free(x);
        object_free(source);
    }
    t_object *x = nullptr;
    t_object *source = nullptr;
};

// Turns atoms into one line of text so that a whole list can be compared at once. A null text
// becomes "<no text>", which keeps a failed conversion apart from an empty list, whose expected
// text is "".
std::string text_of(const std::vector<t_atom> &atoms)
{
    long size = 0;
    char *text = nullptr;
    atom_gettext(static_cast<long>(atoms.size()), atoms.data(), &size, &text, 0);
    std::string result = text ? text : "<no text>";
    // atom_gettext hands over a block of memory; it is freed after the text has been copied into
    // result.
    sysmem_freeptr(text);
    return result;
}

// One form of typed call behind a common signature. The lambdas leave out the parameters their
// form does not need, and expected is the text of the atoms that should arrive.
struct CallCase {
    const char *what;
    std::function<t_kernel_err(t_object *x, t_object *source, t_symbol *s, t_atom *rv)> call;
    const char *expected;
};

// The cases go through "back", so the value 7 and the count in rv can come from target_back alone.
// The object array follows separately because it needs a comparison of pointers.
TEST_F(TypedCalls, EveryFormReachesTheMethodBySelector)
{
    // These arrays are static so that lambdas without a capture can name them. The binbuf pointer
    // is an ordinary local, which is why its lambda captures b.
    static const t_atom_long longs[] = {1, 2, 3};
    static const unsigned char chars[] = {255, 0};
    static const float floats[] = {0.5f};
    static const double doubles[] = {1.5, 2.5};
    static t_symbol *syms[] = {gensym("p"), gensym("q")};
    t_binbuf *b = binbuf_new();
    t_atom content[] = {sym_atom("in"), long_atom(9)};
    binbuf_append(b, nullptr, 2, content);
    const CallCase cases[] = {
        {"parse", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_parse(o, s, "1 two 3.", rv); }, "1 two 3."},
        {"binbuf", [b](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_binbuf(o, s, b, rv); }, "in 9"},
        {"attrval", [](t_object *o, t_object *src, t_symbol *s, t_atom *rv) { return object_method_attrval(o, s, gensym("value"), src, rv); }, "42"},
        {"objval", [](t_object *o, t_object *src, t_symbol *s, t_atom *rv) { return object_method_objval(o, s, src, rv); }, "4 four"},
        {"format", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_format(o, s, rv, "lzf", 3, "z", 0.25); }, "3 z 0.25"},
        {"char", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_char(o, s, 200, rv); }, "200"},
        {"long", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_long(o, s, -5, rv); }, "-5"},
        {"float", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_float(o, s, 0.75f, rv); }, "0.75"},
        {"double", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_double(o, s, 1.125, rv); }, "1.125"},
        {"sym", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_sym(o, s, gensym("word"), rv); }, "word"},
        {"obj", [](t_object *o, t_object *src, t_symbol *s, t_atom *rv) { return object_method_obj(o, s, src, rv); }, "typedcall_target"},
        {"char array", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_char_array(o, s, 2, chars, rv); }, "255 0"},
        {"long array", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_long_array(o, s, 3, longs, rv); }, "1 2 3"},
        {"float array", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_float_array(o, s, 1, floats, rv); }, "0.5"},
        {"double array", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_double_array(o, s, 2, doubles, rv); }, "1.5 2.5"},
        {"sym array", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_sym_array(o, s, 2, syms, rv); }, "p q"},
        {"empty array", [](t_object *o, t_object *, t_symbol *s, t_atom *rv) { return object_method_long_array(o, s, 0, longs, rv); }, ""},
    };
    for (const CallCase &c : cases) {
        // Cleared for each case so that atoms left by the previous one cannot satisfy the check.
        // For the empty array the cleared record already reads "", and there the return value 7 is
        // the proof that the method ran.
        g_received = Received{};
        t_atom rv;
        EXPECT_EQ(c.call(x, source, gensym("back"), &rv), 7) << c.what;
        EXPECT_EQ(text_of(g_received.atoms), c.expected) << c.what;
        // Two chars give 200, for example, and the empty array gives 0.
        EXPECT_EQ(atom_getlong(&rv), 100 * static_cast<long>(g_received.atoms.size())) << c.what;
    }
    // The text of an object is its class name, which x and source share, so the "obj" case above
    // cannot tell which one arrived. Here the pointer itself is compared.
    t_object *objs[] = {source};
    object_method_obj_array(x, gensym("record"), 1, objs, nullptr);
    ASSERT_EQ(g_received.atoms.size(), 1u);
    EXPECT_EQ(atom_getobj(g_received.atoms.data()), source);
    freeobject(reinterpret_cast<t_object *>(b));
}

TEST_F(TypedCalls, GivenFunctionsAreCalledDirectly)
{
    // The class has no method called "any", so these calls succeed just because the function is
    // given and no lookup by selector takes place. The selector is still handed on to the
    // function.
    method back = as_method(target_back);
    t_atom rv;
    static const double doubles[] = {1.5, 2.5};
    EXPECT_EQ(call_method_double_array(back, x, gensym("any"), 2, doubles, &rv), 7);
    EXPECT_EQ(g_received.selector, gensym("any"));
    EXPECT_EQ(text_of(g_received.atoms), "1.5 2.5");
    EXPECT_EQ(call_method_format(back, x, gensym("any"), &rv, "sl", gensym("f"), 1), 7);
    EXPECT_EQ(text_of(g_received.atoms), "f 1");
    EXPECT_EQ(call_method_parse(back, x, gensym("any"), "a b", &rv), 7);
    EXPECT_EQ(call_method_attrval(back, x, gensym("any"), gensym("value"), source, &rv), 7);
    EXPECT_EQ(text_of(g_received.atoms), "42");

    // A null function answers -2 whatever the form, and calls nothing.
    g_received = Received{};
    EXPECT_EQ(call_method_typed(nullptr, x, gensym("any"), 0, nullptr, &rv), -2);
    EXPECT_EQ(call_method_parse(nullptr, x, gensym("any"), "1 2", &rv), -2);
    EXPECT_EQ(call_method_objval(nullptr, x, gensym("any"), source, &rv), -2);
    EXPECT_EQ(call_method_long(nullptr, x, gensym("any"), 1, &rv), -2);
    EXPECT_EQ(g_received.selector, nullptr);
}

// Tests both sides of the limit: ATOM_FORMAT_LOCAL_ATOMS atoms stay on the stack and one more does
// not. The count is checked along with the place, so a list cut short to fit the frame would fail.
TEST_F(TypedCalls, ShortListsStayInTheCallsFrame)
{
    // Holds one value more than the limit, so the same vector serves both lengths.
    std::vector<t_atom_long> values(ATOM_FORMAT_LOCAL_ATOMS + 1, 6);
    object_method_long_array(x, gensym("record"), ATOM_FORMAT_LOCAL_ATOMS, values.data(), nullptr);
    EXPECT_EQ(g_received.atoms.size(), static_cast<size_t>(ATOM_FORMAT_LOCAL_ATOMS));
    EXPECT_TRUE(g_received.on_stack);
    object_method_long_array(x, gensym("record"), ATOM_FORMAT_LOCAL_ATOMS + 1, values.data(), nullptr);
    EXPECT_EQ(g_received.atoms.size(), static_cast<size_t>(ATOM_FORMAT_LOCAL_ATOMS + 1));
    EXPECT_FALSE(g_received.on_stack);

    // Builds exactly as many words as fit. The trailing space adds no atom, and appending "last"
    // then makes one too many.
    std::string text;
    for (int i = 0; i < ATOM_FORMAT_LOCAL_ATOMS; ++i)
        text += "7 ";
    object_method_parse(x, gensym("record"), text.c_str(), nullptr);
    EXPECT_EQ(g_received.atoms.size(), static_cast<size_t>(ATOM_FORMAT_LOCAL_ATOMS));
    EXPECT_TRUE(g_received.on_stack);
    text += "last";
    object_method_parse(x, gensym("record"), text.c_str(), nullptr);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_EQ(g_received.atoms.size(), static_cast<size_t>(ATOM_FORMAT_LOCAL_ATOMS + 1));
    EXPECT_EQ(atom_getsym(&g_received.atoms.back()), gensym("last"));
    EXPECT_FALSE(g_received.on_stack);

    object_method_long(x, gensym("record"), 1, nullptr);
    EXPECT_TRUE(g_received.on_stack);
    // "X" takes a count and a pointer to longs. It reads 100 elements of values, so this step
    // needs ATOM_FORMAT_LOCAL_ATOMS to be at least 100, both for the length of the vector and for
    // the list to stay on the stack.
    object_method_format(x, gensym("record"), nullptr, "X", 100, values.data());
    EXPECT_EQ(g_received.atoms.size(), 100u);
    EXPECT_TRUE(g_received.on_stack);

    t_atom many[] = {long_atom(1), long_atom(2), long_atom(3)};
    t_binbuf *b = binbuf_new();
    binbuf_append(b, nullptr, 3, many);
    object_method_binbuf(x, gensym("record"), b, nullptr);
    EXPECT_EQ(g_received.atoms.size(), 3u);
    EXPECT_TRUE(g_received.on_stack);
    freeobject(reinterpret_cast<t_object *>(b));
}

// Results are read from the struct rather than through a getter, so just the setting side is under
// test. Successive steps store different values, so a setter that does nothing is noticed.
TEST_F(TypedCalls, SettingAttributes)
{
    Target *t = reinterpret_cast<Target *>(x);
    EXPECT_EQ(object_attr_setparse(x, gensym("value"), "17"), KERNEL_ERR_NONE);
    EXPECT_EQ(t->value, 17);
    // 1 << 40 has its low 32 bits all zero, so an argument narrowed to 32 bits would store 0 here.
    EXPECT_EQ(object_attr_setformat(x, gensym("value"), "x", t_atom_long{1} << 40), KERNEL_ERR_NONE);
    EXPECT_EQ(t->value, t_atom_long{1} << 40);
    EXPECT_EQ(object_attr_setattrval(x, gensym("value"), gensym("value"), source), KERNEL_ERR_NONE);
    EXPECT_EQ(t->value, 42);
    // The two atoms come from target_getvalueof. The count must follow the new length, 2 here and
    // 3 after the binbuf below.
    EXPECT_EQ(object_attr_setobjval(x, gensym("list"), source), KERNEL_ERR_NONE);
    EXPECT_EQ(t->listcount, 2);
    EXPECT_EQ(atom_getsym(t->list + 1), gensym("four"));
    t_atom content[] = {sym_atom("b1"), sym_atom("b2"), sym_atom("b3")};
    t_binbuf *b = binbuf_new();
    binbuf_append(b, nullptr, 3, content);
    EXPECT_EQ(object_attr_setbinbuf(x, gensym("list"), b), KERNEL_ERR_NONE);
    EXPECT_EQ(t->listcount, 3);
    EXPECT_EQ(atom_getsym(t->list + 2), gensym("b3"));
    EXPECT_NE(object_attr_setparse(x, gensym("no_such_attr"), "1"), KERNEL_ERR_NONE);
    freeobject(reinterpret_cast<t_object *>(b));
}

// The value an attribute holds, read through its getter without an owner.
std::string held_value(t_object *attr)
{
    // Count and atoms start empty and the getter fills them in. The array it returns is released
    // here with sysmem_freeptr, after being copied.
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(attr, gensym("get"), nullptr, &count, &atoms);
    std::vector<t_atom> got;
    if (atoms)
        got.assign(atoms, atoms + count);
    sysmem_freeptr(atoms);
    // The count goes in front of the text because the text alone cannot tell one empty symbol, "1:
    // ", from no atoms at all, "0: ".
    return std::to_string(count) + ": " + text_of(got);
}

// The attributes are made while the table is being filled and belong to this test, which frees
// each one after its checks.
TEST_F(TypedCalls, MakingAttributesWithAValue)
{
    struct MadeCase {
        const char *what;
        t_object *attr;
        const char *expected;
    };
    t_atom two[] = {long_atom(2), sym_atom("x")};
    // In the parse case "39." keeps its point, which shows that it became a float while 2 stayed a
    // long. A symbol attribute made from no atoms still holds one value, the empty symbol.
    const MadeCase cases[] = {
        {"atoms", attribute_new_atoms("a1", gensym("atom"), 0, 2, two), "2: 2 x"},
        {"parse", attribute_new_parse("a2", gensym("atom"), 0, "wacky 2 39. stuff"), "4: wacky 2 39. stuff"},
        {"format", attribute_new_format("a3", gensym("atom"), 0, "ls", 5, gensym("y")), "2: 5 y"},
        {"attrval", attribute_new_attrval("a4", gensym("long"), 0, gensym("value"), source), "1: 42"},
        {"objval", attribute_new_objval("a5", gensym("atom"), 0, source), "2: 4 four"},
        {"empty symbol", attribute_new_atoms("a6", gensym("symbol"), 0, 0, nullptr), "1: "},
    };
    for (const MadeCase &c : cases) {
        ASSERT_NE(c.attr, nullptr) << c.what;
        EXPECT_EQ(object_classname(c.attr), gensym("attribute")) << c.what;
        EXPECT_EQ(held_value(c.attr), c.expected) << c.what;
        object_free(c.attr);
    }
}

// The recorded atoms come from target_new, so they show what reaches a constructor. An
// unregistered class name gives null.
TEST_F(TypedCalls, MakingObjectsFromValues)
{
    t_symbol *nobox = gensym("nobox");
    t_symbol *name = gensym("typedcall_target");
    struct NewCase {
        const char *what;
        std::function<void *()> make;
        const char *expected;
    };
    // The lambdas capture nobox and name by reference, which is fine because they run before this
    // function returns. Creation is put off until the loop so that g_received can be cleared just
    // before it.
    const NewCase cases[] = {
        {"parse", [&] { return object_new_parse(nobox, name, "1 @value 3"); }, "1 @value 3"},
        {"format", [&] { return object_new_format(nobox, name, "zl", "n", 2); }, "n 2"},
        {"attrval", [&] { return object_new_attrval(nobox, name, gensym("value"), source); }, "42"},
        {"objval", [&] { return object_new_objval(nobox, name, source); }, "4 four"},
    };
    for (const NewCase &c : cases) {
        g_received = Received{};
        void *made = c.make();
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_EQ(text_of(g_received.atoms), c.expected) << c.what;
        object_free(made);
    }
    EXPECT_EQ(object_new_parse(nobox, gensym("typedcall_no_such_class"), "1"), nullptr);
}

} // namespace
