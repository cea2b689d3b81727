// Class commands: the handler and enabler tables, the method the command
// adds under its name, and the answers when a command or its enabler is
// missing.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "method_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/types.h"

using namespace fixtures;

namespace {

// Registers commands on a class and checks how they are found, enabled, run and reached as
// ordinary methods. One class_addcommand call can supply a handler, an enabler and a message
// function; lookups by command name then return the handler or enabler, and the dispatch calls run
// them on the object. The handler and enabler log each call through record(), so tests can check
// the order, the command symbol and the arguments passed on.
void *handler(t_object *x, t_symbol *cmd, void *a1, void *a2, void *a3)
{
    record(cmd->s_name, x, {}, {a1, a2, a3});
    return ANSWER;
}

// The tests compare only the address of this function with the method stored on the class; none of
// them sends the message.
void *message_function(t_object *x, t_symbol *s, long ac, t_atom *av)
{
    record("message", x, std::vector<t_atom>(av, av + ac));
    return nullptr;
}

long enabler(t_object *x, t_symbol *cmd)
{
    record("enabler", x, {sym_atom(cmd->s_name)});
    // A value other than 0 or 1, so a test can tell that the enabler's own answer is passed
    // through and not reduced to a yes or no.
    return 7;
}

class AttrCommands : public DispatchTest {
protected:
    t_class *cls = nullptr;
    probe *x = nullptr;

    void SetUp() override
    {
        DispatchTest::SetUp();
        cls = make_class("attrcommand", {});
        x = make_probe(cls);
    }
    void TearDown() override { object_free(x); }
    t_object *ob() { return &x->ob; }
};

TEST_F(AttrCommands, HandlerAndEnablerAreFoundAndCalledWithTheCommand)
{
    ASSERT_EQ(KERNEL_ERR_NONE, class_addcommand(cls, as_method(&handler), as_method(&enabler), nullptr, "cut"));
    method fn = nullptr;
    EXPECT_EQ(KERNEL_ERR_NONE, object_getcommand(ob(), gensym("cut"), &fn));
    EXPECT_EQ(as_method(&handler), fn);
    EXPECT_EQ(KERNEL_ERR_NONE, object_getenabler(ob(), gensym("cut"), &fn));
    EXPECT_EQ(as_method(&enabler), fn);

    EXPECT_EQ(7, object_commandenabled(ob(), gensym("cut")));
    // Plain marks that are compared but never dereferenced; three different values would reveal
    // swapped or lost arguments.
    void *words[3] = {reinterpret_cast<void *>(1), reinterpret_cast<void *>(2), reinterpret_cast<void *>(3)};
    EXPECT_EQ(ANSWER, object_handlecommand(ob(), gensym("cut"), words[0], words[1], words[2]));
    // Two records for two calls: handling a command runs the handler without asking the enabler
    // first, so that check is left to the caller.
    ASSERT_EQ(2u, calls().size());
    EXPECT_EQ("enabler", calls()[0].what);
    EXPECT_EQ(gensym("cut"), atom_getsym(&calls()[0].atoms[0]));
    EXPECT_EQ("cut", calls()[1].what);
    EXPECT_EQ(std::vector<void *>(words, words + 3), calls()[1].words);
}

TEST_F(AttrCommands, MissingTablesCommandsAndEnablers)
{
    // These lookups have to come before the first class_addcommand, while the class still has no
    // command table. Later failures come from a table that exists but lacks the name.
    method fn = nullptr;
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_getcommand(ob(), gensym("cut"), &fn)) << "no table yet";
    EXPECT_EQ(0, object_commandenabled(ob(), gensym("cut")));
    EXPECT_EQ(nullptr, object_handlecommand(ob(), gensym("cut"), nullptr, nullptr, nullptr));

    class_addcommand(cls, as_method(&handler), nullptr, nullptr, "paste");
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_getcommand(ob(), gensym("cut"), &fn)) << "absent name";
    // The command itself is registered here, yet its enabler lookup fails, and asking whether it
    // is enabled answers 0. A command without an enabler therefore counts as disabled.
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_getenabler(ob(), gensym("paste"), &fn));
    EXPECT_EQ(0, object_commandenabled(ob(), gensym("paste"))) << "a command without enabler";
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_getcommand(nullptr, gensym("paste"), &fn));
    EXPECT_TRUE(calls().empty());
}

TEST_F(AttrCommands, TheCommandIsAMethodOfTheClass)
{
    class_addcommand(cls, as_method(&handler), nullptr, as_method(&message_function), "copy");
    class_addcommand(cls, as_method(&handler), nullptr, nullptr, "undo");
    // Both commands are looked up as messages after registration: "copy" came with a message
    // function and "undo" without one, which covers both choices of method.
    t_messlist *copy = class_mess(cls, gensym("copy"));
    t_messlist *undo = class_mess(cls, gensym("undo"));
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, undo);
    EXPECT_EQ(as_method(&message_function), copy->m_fun) << "the message function when given";
    EXPECT_EQ(as_method(&handler), undo->m_fun) << "else the handler";
    EXPECT_EQ(ATOMTYPE_GIMMEBACK, copy->m_type[0]);
}

TEST_F(AttrCommands, FreeingTheClassLeavesTheStoredFunctionsAlone)
{
    // Only classes that were never registered are freed.
    t_class *own = class_new("attrcommandfree", as_method(&fixtures::probe_new), nullptr,
                             sizeof(fixtures::probe), nullptr, 0);
    class_addcommand(own, as_method(&handler), as_method(&enabler), nullptr, "select");
    // Both tables hang on the class under these keys, and the single call above fills both because
    // it passes a handler and an enabler.
    for (const char *key : {"commandtab", "enablertab"}) {
        auto *table = reinterpret_cast<t_hashtab *>(class_extra_lookup(own, gensym(key)));
        ASSERT_NE(nullptr, table) << key;
        EXPECT_EQ(2, hashtab_getflags(table)) << key << " keeps plain values";
    }
    // Freeing the class also disposes of its tables. Their values are code addresses, not objects,
    // so an attempt to free them would be an error; the empty post log shows that none was
    // reported.
    class_free(own);
    EXPECT_TRUE(posted().empty()) << "the tables hold functions, which must never be freed as objects";
}

TEST_F(AttrCommands, BadArgumentsAreRefused)
{
    // A class, a handler and a name are each required, and every line leaves out one of them. The
    // enabler and the message function may be null, as the tests above rely on.
    EXPECT_NE(KERNEL_ERR_NONE, class_addcommand(nullptr, as_method(&handler), nullptr, nullptr, "x"));
    EXPECT_NE(KERNEL_ERR_NONE, class_addcommand(cls, nullptr, nullptr, nullptr, "x"));
    EXPECT_NE(KERNEL_ERR_NONE, class_addcommand(cls, as_method(&handler), nullptr, nullptr, nullptr));
}

} // namespace
