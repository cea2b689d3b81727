// Long names unique within a hub holder, renames, orphans and the records
// that claim their places.
#include <algorithm>

#include "parameter_fixtures.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jpatchercontroller.h"

namespace paramtest {
namespace {

// A client of a record that keeps the names of its "rename" notices.
struct Listener {
    t_object ob;
    std::vector<std::string> *renames;
};

void listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (msg == gensym("rename"))
        x->renames->push_back(static_cast<t_symbol *>(data)->s_name);
}

t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("ptest_listener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class Naming : public ParameterTest {
protected:
    void TearDown() override
    {
        for (Listener *l : listeners) {
            delete l->renames;
            object_free(l);
        }
        listeners.clear();
        ParameterTest::TearDown();
    }
    std::vector<std::string> &listen(t_param_object *r)
    {
        auto *l = static_cast<Listener *>(object_alloc(listener_class()));
        l->renames = new std::vector<std::string>;
        object_attach_byptr(l, r);
        listeners.push_back(l);
        return *l->renames;
    }
    // The owner is freed; its record, orphaned, is left to whoever claims it.
    t_param_object *orphan_of(t_object *box)
    {
        t_param_object *r = object_parameter_lookup(box, 0);
        object_free(box);
        return r;
    }
    void forget(t_param_object *r) { records.erase(std::find(records.begin(), records.end(), &r->ob)); }

    std::vector<Listener *> listeners;
};

TEST_F(Naming, TakenNamesGetTheFirstFreeSuffix)
{
    t_param_object *a = record(owner());
    t_param_object *b = record(owner());
    t_param_object *c = record(owner());
    std::vector<std::string> &renamed = listen(c);
    for (t_param_object *r : {a, b, c}) {
        r->parameter_longname = gensym("level");
        param_object_loadfn(r);
    }
    EXPECT_STREQ(a->parameter_longname->s_name, "level");
    EXPECT_STREQ(b->parameter_longname->s_name, "level[1]");
    EXPECT_STREQ(c->parameter_longname->s_name, "level[2]");
    EXPECT_EQ(renamed, std::vector<std::string>{"level"});
    EXPECT_STREQ(c->parameter_shortname->s_name, "level[2]") << "the short name follows a new long name";
    t_hashtab *names = name_table(c->table_name);
    t_object *found = nullptr;
    ASSERT_EQ(hashtab_lookup(names, gensym("level[2]"), &found), KERNEL_ERR_NONE);
    EXPECT_EQ(found, &c->ob);
}

TEST_F(Naming, SettingThePresentNameRegistersItAgain)
{
    t_param_object *r = loaded(owner(), "gain");
    std::vector<std::string> &renamed = listen(r);
    set(r, "parameter_longname", "gain");
    EXPECT_STREQ(r->parameter_longname->s_name, "gain");
    EXPECT_TRUE(r->loaded);
    EXPECT_TRUE(renamed.empty());

    set(r, "parameter_longname", "volume");
    t_hashtab *names = name_table(r->table_name);
    t_object *found = nullptr;
    EXPECT_EQ(hashtab_lookup(names, gensym("volume"), &found), KERNEL_ERR_NONE);
    EXPECT_NE(hashtab_lookup(names, gensym("gain"), &found), KERNEL_ERR_NONE) << "the old name is given up";
}

TEST_F(Naming, AnOwnerWithoutNameIsNamedAfterItsBox)
{
    t_object *box = owner();
    jbox_set_varname(box, gensym("knob"));
    t_param_object *r = record(box);
    param_object_loadfn(r);
    EXPECT_STREQ(r->parameter_longname->s_name, "knob");
}

TEST_F(Naming, AnOrphanClaimedOutsideALoadPassesItsSettings)
{
    t_param_object *old = loaded(owner(), "gain");
    set(old, "parameter_mmax", "99.");
    old->parameter_index = 5;
    t_param_object *orphan = orphan_of(old->owner);
    EXPECT_EQ(orphan->parameter_bogus, BOGUS_ORPHAN);
    EXPECT_EQ(orphan->owner, nullptr);
    forget(orphan); // the claiming record frees it

    t_param_object *r = loaded(owner(), "gain");
    EXPECT_EQ(r->parameter_index, 5);
    EXPECT_EQ(r->parameter_mmax, 99.0);
    EXPECT_STREQ(r->parameter_longname->s_name, "gain");
}

TEST_F(Naming, DuringALoadOnlyThePlaceIsTaken)
{
    t_param_object *old = loaded(owner(), "gain");
    set(old, "parameter_mmax", "99.");
    old->parameter_index = 5;
    t_param_object *orphan = orphan_of(old->owner);
    forget(orphan);

    t_param_object *r = record(owner());
    r->parameter_longname = gensym("gain");
    eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, patcher);
    param_object_loadfn(r);
    eventcontext_end();
    EXPECT_STREQ(r->parameter_longname->s_name, "gain") << "no suffix: the orphan's name is free to take";
    EXPECT_EQ(r->parameter_index, -1);
    EXPECT_EQ(r->parameter_mmax, 127.0);
}

TEST_F(Naming, AReplacedOwnerLeavesAReplacedOrphan)
{
    t_object *controller = jpatcher_get_controller(patcher);
    ASSERT_NE(controller, nullptr);
    t_param_object *r = loaded(owner(), "gain");
    jpatchercontroller_begintransaction_localized(controller, gensym("replace"));
    t_param_object *orphan = orphan_of(r->owner);
    jpatchercontroller_canceltransaction(controller, 0);
    EXPECT_EQ(orphan->parameter_bogus, BOGUS_REPLACED);
    const char *const keys[] = {"Prototype"};
    EXPECT_EQ(param_object_bogusify_testtransactions(patcher, 1, keys), BOGUS_ORPHAN) << "no transaction runs";
}

TEST_F(Naming, ARecordWithoutHubIsNotRegistered)
{
    LogCapture log;
    t_object *sub = make_subpatcher(patcher, "inner");
    t_dictionary *stand_in = dictionary_new();
    object_obex_store(patcher, gensym("_parameter_hub"), reinterpret_cast<t_object *>(stand_in));
    t_param_object *r = record(owner(sub));
    r->parameter_longname = gensym("lost");
    param_object_loadfn(r);
    EXPECT_FALSE(r->loaded);
    EXPECT_TRUE(log.holds("missing phub in loadfn\n"));
}

} // namespace
} // namespace paramtest
