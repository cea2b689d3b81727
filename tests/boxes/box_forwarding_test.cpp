// What a box passes on to the object it wraps: the subpatchers the object
// lists, its help and its reference page; a box that is its own object
// lists no subpatchers through the box's own method.
#include "log_capture.h"
#include "patcher_fixtures.h"

#include "vyl/internal/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/legacy.h"

namespace {

using namespace patchertest;

struct Lister {
    t_object ob;
};

t_object *&listed()
{
    static t_object *sub = nullptr;
    return sub;
}

t_object *lister_subpatcher(Lister *, t_atom_long index, void *)
{
    return index == 0 ? listed() : nullptr;
}

void *lister_new()
{
    return object_alloc(class_findbyname(gensym("box"), gensym("tlister")));
}

t_class *lister_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tlister", as_method(lister_new), nullptr, sizeof(Lister), nullptr, 0);
        class_addmethod(made, as_method(lister_subpatcher), "subpatcher", ATOMTYPE_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class BoxForwarding : public PatcherTest {
protected:
    // The box's answer to "subpatcher" with the index.
    static t_object *subpatcher_of(t_object *box, long index)
    {
        t_atom position;
        t_atom answer;
        atom_setlong(&position, index);
        atom_setobj(&answer, &position); // stale: the method must overwrite it
        if (object_method_typed(box, gensym("subpatcher"), 1, &position, &answer) != KERNEL_ERR_NONE)
            return nullptr;
        return static_cast<t_object *>(atom_getobj(&answer));
    }
};

TEST_F(BoxForwarding, SubpatchersComeFromTheWrappedObjectOnly)
{
    lister_class();
    t_object *inner = new_patcher();
    extra.push_back(inner);
    listed() = inner;
    t_object *box = newobject_fromboxtext(patcher, "tlister");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(subpatcher_of(box, 0), inner);
    EXPECT_EQ(subpatcher_of(box, 1), nullptr);
    long index = 0;
    EXPECT_EQ(object_subpatcher(box, &index, nullptr), inner) << "the walk's own entry reaches it too";

    box_class("tplainlister");
    t_object *plain = make_text("@vylclass tplainlister");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(subpatcher_of(plain, 0), nullptr);
    listed() = nullptr;
}

TEST_F(BoxForwarding, HelpAndReferenceAreTheWrappedObjects)
{
    lister_class();
    t_object *box = newobject_fromboxtext(patcher, "tlister");
    ASSERT_NE(box, nullptr);
    LogCapture log;
    object_method_typed(box, gensym("help"), 0, nullptr, nullptr);
    EXPECT_TRUE(log.holds("no help file found for tlister"));
    EXPECT_FALSE(log.holds("no help file found for newobj"));
    // Without an effect, but answered.
    EXPECT_EQ(object_method_typed(box, gensym("openquery"), 0, nullptr, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(object_method_typed(box, gensym("reference"), 0, nullptr, nullptr), KERNEL_ERR_NONE);
}

} // namespace
