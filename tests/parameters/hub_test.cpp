// The parameter hub of a patcher tree: the records in hub order, the
// indexes of the automatable ones, orphans pruned by the next gather,
// the names written under "parameters" on save and handed back box path by
// box path when the objects are made again.
#include <algorithm>
#include <functional>
#include <string>

#include "dictionary_text.h"
#include "log_capture.h"
#include "param_hub.h"
#include "param_hub_internal.h"
#include "parameter_fixtures.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"

namespace paramtest {
namespace {

class Hub : public ParameterTest {
protected:
    // A loaded record of the name and order on a new owner box (or `box`).
    t_param_object *named(const char *longname, t_atom_long order = 0, t_object *box = nullptr)
    {
        // The name and order are set before the record is loaded, because loading files it in the
        // name table and in the hub's list under the values it has then.
        t_param_object *r = record(box ? box : owner());
        r->parameter_longname = gensym(longname);
        r->parameter_order = order;
        param_object_loadfn(r);
        return r;
    }
    // The 1 asks for a hub to be made when the patcher has none, so calling this is enough to
    // bring one into being.
    t_param_hub *hub(t_object *p = nullptr)
    {
        return as_hub(parameter_get_hub_for_patcher(p ? p : patcher, 1));
    }
    // Gives the long names of the current set, separated by spaces, or an empty string when there
    // is no set. It neither gathers nor swaps, so it also shows what the list looks like between
    // gathers.
    std::string order(t_object *p = nullptr)
    {
        std::string out;
        HubSet *set = hub(p)->state->current;
        for (t_param_object *r : set ? set->list : std::vector<t_param_object *>{})
            out += (out.empty() ? "" : " ") + std::string(r->parameter_longname->s_name);
        return out;
    }
    // The gather prepares a new set and the swap makes it the current one. The helpers here read
    // the current set, so a gather without its swap would leave them looking at the old list.
    void gather_and_swap(t_object *p = nullptr)
    {
        object_method(hub(p), gensym("gather"), 0);
        object_method(hub(p), gensym("swap"));
    }
    // Symbols are unique per text, so comparing the pointers from gensym compares the names. The
    // search covers the current set only: a name that is in the table but not in that set gives
    // null.
    t_param_object *find(t_object *p, const char *longname)
    {
        HubSet *set = hub(p)->state->current;
        for (t_param_object *r : set ? set->list : std::vector<t_param_object *>{})
            if (r->parameter_longname == gensym(longname))
                return r;
        return nullptr;
    }
    // Looks in the name table itself and not in the hub's list, so it can still see an orphan. A
    // patcher without a table answers false.
    bool in_table(const char *longname, t_object *p = nullptr)
    {
        t_object *found = nullptr;
        t_hashtab *names = name_table(param_object_patcher_to_hashtab_name(p ? p : patcher));
        return names && hashtab_lookup(names, gensym(longname), &found) == KERNEL_ERR_NONE;
    }
    // The owner goes; the orphan is the hub's to free or a claimant's.
    t_param_object *orphan_of(t_param_object *r)
    {
        // Freeing the box leaves the record behind as an orphan. It must also leave the fixture's
        // list, or it would be freed a second time at teardown. The record has to be in that list,
        // since erasing at the end iterator is undefined. The returned pointer holds only until a
        // gather or a claimant frees the record.
        object_free(owner_box(r->owner));
        records.erase(std::find(records.begin(), records.end(), &r->ob));
        return r;
    }
    // An empty string means the hub wrote no "parameters" entry at all, which differs from an
    // empty dictionary.
    std::string saved_parameters(t_object *p = nullptr)
    {
        t_dictionary *d = dictionary_new();
        object_method(hub(p), gensym("appendtodictionary"), d);
        t_object *parameters = nullptr;
        std::string out = dictionary_getdictionary(d, gensym("parameters"), &parameters) == KERNEL_ERR_NONE
                              ? compact_json(parameters)
                              : "";
        object_free(d);
        return out;
    }
    // The JSON is what stands inside "parameters", without that key. The dictionary is freed
    // straight after the call, so the hub may keep nothing that points into it.
    void restore(const char *json, t_object *p = nullptr)
    {
        t_dictionary *d = dictionary_fromjson(json);
        object_method(hub(p), gensym("restorefromdictionary"), d);
        object_free(d);
    }
};

TEST_F(Hub, RecordsStandInHubOrderAndOnlyTheAutomatableGetAnIndex)
{
    // Before the first gather the list follows insertion: b goes in front of a because both have
    // order 1, and c goes first with order 0. The gather below sorts equal orders by name instead,
    // which turns "c b a" into "c a b".
    named("a", 1);
    t_param_object *b = named("b", 1);
    named("c", 0);
    EXPECT_EQ(order(), "c b a") << "a record added later with the same order stands before those of that order";
    EXPECT_EQ(object_method(hub(), gensym("has_gathered")), nullptr);

    // Five records of order 2, each kept from an index for a reason of its own: two by type, one
    // by visibility, one by being switched off, and one by having lost its box.
    t_param_object *blob = named("blob", 2), *file = named("file", 2), *hidden = named("hidden", 2),
                   *off = named("off", 2), *gone = orphan_of(named("gone", 2));
    object_attr_setlong(&blob->ob, gensym("parameter_type"), TYPE_BLOB);
    object_attr_setlong(&file->ob, gensym("parameter_type"), TYPE_FILE);
    hidden->parameter_invisible = VIS_STORED_ONLY;
    off->parameter_bogus = BOGUS_OFF;
    EXPECT_EQ(gone->parameter_bogus, BOGUS_ORPHAN);
    gather_and_swap();

    EXPECT_EQ(order(), "c a b blob file hidden off") << "sorted, the orphan pruned";
    EXPECT_FALSE(in_table("gone")) << "the gather freed the orphan nobody claimed";
    EXPECT_EQ(object_method(hub(), gensym("has_gathered")), reinterpret_cast<void *>(1));
    // Seven records remain in the list, yet only a, b and c are counted. They stand first, so
    // their indexes 0 to 2 match their places.
    EXPECT_EQ(hub()->state->current->automatable_count, 3);
    const struct {
        const char *name;
        t_atom_long index;
    } cases[] = {{"c", 0}, {"a", 1}, {"b", 2}, {"blob", -1}, {"file", -1}, {"hidden", -1}, {"off", -1}};
    // The index is checked both on the record and through the hub's lookup by name, since a host
    // may come by either way.
    for (const auto &c : cases) {
        auto *r = as_record(object_parameter_get_param_object(b->owner, gensym(c.name)));
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->parameter_index, c.index) << c.name;
        EXPECT_EQ(param_hub_get_param_index(&hub()->ob, gensym(c.name)), c.index) << c.name;
    }
    t_object *found = nullptr;
    object_method(hub(), gensym("getnamedparameter"), gensym("b"), &found);
    EXPECT_EQ(found, &b->ob);
    object_method(hub(), gensym("getnamedparameter"), gensym("blob"), &found);
    EXPECT_EQ(found, nullptr) << "only the automatable are found by name";
    EXPECT_EQ(param_hub_get_param_index(&hub()->ob, gensym("gone")), -1);
}

TEST_F(Hub, AnOrphanClaimedBeforeTheNextGatherKeepsItsSlot)
{
    // This record takes slot 0, so gain lands in slot 1. The check that its slot is not 0 matters,
    // because a claimant whose slot was never filled in could otherwise match by accident.
    named("a");
    t_param_object *gain = named("gain", 1);
    gather_and_swap();
    ASSERT_EQ(gain->parameter_index, 1);
    const int32_t slot = gain->hub_slot;
    ASSERT_NE(slot, 0);
    orphan_of(gain); // freed by the record that claims its name
    // No gather runs between the claim and the checks: the new record takes over the index, the
    // slot and the entry in the current set at once. The old pointer is dead from here on.
    t_param_object *again = named("gain", 1);
    EXPECT_EQ(again->parameter_index, 1);
    EXPECT_EQ(again->hub_slot, slot) << "host values for it are scheduled in its own slot";
    EXPECT_EQ(hub()->state->current->automatable[1], again);
    gather_and_swap();
    EXPECT_EQ(order(), "a gain");
    EXPECT_EQ(again->parameter_index, 1);
}

TEST_F(Hub, FreeingASubpatcherLeavesOrphansThatTheNextGatherFrees)
{
    t_object *sub = make_subpatcher(patcher, "inner");
    t_param_object *kept = named("kept", 0, owner(sub)), *lost = named("lost", 0, owner(sub));
    named("top");
    gather_and_swap();
    // Both records leave the fixture's list before their boxes go, because from then on the hub or
    // a claimant frees them.
    records.erase(std::find(records.begin(), records.end(), &kept->ob));
    records.erase(std::find(records.begin(), records.end(), &lost->ob));
    // Freeing the box that holds the subpatcher takes the boxes inside it along, while their
    // records stay readable as orphans until the next claim or gather.
    object_free(jpatcher_get_box(sub));
    EXPECT_EQ(kept->parameter_bogus, BOGUS_ORPHAN);
    EXPECT_EQ(lost->parameter_bogus, BOGUS_ORPHAN);
    // The claimant sits in the top patcher and the orphan came from the subpatcher; both share the
    // holder's name table, so the name alone decides the claim.
    named("kept"); // claims the orphan's name
    gather_and_swap();
    EXPECT_EQ(order(), "kept top");
    EXPECT_TRUE(in_table("kept"));
    EXPECT_FALSE(in_table("lost"));
}

// The hub keeps its own copy of the holder's name table from the table's
// notices; after each change it holds exactly what a walk of the table
// finds, and a gather re-sorts what changed since the last one.
TEST_F(Hub, ItsCopyOfTheNameTableFollowsEveryChangeAndAGatherSortsWhatMoved)
{
    // Reads the table key by key and keeps the entries that are records. The list is sorted by
    // address because the table's order and the hub's need not agree, and only the contents are
    // compared.
    auto walked = [this] {
        std::vector<t_param_object *> out;
        t_hashtab *names = name_table(param_object_patcher_to_hashtab_name(patcher));
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        hashtab_getkeys(names, &count, &keys);
        for (t_atom_long k = 0; k < count; ++k) {
            t_object *found = nullptr;
            if (hashtab_lookup(names, keys[k], &found) == KERNEL_ERR_NONE && is_record(found))
                out.push_back(as_record(found));
        }
        // The key array was allocated for the caller, who frees it.
        sysmem_freeptr(keys);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto copied = [this] {
        std::vector<t_param_object *> out = param_hub_table_records(hub());
        std::sort(out.begin(), out.end());
        return out;
    };
    t_object *sub = make_subpatcher(patcher, "inner");
    t_param_object *a = named("a", 1), *b = named("b", 1), *gain = named("gain", 2);
    t_param_object *deep = named("deep", 0, owner(sub));
    named("doomed", 3);
    gather_and_swap();
    EXPECT_EQ(order(), "deep a b gain doomed");
    // The steps run in turn on one hub, so each expected order builds on the one before. After the
    // rename, z still has order 1 and follows b by name; after the new order, b has 9 and goes
    // behind doomed, which has 3.
    const struct {
        const char *step;
        std::function<void()> change;
        const char *after_gather;
    } steps[] = {
        {"a rename", [&] { set(a, "parameter_longname", "z"); }, "deep b z gain doomed"},
        {"a new order", [&] { set(b, "parameter_order", "9"); }, "deep z gain doomed b"},
        {"a record freed", [&] {
             // The record is freed itself while its box lives on, so it leaves the table at once
             // and never becomes an orphan.
             t_param_object *doomed = find(nullptr, "doomed");
             records.erase(std::find(records.begin(), records.end(), &doomed->ob));
             object_free(&doomed->ob);
         },
         "deep z gain b"},
        {"an orphan claimed", [&] {
             // The claimant frees the old record, so the captured pointer must not be used by a
             // later step.
             orphan_of(gain);
             named("gain", 2);
         },
         "deep z gain b"},
        {"a subpatcher's records orphaned and freed", [&] {
             // The records are orphaned first and the patcher is freed afterwards, with the orphan
             // still in the table when the two lists are compared.
             records.erase(std::find(records.begin(), records.end(), &deep->ob));
             object_method(hub(), gensym("bogusify"), sub);
             object_free(jpatcher_get_box(sub));
         },
         "z gain b"},
        {"a new record", [&] { named("new", 0); }, "new z gain b"},
    };
    for (const auto &step : steps) {
        // The first comparison shows that the table's notices alone keep the copy right. The
        // second covers the entries the gather itself removes when it frees orphans.
        step.change();
        EXPECT_EQ(copied(), walked()) << "after " << step.step;
        gather_and_swap();
        EXPECT_EQ(copied(), walked()) << "after " << step.step << " and a gather";
        EXPECT_EQ(order(), step.after_gather) << step.step;
    }
}

// A gather that frees an orphan and re-sorts at once: every record's slot
// is its place in the list, the touched arrays are as long as the list,
// and the set the swap left behind holds nothing.
TEST_F(Hub, AGatherThatFreesOrphansAndSortsGivesEachRecordItsPlaceAsItsSlot)
{
    // The record to be orphaned has order 0 and so holds slot 0. Its loss shifts each of the
    // others, and the new order 3 moves a from second to last.
    t_param_object *a = named("a", 1);
    named("b", 1);
    named("c", 2);
    t_param_object *gone = named("gone", 0);
    gather_and_swap();
    ASSERT_EQ(order(), "gone a b c");
    // Both changes come before a single gather, so the removal and the sort have to work on the
    // same list without leaving a stale slot.
    orphan_of(gone);
    set(a, "parameter_order", "3");
    gather_and_swap();
    EXPECT_EQ(order(), "b c a");
    EXPECT_FALSE(in_table("gone"));
    HubState *s = hub()->state;
    const std::vector<t_param_object *> &list = s->current->list;
    // The three remaining records are all automatable, so the index must equal the slot as well.
    for (size_t slot = 0; slot < list.size(); ++slot) {
        EXPECT_EQ(list[slot]->hub_slot, int32_t(slot)) << list[slot]->parameter_longname->s_name;
        EXPECT_EQ(list[slot]->parameter_index, t_atom_long(slot)) << list[slot]->parameter_longname->s_name;
    }
    // The touched array is indexed by slot, so it needs exactly one place per record of the new
    // list.
    EXPECT_EQ(s->touched_current->capacity, list.size());
    // The state holds two sets and swaps between them; the spare is the one that is not current. A
    // count of -1 marks it as holding no gathered result, which 0 would not tell apart from a set
    // without automatable records.
    const HubSet &spare = s->current == &s->sets[0] ? s->sets[1] : s->sets[0];
    EXPECT_TRUE(spare.list.empty() && spare.automatable.empty() && !spare.attached);
    EXPECT_EQ(spare.automatable_count, -1);
}

// A subpatcher made on its own got a hub; inside a holder, the holder's
// load takes that hub and its name tables away and keeps its own.
TEST_F(Hub, AtLoadTheHolderFreesTheHubsOfItsSubpatchers)
{
    t_object *sub = make_subpatcher(patcher, "inner");
    // The tables and the hub are made by hand, giving the subpatcher what it would have had as a
    // holder of its own.
    param_hub_make_tables(sub);
    auto *stray = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_hub"), sub));
    ASSERT_TRUE(stray);
    // The entry is stored without a reference flag, and the holder frees the hub below, so the
    // local pointer is not used after the notice.
    object_obex_store(sub, gensym("_parameter_hub"), stray);
    t_param_hub *top = hub();
    // The load notice is what starts the cleaning, so it is sent directly instead of loading a
    // document.
    object_notify(patcher, gensym("loadbang_start"), nullptr);
    t_object *found = nullptr;
    EXPECT_NE(object_obex_lookup(sub, gensym("_parameter_hub"), &found), KERNEL_ERR_NONE);
    EXPECT_FALSE(object_findregistered(gensym("\"parameter\""), param_object_patcher_to_hashtab_name(sub)))
        << "its name table went with it";
    EXPECT_EQ(hub(), top) << "the holder keeps its own";
    object_notify(sub, gensym("loadbang_start"), nullptr); // not a holder: nothing to clean
    EXPECT_EQ(hub(), top);
}

// The smallest object with a "learning" attribute, which is what the hub sets when mapping is
// switched on or off.
struct Learner {
    t_object ob;
    t_atom_long learning;
};

// The atoms may come in empty: atom_alloc provides the space and the caller takes it over.
t_kernel_err learner_get(Learner *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    atom_alloc(count, atoms, &alloc);
    atom_setlong(*atoms, x->learning);
    *count = 1;
    return KERNEL_ERR_NONE;
}

// Setting the attribute with no atoms switches learning off.
t_kernel_err learner_set(Learner *x, t_object *, long count, t_atom *atoms)
{
    x->learning = count ? atom_getlong(atoms) : 0;
    return KERNEL_ERR_NONE;
}

TEST_F(Hub, MappingLearnReachesEveryObjectOfTheTreeThatLearns)
{
    // The class is registered once per process, and its objects are made by name through
    // object_box.
    static t_class *learners = [] {
        t_class *c = class_new("ptest_learner", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                   return object_alloc(class_findbyname(gensym("box"), gensym("ptest_learner")));
                               }),
                               nullptr, sizeof(Learner), nullptr, ATOMTYPE_GIMME, 0);
        class_addattr(c, attribute_new("learning", gensym("long"), 0, as_method(learner_get), as_method(learner_set)));
        class_register(gensym("box"), c);
        return c;
    }();
    ASSERT_TRUE(learners);
    t_object *sub = make_subpatcher(patcher, "inner");
    // One learner stands in the holder and one in its subpatcher, so a walk that stopped at the
    // top level would leave the second at 0.
    auto *top = reinterpret_cast<Learner *>(object_box("ptest_learner"));
    auto *deep = reinterpret_cast<Learner *>(object_box("ptest_learner", sub));
    ASSERT_TRUE(top && deep);
    object_box("ptest_owner"); // learns nothing
    // The switch is passed as a pointer-sized argument, because object_method takes untyped
    // arguments.
    object_method(hub(), gensym("enablemapping"), reinterpret_cast<void *>(1));
    EXPECT_EQ(top->learning, 1);
    EXPECT_EQ(deep->learning, 1);
    object_method(hub(), gensym("enablemapping"), reinterpret_cast<void *>(0));
    EXPECT_EQ(top->learning, 0);
    EXPECT_EQ(deep->learning, 0);
}

TEST_F(Hub, APatcherAboutToGoMakesItsRecordsOrphansThatStayInTheTable)
{
    t_object *sub = make_subpatcher(patcher, "inner");
    // The box is kept in a variable because it outlives the first step: the record is orphaned
    // while its box still exists, and the box must no longer lead to it.
    t_object *box = owner(sub);
    t_param_object *deep = named("deep", 0, box);
    t_param_object *top = named("top");
    object_method(hub(), gensym("bogusify"), sub);
    EXPECT_EQ(deep->parameter_bogus, BOGUS_ORPHAN);
    EXPECT_EQ(top->parameter_bogus, BOGUS_ACTIVE) << "only that patcher's records";
    t_object *found = nullptr;
    EXPECT_NE(object_obex_lookup(box, gensym("_parameter"), &found), KERNEL_ERR_NONE) << "its box lets go of it";
    EXPECT_TRUE(in_table("deep"));
    // The record now belongs to the hub, so the fixture lets go of it before the subpatcher is
    // freed.
    records.erase(std::find(records.begin(), records.end(), &deep->ob));
    object_free(jpatcher_get_box(sub));
    gather_and_swap();
    EXPECT_FALSE(in_table("deep")) << "the next gather frees it";
    EXPECT_EQ(order(), "top");
}

// A record keeps its hub once it has looked it up: the hub clears that
// when it goes (the records stay for their boxes), and forgets a record
// that went first, whichever goes first.
TEST_F(Hub, ARecordsCachedHubIsClearedWhenTheHubGoesAndForgottenWhenTheRecordGoes)
{
    // Three records for the three ways to part from a hub: one outlives it, one is freed directly,
    // and one loses its box and becomes an orphan.
    t_param_object *kept = named("kept"), *early = named("early"), *orphaned = named("orphaned");
    gather_and_swap();
    t_param_hub *first = hub();
    // The first lookup is what stores the hub in a record and enters the record among the hub's
    // cachers, hence the count of 3 below.
    for (t_param_object *r : {kept, early, orphaned})
        ASSERT_EQ(param_object_get_hub(r), &first->ob);
    EXPECT_EQ(first->state->cachers.size(), 3u);

    records.erase(std::find(records.begin(), records.end(), &early->ob));
    object_free(&early->ob);
    // The pointer serves only as a key here; the record behind it is already freed.
    EXPECT_EQ(first->state->cachers.count(early), 0u) << "a freed record is forgotten";
    orphan_of(orphaned);
    EXPECT_EQ(first->state->cachers.count(orphaned), 0u) << "an orphan looks its hub up again once claimed";
    EXPECT_EQ(orphaned->hub_known, 0);

    // The patcher's entry is removed before the hub is freed, so that no later lookup can find the
    // freed hub.
    object_obex_chuck(patcher, gensym("_parameter_hub"));
    object_free(&first->ob); // under ASan: no cache cleared in a freed record
    EXPECT_EQ(kept->hub_known, 0) << "the record outlives its hub";
    // This lookup finds a hub but makes none, unlike the fixture's own helper, so it gives null
    // until that helper has made the second hub.
    EXPECT_EQ(param_object_get_hub(kept), nullptr);
    double value = 0.5, distance = 0.0;
    // Setting a value normally goes through the cached hub, so this call would use freed memory if
    // the cache had not been cleared.
    object_parameter_value_set(kept->owner, 1, &distance, &value, 1); // reaches no freed hub

    t_param_hub *second = hub();
    EXPECT_EQ(param_object_get_hub(kept), &second->ob) << "a new hub is found and cached";
    EXPECT_EQ(second->state->cachers.count(kept), 1u);
}

TEST_F(Hub, SavingWritesEachParameterUnderItsBoxPathInByteOrder)
{
    EXPECT_EQ(saved_parameters(), "") << "no parameters, no \"parameters\"";
    std::vector<t_object *> boxes;
    // The boxes get the ids obj-1 to obj-10 in turn. Ten are needed because obj-10 sorts before
    // obj-2 by bytes but after it by number.
    for (int k = 0; k < 10; ++k)
        boxes.push_back(owner());
    t_param_object *two = named("two", 3, boxes[1]), *ten = named("ten", 0, boxes[9]);
    // The scripting name must not find its way into the saved keys, which stay obj-2 and obj-10.
    jbox_set_varname(boxes[1], gensym("ignored"));
    // The keys are given with units first and come out with mmax first, so the overrides are
    // sorted as well. The record keeps the dictionary.
    two->overrides = dictionary_fromjson(R"({"parameter_units":"Hz","parameter_mmax":9})");
    gather_and_swap();
    // The mark is set after the gather, so it can only be the save that clears it.
    ten->parameter_dirty = 1;
    EXPECT_EQ(saved_parameters(), std::string(R"({"obj-10":["ten","ten",0],"obj-2":["two","two",3],)") +
                                      R"("parameter_overrides":{"obj-2":{"parameter_mmax":9,"parameter_units":"Hz"}},)" +
                                      R"("inherited_shortname":1})");
    EXPECT_EQ(ten->parameter_dirty, 0) << "saving clears the dirty mark";
}

TEST_F(Hub, SavedNamesAreHandedOutOncePerBoxPath)
{
    // The saved entry is the long name, the short name and the order. With "inherited_shortname"
    // set, a short name is taken to follow the long one, so "gain" replaces the saved "g"; without
    // that mark, "g" is used as it stands.
    struct Case {
        const char *parameters;
        const char *shortname; // of the record that claims obj-1
    } cases[] = {
        {R"({"obj-1":["gain","g",4],"inherited_shortname":1})", "gain"},
        {R"({"obj-1":["gain","g",4]})", "g"},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh patcher, so that its first box is obj-1 again and matches the
        // saved path.
        t_object *p = new_patcher();
        extra.push_back(p);
        restore(c.parameters, p);
        // The names are restored before the record exists. It is then made with an empty name on
        // that box and takes the saved names and order while loading.
        t_param_object *r = named("", 0, owner(p));
        EXPECT_STREQ(r->parameter_longname->s_name, "gain") << c.parameters;
        EXPECT_STREQ(r->parameter_shortname->s_name, c.shortname) << c.parameters;
        EXPECT_EQ(r->parameter_order, 4) << c.parameters;
        // A null answer shows the entry was used up, so a second record on the same path would not
        // get the same names.
        EXPECT_EQ(object_method(hub(p), gensym("getcachedvalsforboxpath"), gensym("obj-1"), nullptr), nullptr)
            << "claimed once: " << c.parameters;
    }
}

TEST_F(Hub, ReadEntriesThatNameNoParameterAreLeftOutOrTakenAsText)
{
    LogCapture log;
    // Two entries have the wrong shape: obj-1 holds a dictionary where an array belongs, and the
    // override for obj-2 is a number where a dictionary belongs. The number 5 as a short name is
    // odd but kept.
    restore(R"({"obj-1":{"a":1},"obj-2":["two",5,1],)"
            R"("parameter_overrides":{"obj-2":3,"obj-3":{"parameter_units":"s"}}})");
    EXPECT_TRUE(log.holds("parameters: the entry for obj-1 names no parameter: left out"));
    // The save runs before a record has claimed anything, so the entries must go back as they were
    // read, with the 5 still a number.
    EXPECT_EQ(saved_parameters(),
              R"({"obj-2":["two",5,1],"parameter_overrides":{"obj-3":{"parameter_units":"s"}},"inherited_shortname":1})")
        << "what no record claimed goes back, without what was left out";
    // This box takes the id obj-1, so that the next one becomes obj-2 and matches the saved entry.
    owner();
    t_param_object *two = named("", 0, owner());
    EXPECT_STREQ(two->parameter_shortname->s_name, "5") << "a short name that is no symbol is taken as text";
}

TEST_F(Hub, AParameterInASubpatcherComesBackWithItsNamesOrderAndOverrides)
{
    t_object *sub = make_subpatcher(patcher, "inner");
    t_object *x = paramvalue(nullptr, sub);
    ASSERT_NE(x, nullptr);
    enable(x);
    // The settings go through the object's "valueof" attribute object, the way a user edits them,
    // and not straight into the record.
    t_object *settings = valueof(x);
    object_attr_setsym(settings, gensym("parameter_longname"), gensym("cutoff"));
    object_attr_setsym(settings, gensym("parameter_shortname"), gensym("cut"));
    object_attr_setlong(settings, gensym("parameter_order"), 7);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    // The record takes the dictionary over, so the test does not free it.
    r->overrides = dictionary_fromjson(R"({"parameter_units":"Hz"})");
    // The saved patcher is wrapped in a "patcher" key, the form a document has when it is read.
    std::string json = "{\"patcher\":" + compact_json(reinterpret_cast<t_object *>(save_patcher(patcher))) + "}";

    t_object *again = read_patcher(json);
    ASSERT_NE(again, nullptr);
    extra.push_back(again);
    // The document was only read, without a load bang, so the new hub has to gather and swap
    // before its list can be searched.
    gather_and_swap(again);
    t_param_object *back = find(again, "cutoff");
    ASSERT_NE(back, nullptr) << json;
    EXPECT_EQ(back->parameter_order, 7);
    EXPECT_STREQ(back->parameter_shortname->s_name, "cut") << "the box keeps its own short name";
    ASSERT_NE(back->overrides, nullptr);
    EXPECT_EQ(compact_json(reinterpret_cast<t_object *>(back->overrides)), R"({"parameter_units":"Hz"})");
}

} // namespace
} // namespace paramtest

namespace paramtest {
namespace {

// Two saved "paramvalue" boxes, each sending what it is set to into a box
// that records it: one with an initial value of 25 switched on, one without.
const char *const k_initial_document =
    R"({"patcher":{"boxes":[)"
    R"({"box":{"vylclass":"newobj","text":"paramvalue","id":"obj-1","patching_rect":[10,10,80,20],)"
    R"("saved_object_attributes":{"max":100,"parameter_enable":1},)"
    R"("saved_attribute_attributes":{"valueof":{"parameter_longname":"first","parameter_mmax":100,)"
    R"("parameter_initial_enable":1,"parameter_initial":[25],"parameter_vylval":40}}}},)"
    R"({"box":{"vylclass":"newobj","text":"paramvalue","id":"obj-2","patching_rect":[10,50,80,20],)"
    R"("saved_object_attributes":{"max":100,"parameter_enable":1},)"
    R"("saved_attribute_attributes":{"valueof":{"parameter_longname":"second","parameter_mmax":100,)"
    R"("parameter_vylval":40}}}},)"
    R"({"box":{"vylclass":"hubheard","id":"obj-3","patching_rect":[10,90,40,20]}},)"
    R"({"box":{"vylclass":"hubheard","id":"obj-4","patching_rect":[60,90,40,20]}}],)"
    R"("lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-3",0]}},)"
    R"({"patchline":{"source":["obj-2",0],"destination":["obj-4",0]}}]}})";

// A suite of its own that borrows the helpers for gathering and finding records.
class HubLoad : public Hub {};

TEST_F(HubLoad, AfterALoadOnlyAnEnabledInitialValueIsSetOnceAndBackToDefaultSetsItAgain)
{
    // The receiving box turns each float into a whole number and passes it to the shared recorder,
    // so an initial value of 25. is noted as 25.
    static t_class *heard_class = [] {
        t_class *c = patchertest::box_class("hubheard");
        class_addmethod(c, as_method(+[](patchertest::TestBox *x, double f) { patchertest::testbox_int(x, t_atom_long(f)); }),
                        "float", ATOMTYPE_FLOAT, 0);
        return c;
    }();
    (void)heard_class;
    paramvalue_on_search_path();
    // Complete searching is switched on just for the read, so that the boxes are found by name,
    // and switched off again before anything can fail.
    locatefile_setcompletesearching(1);
    t_object *p = read_patcher(k_initial_document);
    locatefile_setcompletesearching(0);
    ASSERT_NE(p, nullptr);
    extra.push_back(p);
    // Lists the arrivals in order as "id=value ". The value is read from the box when the text is
    // built, so it is the last one that box received.
    auto heard = [] {
        std::string out;
        for (patchertest::TestBox *box : patchertest::arrivals())
            out += jbox_get_id(&box->box.b_ob)->s_name + std::string("=") + std::to_string(box->received) + " ";
        return out;
    };
    // The parameter stage of the load bang, inside the load as the loader runs it.
    auto load_bang = [p] {
        // The event context tells the objects that a document is loading, and it must be closed
        // after each bang or it would cover the rest of the test.
        eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_LOADBANG, 0, p);
        jpatcher_loadbang_parameter(p);
        eventcontext_end();
    };
    // Reading the document may already have sent something; only what the load bang sends should
    // count.
    patchertest::arrivals().clear();
    load_bang();
    EXPECT_EQ(heard(), "obj-3=25 ") << "the second keeps its saved value";
    EXPECT_EQ(object_method(hub(p), gensym("has_gathered")), reinterpret_cast<void *>(1));
    // The arrivals are not cleared in between, so an unchanged text means the second bang sent
    // nothing more.
    load_bang();
    EXPECT_EQ(heard(), "obj-3=25 ") << "a gathered hub is set up once";
    t_param_object *second = find(p, "second");
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->parameter_sornval, 40.0);

    // The first value moves to 60 and the arrivals are cleared, so the 25 heard next must come
    // from going back to the default. The second object has no initial value switched on, so obj-4
    // stays silent.
    object_method(find(p, "first")->owner, gensym("float"), 60.0);
    patchertest::arrivals().clear();
    object_method(hub(p), gensym("backtodefault"));
    EXPECT_EQ(heard(), "obj-3=25 ");
}

} // namespace
} // namespace paramtest
