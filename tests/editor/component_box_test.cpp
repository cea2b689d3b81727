// The view messages of boxes that hand each view a component: the
// handlers a class gives, the usual ones for those it leaves out, and a
// box following the one view it shows in.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "patcher_fixtures.h"
#include "vyl/internal/component_box.h"

namespace {

using namespace patchertest;

using Heard = std::vector<std::pair<void *, t_symbol *>>; // sender, message

Heard &heard_by_box()
{
    static Heard record;
    return record;
}

std::vector<t_object *> &views_made()
{
    static std::vector<t_object *> record;
    return record;
}

void record_newview(TestBox *, t_object *view)
{
    views_made().push_back(view);
}

void record_freeview(TestBox *, t_object *) {}

t_atom_long record_notify(TestBox *, t_symbol *, t_symbol *msg, void *sender, void *)
{
    heard_by_box().push_back({sender, msg});
    return 0;
}

class ComponentBox : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        heard_by_box().clear();
        views_made().clear();
    }
    /* A box of a class given the handlers. */
    t_object *box_with(const char *name, const t_component_box_methods &methods)
    {
        // A class stays registered after the test that made it, so the handlers are added only the
        // first time. Handlers passed later under the same name are ignored: each test with its
        // own set needs its own class name.
        if (!class_findbyname(gensym("box"), gensym(name)))
            component_box_addmethods(box_class(name), &methods);
        return make_text((std::string("@vylclass ") + name).c_str());
    }
    /* An object standing for a patcher view: anything that notifies. */
    t_object *view()
    {
        // Following a view needs only an object that can notify, and a dictionary serves for that.
        t_object *v = reinterpret_cast<t_object *>(dictionary_new());
        extra.push_back(v);
        return v;
    }
};

TEST_F(ComponentBox, TheGivenHandlersAnswerAndTheOthersAreTheUsualOnes)
{
    // The three null entries are the handlers for showing, hiding and notices. The class must
    // still answer those messages, with the usual handlers.
    t_object *box =
        box_with("tcomponentplain", {as_method(record_newview), as_method(record_freeview), nullptr, nullptr, nullptr});
    ASSERT_NE(box, nullptr);
    t_object *v = view();
    object_method(box, gensym("newpatcherview"), v);
    EXPECT_EQ(views_made(), std::vector<t_object *>{v});
    for (const char *message : {"freepatcherview", "patcherview_vis", "patcherview_invis", "notify"})
        EXPECT_NE(zgetfn(box, gensym(message)), nullptr) << message;
    object_method(box, gensym("patcherview_vis"), v); // nothing to do, and nothing done
    object_method(box, gensym("patcherview_invis"), v);
    EXPECT_TRUE(heard_by_box().empty());
}

TEST_F(ComponentBox, AFollowedViewIsHeardUntilItHidesOrAnotherShows)
{
    t_object *box = box_with("tcomponentfollower", {as_method(record_newview), as_method(record_freeview), nullptr,
                                                    nullptr, as_method(record_notify)});
    ASSERT_NE(box, nullptr);
    t_object *first = view(), *second = view(), *shown = nullptr;
    t_symbol *ping = gensym("ping");

    // Following does two things at once: it stores the view in shown and attaches the box to it,
    // so that its notices arrive.
    component_box_follow_view(box, &shown, first);
    EXPECT_EQ(shown, first);
    object_notify(first, ping, nullptr);
    EXPECT_EQ(heard_by_box(), (Heard{{first, ping}}));

    // The same variable still holds the first view, which is how the call knows what to let go
    // before it takes the second.
    component_box_follow_view(box, &shown, second);
    EXPECT_EQ(shown, second);
    object_notify(first, ping, nullptr);
    object_notify(second, ping, nullptr);
    EXPECT_EQ(heard_by_box(), (Heard{{first, ping}, {second, ping}})) << "the first view is no longer heard";

    // Views may report hiding after another has taken over, so forgetting must compare the view
    // with the one in shown and not simply clear it.
    component_box_forget_view(box, &shown, first);
    EXPECT_EQ(shown, second) << "a view not followed hides: the followed one stays";
    component_box_forget_view(box, &shown, second);
    EXPECT_EQ(shown, nullptr);
    // A cleared pointer alone would not prove that the box was detached; the unchanged count of 2
    // does.
    object_notify(second, ping, nullptr);
    EXPECT_EQ(heard_by_box().size(), 2u);
}

} // namespace
