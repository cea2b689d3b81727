// The remote-control objects of a device, which the host knows by slot:
// ordered by the slot each had last, told their slots, saved and given
// back by box path.
#include <string>

#include "host_stand_ins.h"
#include "parameter_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"

namespace paramtest {
namespace {

using hoststandin::hub_call;

// A stand-in remote: it keeps the slot it was told as its "lastindex".
struct Remote {
    t_object ob;
    // A value of -1 means the remote never had a slot, so the hub places it after those that had
    // one.
    t_atom_long lastindex;
    long relinks;
};

// The class is made on the first call and kept in a function-local static, so later calls return
// it without registering it twice.
t_class *remote_class()
{
    static t_class *c = [] {
        t_class *made = class_new("sorn.remote~", as_method(+[](t_symbol *, long argc, t_atom *argv) -> void * {
                                      auto *x = static_cast<Remote *>(object_alloc(
                                          class_findbyname(gensym("box"), gensym("sorn.remote~"))));
                                      if (x)
                                          x->lastindex = argc ? atom_getlong(argv) : -1;
                                      return x;
                                  }),
                                  nullptr, sizeof(Remote), nullptr, ATOMTYPE_GIMME, 0);
        // The hub tells a remote its slot through this method; a call without arguments puts the
        // remote back to -1.
        class_addmethod(made, as_method(+[](Remote *x, t_symbol *, long argc, t_atom *argv) {
                            x->lastindex = argc ? atom_getlong(argv) : -1;
                        }),
                        "index", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(+[](Remote *x) { ++x->relinks; }), "relink", ATOMTYPE_CANT, 0);
        // The attribute has a getter and no setter: the last slot is read here, while a new one
        // arrives by the "index" method.
        class_addattr(made, attribute_new("lastindex", gensym("long"), 0,
                                          as_method(+[](Remote *x, t_object *, long *n, t_atom **a) {
                                              char alloc = 0;
                                              atom_alloc(n, a, &alloc);
                                              atom_setlong(*a, x->lastindex);
                                              *n = 1;
                                              return KERNEL_ERR_NONE;
                                          }),
                                          nullptr));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class HubRemotes : public ParameterTest {
protected:
    // The fixture owns the table. OBJ_FLAG_REF on the table keeps it from freeing the remotes it
    // lists, and the same flag on the patcher's entry keeps the patcher from freeing the table.
    void SetUp() override
    {
        ParameterTest::SetUp();
        remote_class();
        table = hashtab_new(0);
        hashtab_flags(table, OBJ_FLAG_REF);
        object_obex_storeflags(patcher, gensym("_remote_hash"), &table->ob, OBJ_FLAG_REF);
    }
    void TearDown() override
    {
        // The entry leaves the patcher before the base teardown, and the table is freed last
        // because nothing else owns it.
        object_obex_chuck(patcher, gensym("_remote_hash"));
        ParameterTest::TearDown();
        object_free(table);
    }
    t_object *hub() { return parameter_get_hub_for_patcher(patcher, 1); }
    // The slot travels as the box's creation argument: a lastindex of 2 makes the text
    // "sorn.remote~ 2", which the constructor reads back. Filing the remote in the table is what
    // lets the hub find it.
    Remote *remote(const char *name, t_atom_long lastindex)
    {
        auto *x = reinterpret_cast<Remote *>(object_box("sorn.remote~ " + std::to_string(lastindex)));
        hashtab_store(table, gensym(name), &x->ob);
        return x;
    }
    std::string path_of(Remote *x)
    {
        t_object *box = nullptr;
        object_obex_lookup(&x->ob, gensym("#B"), &box);
        return jbox_get_boxpath(box)->s_name;
    }
    // No slot is ever -7, so a call that leaves the result unwritten cannot pass for a real
    // answer.
    t_atom_long index_of(Remote *x)
    {
        t_atom_long index = -7;
        hub_call<t_atom_long>(hub(), "getremoteindex", gensym(path_of(x).c_str()), &index);
        return index;
    }
    t_hashtab *table = nullptr;
};

TEST_F(HubRemotes, RemotesTakeTheSlotsTheyHadLastAndComeBackByBoxPath)
{
    // The last slots are 2, -1 and 0. Sorted they give c, a, b, and the slots are then numbered
    // without gaps, so a moves from 2 to 1.
    Remote *a = remote("a", 2), *b = remote("b", -1), *c = remote("c", 0);
    t_atom_long count = 0;
    hub_call<t_atom_long>(hub(), "getremotecount", &count);
    EXPECT_EQ(count, 3) << "a hub never gathered gathers first";
    EXPECT_EQ(index_of(c), 0);
    EXPECT_EQ(index_of(a), 1);
    EXPECT_EQ(index_of(b), 2) << "a remote without a last slot goes after the others";
    EXPECT_EQ(b->lastindex, 2) << "each is told its slot";

    t_dictionary *saved = dictionary_new();
    EXPECT_EQ(hub_call<t_atom_long>(hub(), "saveremotestodictionary", saved), 0);
    t_atom_long slot = -1;
    dictionary_getlong(saved, gensym(path_of(a).c_str()), &slot);
    EXPECT_EQ(slot, 1);
    object_free(saved);

    // The JSON maps each box path to a slot. The slots before it are c 0, a 1, b 2, so all three
    // remotes have to move for the checks below to hold.
    std::string json = "{\"" + path_of(b) + "\":0,\"" + path_of(c) + "\":1,\"" + path_of(a) + "\":2}";
    EXPECT_EQ(hub_call<t_atom_long>(hub(), "restoreremotesfromjson", json.c_str()), 0);
    EXPECT_EQ(index_of(b), 0);
    EXPECT_EQ(index_of(c), 1);
    EXPECT_EQ(index_of(a), 2);
    EXPECT_EQ(hub_call<t_atom_long>(hub(), "restoreremotesfromjson", "[1, 2]"), -1) << "no dictionary";
}

TEST_F(HubRemotes, AFreedRemoteLeavesItsSlotEmptyAndTheOthersAreRelinked)
{
    Remote *a = remote("a", 0), *b = remote("b", 1);
    object_method(hub(), gensym("gather"), 0);
    object_method(hub(), gensym("swap"));
    // The table only refers to the remote, so its entry must go by hand before the box is freed;
    // otherwise the table would keep a pointer to a freed object.
    hashtab_chuckkey(table, gensym("a"));
    object_free(owner_box(&a->ob));
    EXPECT_EQ(index_of(b), 1) << "the others keep their slots until the next gather";
    // No gather has run since the remote was freed, so this call has to step over the empty slot 0
    // and still reach the remote in slot 1.
    hub_call<void>(hub(), "resendremotes");
    EXPECT_EQ(b->relinks, 1);
    char *text = nullptr;
    hub_call<t_atom_long>(hub(), "saveremotestojson", &text);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text).find(path_of(b)) != std::string::npos, true);
    // The hub allocates the text and the caller frees it.
    sysmem_freeptr(text);
}

} // namespace
} // namespace paramtest
