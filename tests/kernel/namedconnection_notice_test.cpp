// Named connections: clients that come before or after their server, the
// notices they receive, refusals, leaving and rejoining the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/internal/namedconnection.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

// A client keeps its own link; the next function knows where.
struct Client {
    t_object ob;
    // Next client in the connection's list. The connection reads and changes it through the
    // address that client_next hands out.
    Client *link;
    // Only the pointer is kept, so the text must outlive the client; the tests pass string
    // literals.
    const char *name;
};

// One received notice. The texts are copied, while server and arg are plain pointers kept for
// comparison.
struct Notice {
    std::string who;
    std::string what;
    void *server;
    void *arg;
};

// Shared by all tests in the process, which is why SetUp empties it.
std::vector<Notice> &notices()
{
    static std::vector<Notice> n;
    return n;
}

// Returns the next client and also stores the address of the link field in *link. With both, the
// connection can walk the list and relink it without knowing how a Client is laid out.
void *client_next(void *client, void ***link)
{
    auto *c = static_cast<Client *>(client);
    *link = reinterpret_cast<void **>(&c->link);
    return c->link;
}

void record(Client *x, const char *what, t_object *server, void *arg)
{
    notices().push_back({x->name, what, server, arg});
}

void client_newserver(Client *x, t_object *server, void *arg)
{
    record(x, "newserver", server, arg);
}

void client_freeserver(Client *x, t_object *server, void *arg)
{
    record(x, "freeserver", server, arg);
}

void client_hello(Client *x, t_object *server, void *arg)
{
    record(x, "hello", server, arg);
}

// Every class gets the two server notices, but "hello" only on request, so that a client without
// that method can be tested. Registering in "nobox" is what lets server_class find the class again
// by name.
t_class *make_class(const char *name, bool hears_hello)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Client), nullptr, 0);
    class_addmethod(c, as_method(client_newserver), "newserver", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(client_freeserver), "freeserver", ATOMTYPE_CANT, 0);
    if (hears_hello)
        class_addmethod(c, as_method(client_hello), "hello", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// The static makes the class on the first call and reuses it for the rest of the process.
t_class *client_class()
{
    static t_class *c = make_class("conntest_client", true);
    return c;
}

t_class *deaf_class()
{
    static t_class *c = make_class("conntest_deaf", false);
    return c;
}

// Several tests ask for the same server class, so a registered one is looked up before a new one
// is made.
t_class *server_class(const char *name)
{
    t_class *c = class_getifloaded(gensym("nobox"), gensym(name));
    return c ? c : make_class(name, false);
}

// The counter gives each test a connection name of its own, such as conn_bus1 and then conn_bus2,
// so a binding left by one test can't reach the next.
std::string fresh(const char *stem)
{
    static int counter = 0;
    return std::string("conn_") + stem + std::to_string(++counter);
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        notices().clear();
        vyl::console::clear();
        name = gensym(fresh("bus").c_str());
    }
    // Objects are freed only here, so a server that has left its connection can still be passed to
    // a call later in the test. Clients should have left by then, because the list runs through
    // their own memory.
    void TearDown() override
    {
        for (t_object *x : made)
            object_free(x);
    }
    Client *client(const char *who, t_class *c = nullptr)
    {
        auto *x = static_cast<Client *>(object_alloc(c ? c : client_class()));
        x->name = who;
        made.push_back(&x->ob);
        return x;
    }
    t_object *server(const char *classname = "conntest_server")
    {
        auto *x = static_cast<t_object *>(object_alloc(server_class(classname)));
        made.push_back(x);
        return x;
    }
    // The class name is the one the client expects of its server. The result is the server, null
    // when there is none yet, or CONNECTION_REFUSED when the server is of another class.
    void *join(Client *c, const char *classname = "conntest_server")
    {
        return connection_client(&c->ob, name, gensym(classname), client_next);
    }
    // A server with the clients a, b and c, joined in that order.
    t_object *server_with_three_clients(std::vector<Client *> &clients)
    {
        t_object *s = server();
        connection_server(s, name);
        for (const char *who : {"a", "b", "c"}) {
            clients.push_back(client(who));
            join(clients.back());
        }
        return s;
    }
    // Takes everyone out before TearDown frees them, so that no list still leads through a freed
    // client.
    void leave_all(const std::vector<Client *> &clients, t_object *s)
    {
        for (Client *x : clients)
            connection_delete(&x->ob, name);
        connection_delete(s, name);
    }
    // Each notice as "who what", in order of arrival, so that a whole sequence can be compared at
    // once.
    std::vector<std::string> seen()
    {
        std::vector<std::string> out;
        for (const Notice &n : notices())
            out.push_back(n.who + " " + n.what);
        return out;
    }

    t_symbol *name = nullptr;
    // Everything made by client() and server(), to be freed in TearDown.
    std::vector<t_object *> made;
};

using Lines = std::vector<std::string>;

TEST_F(ConnectionTest, ClientBeforeServerHearsOfItsArrival)
{
    Client *c = client("c");
    // Null means only that no server is there yet; the client is listed all the same, as the
    // notice below shows.
    EXPECT_EQ(join(c), nullptr);
    t_object *first = server();
    connection_server(first, name);
    ASSERT_EQ(seen(), (Lines{"c newserver"}));
    EXPECT_EQ(notices()[0].server, first);
    EXPECT_EQ(notices()[0].arg, nullptr);

    notices().clear();
    // A second server takes the place of the first without a delete in between. The client hears
    // the old one go before the new one comes, so it never has to hold two.
    t_object *second = server();
    connection_server(second, name);
    ASSERT_EQ(seen(), (Lines{"c freeserver", "c newserver"}));
    EXPECT_EQ(notices()[0].server, first);
    EXPECT_EQ(notices()[1].server, second);
    connection_delete(&c->ob, name);
    connection_delete(second, name);
}

TEST_F(ConnectionTest, ClientAfterServerLearnsTheServer)
{
    t_object *s = server();
    connection_server(s, name);
    Client *c = client("c");
    EXPECT_EQ(join(c), s);
    EXPECT_TRUE(notices().empty()) << "a server alone sends no notice";
    connection_delete(&c->ob, name);
    connection_delete(s, name);
}

TEST_F(ConnectionTest, SendReachesEveryClientInOrder)
{
    std::vector<Client *> clients;
    t_object *s = server_with_three_clients(clients);
    int payload = 3;
    connection_send(s, name, gensym("hello"), &payload);
    EXPECT_EQ(seen(), (Lines{"a hello", "b hello", "c hello"}));
    // Entry 2 is the notice to c, and the payload arrives as the same pointer.
    EXPECT_EQ(notices()[2].arg, &payload);

    notices().clear();
    // This server was never put on the connection, so its send must reach nobody.
    connection_send(server(), name, gensym("hello"), nullptr);
    EXPECT_TRUE(notices().empty()) << "only the server sends";
    leave_all(clients, s);
}

TEST_F(ConnectionTest, ClientsLeaveAndRejoin)
{
    std::vector<Client *> clients;
    t_object *s = server_with_three_clients(clients);
    Client *a = clients[0];
    Client *b = clients[1];
    Client *c = clients[2];
    // One change to the list, the leaving first and then the rejoining, with the notices that the
    // next send must produce.
    struct Step {
        Client *leaves;
        Client *rejoins;
        Lines heard;
    };
    // The steps build on each other: a b c becomes a c, then c, then c b, stays c b, and ends as b
    // a. That is why only a and b are left to remove at the end.
    const Step steps[] = {
        {b, nullptr, {"a hello", "c hello"}},          // from the middle
        {a, nullptr, {"c hello"}},                     // the first
        {nullptr, b, {"c hello", "b hello"}},          // back at the end
        {nullptr, b, {"c hello", "b hello"}},          // a listed client is not added twice
        {c, a, {"b hello", "a hello"}},
    };
    for (const Step &step : steps) {
        // Emptied before the change and not after it, so a notice caused by leaving or rejoining
        // would also make the comparison fail.
        notices().clear();
        if (step.leaves)
            connection_delete(&step.leaves->ob, name);
        if (step.rejoins)
            join(step.rejoins);
        connection_send(s, name, gensym("hello"), nullptr);
        EXPECT_EQ(seen(), step.heard);
    }
    leave_all({a, b}, s);
}

TEST_F(ConnectionTest, ServerOfAnotherClassRefusesTheClient)
{
    t_object *s = server("conntest_server");
    connection_server(s, name);
    Client *c = client("c");
    EXPECT_EQ(join(c, "conntest_elsewhere"), CONNECTION_REFUSED);
    connection_send(s, name, gensym("hello"), nullptr);
    EXPECT_TRUE(notices().empty()) << "the refused client was not added";
    connection_delete(s, name);
}

TEST_F(ConnectionTest, DeletedServerLeavesItsClientsBehind)
{
    t_object *s = server();
    connection_server(s, name);
    Client *c = client("c");
    join(c);
    connection_delete(s, name);
    EXPECT_EQ(seen(), (Lines{"c freeserver"}));
    notices().clear();
    connection_send(s, name, gensym("hello"), nullptr);
    EXPECT_TRUE(notices().empty()) << "the old server reaches nobody";
    // connection_name gives the symbol whose s_thing holds the connection object, so a non-null
    // s_thing means the connection still exists.
    t_symbol *bound = connection_name(name);
    EXPECT_NE(bound->s_thing, nullptr) << "the connection stays for its clients";
    connection_delete(&c->ob, name);
}

TEST_F(ConnectionTest, ServerWithoutClientsFreesTheConnection)
{
    t_object *s = server();
    connection_server(s, name);
    t_symbol *bound = connection_name(name);
    ASSERT_NE(bound->s_thing, nullptr);
    EXPECT_EQ(object_classname(bound->s_thing), gensym("connection"));
    // With no client listed, the server is the last to leave, and the symbol must not keep
    // pointing at the freed connection.
    connection_delete(s, name);
    EXPECT_EQ(bound->s_thing, nullptr);
}

TEST_F(ConnectionTest, ClientWithoutTheMethodIsReportedAndSkipped)
{
    t_object *s = server();
    connection_server(s, name);
    Client *deaf = client("deaf", deaf_class());
    Client *c = client("c");
    // The deaf client joins first, so c hears the message only if the failure before it doesn't
    // end the walk.
    join(deaf);
    join(c);
    connection_send(s, name, gensym("hello"), nullptr);
    EXPECT_EQ(seen(), (Lines{"c hello"}));
    bool reported = false;
    // Other rows may be posted as well, so one match anywhere is enough.
    for (const auto &row : vyl::console::rows())
        reported = reported || row.text.find("doesn't understand \"hello\"") != std::string::npos;
    EXPECT_TRUE(reported);
    connection_delete(&deaf->ob, name);
    connection_delete(&c->ob, name);
    connection_delete(s, name);
}

TEST_F(ConnectionTest, NamesAreCutAndSuffixed)
{
    EXPECT_EQ(connection_name(gensym("bus")), gensym("bus.connect"));
    std::string longname(400, 'x');
    // 246 characters of the name are kept, and with the 8 of ".connect" the result has 254.
    EXPECT_EQ(connection_name(gensym(longname.c_str())), gensym((std::string(246, 'x') + ".connect").c_str()));
}

TEST_F(ConnectionTest, SymbolBoundToSomethingElseIsLeftAlone)
{
    t_object *other = server();
    t_symbol *bound = connection_name(name);
    bound->s_thing = other;
    connection_server(server(), name);
    EXPECT_EQ(bound->s_thing, other);
    // Unbound by hand, because the symbol outlives the object that TearDown is about to free.
    bound->s_thing = nullptr;
}

} // namespace
