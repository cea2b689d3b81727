// What an object box hands on to its object: double-clicks (the object's
// "dblclick" first), each item of a drop, and the object-specific menu;
// and the answers it gives of its own (autolocking, presets, images).
#include "editing_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/jdrag.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace editingtest;

// One log for the whole test program. The handlers receive nothing but their object, so they reach
// the log through this function, and a test must empty it before the calls it means to compare.
std::vector<std::string> &heard()
{
    static std::vector<std::string> list;
    return list;
}

// Holds no state of its own, since what the handlers hear goes to heard(). The header alone is
// enough for the class to have a size and for the object to be wrapped.
struct Hearer {
    t_object ob;
};

// Looks its class up by the name it was called with, so one constructor serves both "tdbl" and
// "tclick".
void *hearer_new(t_symbol *s, long, t_atom *)
{
    return object_alloc(class_findbyname(gensym("box"), s));
}

void hearer_dblclick(Hearer *)
{
    heard().push_back("dblclick");
}

void hearer_mousedoubleclick(Hearer *, t_object *, t_pt point, long modifiers)
{
    // The coordinates are cut to whole numbers before they are joined, so a click at 7, 9 with
    // modifiers 16 is logged as "mousedoubleclick 7 9 16".
    heard().push_back("mousedoubleclick " + std::to_string(int(point.x)) + " " + std::to_string(int(point.y)) + " " +
                      std::to_string(modifiers));
}

// Answers with the length of the log after its own entry. From an empty log the first read answers
// 1 and the second 2, so the number tells which call's answer was passed back.
void hearer_read(Hearer *, t_symbol *, long argc, t_atom *argv, t_atom *result)
{
    heard().push_back(std::string("read ") + (argc > 0 ? atom_getsym(argv)->s_name : "?"));
    atom_setlong(result, long(heard().size()));
}

void hearer_enumerate(Hearer *, long *count, t_symbol ***items)
{
    heard().push_back("enumerate");
    *count = 0;
    *items = nullptr;
}

void hearer_itemchosen(Hearer *, long index)
{
    heard().push_back("itemchosen " + std::to_string(index));
}

// "tdbl" opens on "dblclick" (and would hear the double-click too);
// "tclick" only handles the double-click itself.
t_class *hearer_class(const char *name, bool opens)
{
    // Registered classes outlive a test, while SetUp asks for both names before each one. The
    // class made the first time is therefore found again and handed back.
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(hearer_new), nullptr, sizeof(Hearer), nullptr, ATOMTYPE_GIMME, 0);
    if (opens)
        class_addmethod(c, as_method(hearer_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hearer_mousedoubleclick), "mousedoubleclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hearer_read), "read", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(hearer_enumerate), "objectspecific_enumerate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hearer_itemchosen), "objectspecific_itemchosen", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    return c;
}

class ObjectBoxForwarding : public EditingTest {
protected:
    static void SetUpTestSuite()
    {
        EditingTest::SetUpTestSuite();
        textfield_initclass();
    }
    void SetUp() override
    {
        EditingTest::SetUp();
        hearer_class("tdbl", true);
        hearer_class("tclick", false);
        // The log is emptied last, so a test starts from nothing whatever the test before it left
        // there.
        heard().clear();
    }
    // The text goes between quotes in the box's description, so it may hold spaces but no quote of
    // its own.
    t_object *typed(const char *text)
    {
        return make_text((std::string("@vylclass newobj @patching_rect 10 10 60 20 @text \"") + text + "\"").c_str());
    }
    // Fetches the method and calls it with its exact argument types, because the point travels by
    // value. A failed ASSERT here ends this helper alone; the calling test goes on.
    static void doubleclick(t_object *box, double x, double y, long modifiers)
    {
        method fn = zgetfn(box, gensym("mousedoubleclick"));
        ASSERT_NE(fn, nullptr);
        vyl::native::call_as<void *>(fn, static_cast<void *>(box), static_cast<void *>(nullptr), t_pt{x, y}, modifiers);
    }
};

TEST_F(ObjectBoxForwarding, ADoubleClickOpensTheObjectOrReachesItsOwnHandler)
{
    struct Case {
        const char *text;
        std::vector<std::string> expected;
    } cases[] = {
        {"tdbl", {"dblclick"}},
        {"tclick", {"mousedoubleclick 7 9 16"}},
        {"nosuchclass here", {}}, // a placeholder has neither: nothing
    };
    for (const Case &c : cases) {
        // Without this, the entry of the case before would be compared with this one's expected
        // list.
        heard().clear();
        doubleclick(typed(c.text), 7, 9, 16);
        EXPECT_EQ(heard(), c.expected) << c.text;
    }
}

TEST_F(ObjectBoxForwarding, EachDroppedItemReachesTheObjectAndTheLastAnswerComesBack)
{
    t_object *box = typed("tclick");
    const char *files[] = {"/tmp/one.txt", "/tmp/two.txt"};
    long isnew = 0;
    t_object *drag = jdrag_filedrag(2, files, &isnew);
    void *answer = object_method(box, gensym("drag_newobj_message"), drag, nullptr, nullptr, gensym("read"));
    EXPECT_EQ(heard(), (std::vector<std::string>{"read /tmp/one.txt", "read /tmp/two.txt"}));
    // The log was empty before the drop, so the answers were 1 and then 2. A box that returned its
    // first answer would give 1.
    EXPECT_EQ(reinterpret_cast<intptr_t>(answer), 2) << "the second read's answer";
    jdrag_new();
}

TEST_F(ObjectBoxForwarding, TheObjectSpecificMenuIsTheObjectsAndTheRestAnswersNothing)
{
    t_object *box = typed("tdbl");
    // Starts at -1 so that the 0 checked below can come from nowhere but the object's own handler,
    // reached through the box.
    long count = -1;
    t_symbol **items = nullptr;
    object_method(box, gensym("objectspecific_enumerate"), &count, &items);
    // The index is passed as a pointer-sized value in the argument itself, not as the address of
    // one.
    object_method(box, gensym("objectspecific_itemchosen"), reinterpret_cast<void *>(intptr_t(3)));
    EXPECT_EQ(heard(), (std::vector<std::string>{"enumerate", "itemchosen 3"}));
    EXPECT_EQ(count, 0);

    EXPECT_EQ(object_method(box, gensym("getimage")), nullptr);
    // Neither this call nor the preset below has its result looked at; the test asks no more than
    // that the box takes both messages and returns.
    object_method(box, gensym("setimage"), nullptr);
    object_method_typed(box, gensym("preset"), 0, nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(box, gensym("noautolockunselected"))), 1)
        << "no view of its own: clicks wait for the box to be selected";
}

} // namespace
