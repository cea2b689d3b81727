// The type a cord carries: its outlet's own type, or through a subpatcher
// box's outlet the type of the outlets that feed it, looked at once each
// when the feeders form a ring.
#include "patcher_fixtures.h"

#include <algorithm>

#include "vyl/internal/inlet.h"
#include "vyl/internal/outlet.h"

namespace {

using namespace patchertest;

struct Plain {
    t_object ob;
};

t_class *plain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testtyped", nullptr, nullptr, sizeof(Plain), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *plain()
{
    return static_cast<t_object *>(object_alloc(plain_class()));
}

class PatcherLineType : public PatcherTest {};

TEST_F(PatcherLineType, AChainedOutletCarriesTheTypeOfTheOutletsFeedingIt)
{
    t_object *source = plain(), *holder = plain(), *other = plain();
    outlet_append(source, nullptr, gensym("list"));
    t_outlet *typed = outlet_append(source, nullptr, gensym("signal"));
    t_outlet *untyped = outlet_append(other, nullptr, nullptr);
    t_outlet *shown = outlet_append(holder, nullptr, nullptr);
    auto *feed = static_cast<t_inlet *>(inlet_append(holder, reinterpret_cast<t_object *>(shown), nullptr, nullptr));
    inlet_chain(feed);
    outlet_add(untyped, reinterpret_cast<t_object *>(feed));
    outlet_add(typed, reinterpret_cast<t_object *>(feed));

    t_object *owner = nullptr;
    long ordinal = -1;
    EXPECT_EQ(outlet_gets2(typed, &owner, &ordinal), gensym("signal"));
    EXPECT_EQ(owner, source);
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(outlet_gets2(shown, &owner, &ordinal), gensym("signal")) << "the first feeder with a type";
    EXPECT_EQ(owner, source);

    std::vector<t_symbol *> types;
    t_symbol *type = nullptr;
    for (long n = 0; outlet_gets2_nth(shown, n, &owner, &type, &ordinal, 0); ++n)
        types.push_back(type);
    ASSERT_EQ(types.size(), 2u) << "one report per feeding outlet";
    EXPECT_NE(std::find(types.begin(), types.end(), gensym("signal")), types.end());
    EXPECT_EQ(outlet_gets2_nth(typed, 1, &owner, &type, &ordinal, 0), 0) << "no chain: n 0 only";

    outlet_rm(untyped, reinterpret_cast<t_object *>(feed));
    outlet_rm(typed, reinterpret_cast<t_object *>(feed));
    for (t_object *o : {source, holder, other})
        object_free(o);
}

TEST_F(PatcherLineType, ALineTellsTheTypeOfItsOutlet)
{
    box_class("tbox", {0, 2, 2});
    t_object *a = make_text("@vylclass tbox"), *b = make_text("@vylclass tbox");
    ASSERT_EQ(jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0), 0);
    t_object *line = jpatcher_get_firstline(patcher);
    EXPECT_EQ(jpatchline_gettype(line), nullptr) << "an untyped outlet";
    EXPECT_EQ(jpatchline_istype(line, gensym("signal")), 0);
    EXPECT_EQ(jpatchline_gettype(nullptr), nullptr);
}

} // namespace
