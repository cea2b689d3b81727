// What expressions do to tables and other outside objects: "store" writes
// and tells the table's clients, the table calls answer only for
// "tabledata" objects, "checksum" asks the object bound to
// "__sxformat__", and "random" stays in its range.
#include <set>

#include "expr_fixtures.h"
#include "vyl/internal/types.h"

namespace {

using namespace exprtest;

// Evaluates expr texts and table calls against objects bound to symbols, then compares what the
// outlets recorded, what the table holds and which errors were posted. The results helper makes a
// box, bangs it and returns what its first outlet heard. Two small classes act as outside objects:
// one collects notifications, the other answers a checksum message. Symbols outlive a test, so a
// test that sets s_thing itself clears it again before its object goes away.
struct Listener {
    t_object ob;
    std::vector<std::string> *notices;
};

void listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *)
{
    x->notices->push_back(msg->s_name);
}

t_class *listener_class()
{
    // The static local runs the lambda on the first call only, so the class is made and registered
    // once and later calls return the same pointer.
    static t_class *c = [] {
        t_class *made = class_new("exprtest_listener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class ExprTables : public ExprTest {
protected:
    std::vector<Recorder *> outlets;

    // EXPECT_NE records a failure without returning, so the loop and the return both test x again.
    // A refused text then gives an empty list instead of reading outlets that were never filled.
    std::vector<std::string> results(const std::string &text, int times = 1)
    {
        outlets.clear();
        t_object *x = box("expr", text, &outlets);
        EXPECT_NE(x, nullptr) << text;
        for (int i = 0; x && i < times; ++i)
            send(x, "bang");
        return x ? *outlets.at(0)->heard : std::vector<std::string>{};
    }
};

TEST_F(ExprTables, StoreWritesWrappedAndTellsTheClients)
{
    Table t("t", {10, 20, 30, 40});
    // A client can attach only to a registered object, so this comes before object_attach_byptr.
    ASSERT_EQ(object_register(gensym("exprtest"), gensym("exprtest_t"), t.object()), t.object());
    std::vector<std::string> notices;
    auto *client = keep(static_cast<Listener *>(object_alloc(listener_class())));
    client->notices = &notices;
    ASSERT_EQ(object_attach_byptr(client, t.object()), KERNEL_ERR_NONE);

    // Index 6 wraps in a table of four: 6 - 4 = 2, so the 30 becomes 7. The call's own value is
    // the number it wrote.
    EXPECT_EQ(results("store(\"t\", 6, 7)"), std::vector<std::string>{"int 7"});
    EXPECT_EQ(t.values(), (std::vector<t_atom_long>{10, 20, 7, 40}));
    // A negative index lands on element 0 instead of wrapping to 2. The 18 is 9 from store plus 9
    // from t[0], so the write comes before the read; the other order would give 19.
    EXPECT_EQ(results("store(\"t\", -2, 9) + t[0]"), std::vector<std::string>{"int 18"});
    EXPECT_EQ(t.values(), (std::vector<t_atom_long>{9, 20, 7, 40}));
    EXPECT_EQ(notices, (std::vector<std::string>{"modified", "modified"}));
    // The vector is declared after the table and is destroyed before it, so the client has to be
    // detached while its notices pointer is still good.
    object_detach_byptr(client, t.object());
    object_unregister(t.object());
}

TEST_F(ExprTables, ReadsFollowATableThatChanges)
{
    Table t("t", {1, 2, 3, 4});
    t_object *x = box("expr", "t[$i1] + size(\"t\")", &outlets);
    send(x, "int 3");
    t.assign({5, 6});
    send(x, "int 3");
    t.assign({});
    send(x, "int 3");
    // The sums are 4 + 4, then 6 + 2 because index 3 lands on element 1 of two, then 0 + 0 for the
    // empty table. The box is made once, so contents and size must be looked up at each
    // evaluation.
    EXPECT_EQ(*outlets.at(0)->heard, (std::vector<std::string>{"int 8", "int 8", "int 0"}));
}

TEST_F(ExprTables, OnlyTabledataObjectsAreTables)
{
    Recorder *impostor = keep(new_recorder());
    gensym("impostor")->s_thing = &impostor->ob;
    // Marker values that a failed table_get must leave alone. The pointer is only compared, never
    // followed, until a successful call has replaced it.
    t_atom_long **handle = reinterpret_cast<t_atom_long **>(0x1);
    t_atom_long size = 77;
    EXPECT_EQ(table_get(gensym("impostor"), &handle, &size), -1);
    EXPECT_EQ(table_get(gensym("nobody_at_all"), &handle, &size), -1);
    EXPECT_EQ(table_get(nullptr, &handle, &size), -1);
    EXPECT_EQ(handle, reinterpret_cast<t_atom_long **>(0x1));
    EXPECT_EQ(size, 77);
    EXPECT_EQ(table_dirty(gensym("impostor")), -1);
    gensym("impostor")->s_thing = nullptr;

    Table t("t", {3, 4});
    // A fatal assertion, because the handle is dereferenced below and would still be the marker
    // after a failure.
    ASSERT_EQ(table_get(gensym("t"), &handle, &size), 0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ((*handle)[1], 4);
    EXPECT_EQ(table_dirty(gensym("t")), 0);
    EXPECT_EQ(tabfromhandle(nullptr, 0), nullptr);
}

struct Format {
    t_object ob;
};

void format_checksum(Format *, long x, long y, long z, unsigned char *sum)
{
    *sum = static_cast<unsigned char>(x + y + z);
}

TEST_F(ExprTables, ChecksumAsksTheCurrentFormatObject)
{
    static t_class *c = [] {
        t_class *made = class_new("exprtest_format", nullptr, nullptr, sizeof(Format), nullptr, 0);
        class_addmethod(made, as_method(format_checksum), "checksum", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *format = keep(static_cast<Format *>(object_alloc(c)));
    gensym("__sxformat__")->s_thing = &format->ob;
    // The float is cut to 7, and 100 + 200 + 7 = 307, which keeps only its low byte in an unsigned
    // char: 307 - 256 = 51.
    EXPECT_EQ(results("checksum(100, 200, 7.9)"), std::vector<std::string>{"int 51"});
    gensym("__sxformat__")->s_thing = nullptr;
    EXPECT_TRUE(errors().empty());
}

TEST_F(ExprTables, RandomStaysInItsRange)
{
    std::set<std::string> seen;
    // The comparison below needs all ten values to turn up. With even draws, the chance that 2000
    // of them miss a value is negligible. The upper bound 10 must not appear.
    for (const std::string &r : results("random(0, 10)", 2000))
        seen.insert(r);
    std::set<std::string> all;
    for (int i = 0; i < 10; ++i)
        all.insert("int " + std::to_string(i));
    EXPECT_EQ(seen, all);

    // With the bounds in reverse order both ends are accepted, so this checks the range but not
    // which end is left out.
    for (const std::string &r : results("random(10, -10)", 500)) {
        // Skips the four characters of "int " to reach the number.
        long v = std::stol(r.substr(4));
        EXPECT_TRUE(v >= -10 && v <= 10) << r;
    }
    // The lower bound -3.7 is cut towards zero to -3 and the upper bound -1 is left out, so only
    // -3 and -2 remain.
    for (const std::string &r : results("random(-3.7, -1)", 200))
        EXPECT_TRUE(r == "int -3" || r == "int -2") << r;
}

} // namespace
