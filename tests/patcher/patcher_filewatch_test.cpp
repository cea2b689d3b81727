// Watching abstraction files: the clients of one file share one manager
// (and one kernel watcher) and hear a change on disk; a paused client
// passes nothing on; clients that go or come while the manager notifies
// are skipped and kept; saving one instance of a file reloads the other
// instances through their boxes and not itself, and a patcher without a
// box is never reloaded.  Waits are bounded passes of the main thread's
// clocks and queues, as the application's loop runs them.
#include "patcher_fixtures.h"

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/filewatcherclient.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/path.h"
#include "vyl/pathobject.h"
#include "watch_fixtures.h"

namespace {

using namespace patchertest;

// Hears "filechanged" from its client, or "pupdate" as an abstraction's
// box; what it hears goes to the shared log under its name.  A hook may
// run as it hears, to free or make clients in the middle of a notice.
struct Listener {
    t_object ob;
    const char *name;
    std::vector<std::string> *log;
    void (*hook)(Listener *);
    t_object *client;
};

void listener_filechanged(Listener *x)
{
    x->log->push_back(std::string(x->name) + ":filechanged");
    if (x->hook)
        x->hook(x);
}

void listener_pupdate(Listener *x, t_object *patcher, t_object *)
{
    x->log->push_back(std::string(x->name) + ":pupdate" + (jpatcher_get_box(patcher) == &x->ob ? "" : "?"));
}

t_class *listener_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tfilelistener", nullptr, nullptr, sizeof(Listener), nullptr, 0, 0);
        class_addmethod(k, as_method(listener_filechanged), "filechanged", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(listener_pupdate), "pupdate", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

const std::string k_abstraction = R"({"patcher": {"rect": [0, 0, 200, 200], "boxes": [], "lines": []}})";

class FileWatching : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        home.file("abs/A.vylpat", k_abstraction);
        backdate("abs/A.vylpat");
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname(home.folder("abs").c_str(), &folder, name), 0);
    }
    void TearDown() override
    {
        for (t_object *p : patchers)
            object_free(p);
        for (t_object *c : clients)
            object_free(c);
        for (Listener *l : listeners)
            object_free(l);
        PatcherTest::TearDown();
    }

    Listener *listener(const char *name)
    {
        auto *x = static_cast<Listener *>(object_alloc(listener_class()));
        x->name = name;
        x->log = &log;
        x->hook = nullptr;
        x->client = nullptr;
        listeners.push_back(x);
        return x;
    }
    t_object *client_of(Listener *owner)
    {
        t_object *c = filewatcherclient_new(&owner->ob, short(folder), "A.vylpat");
        owner->client = c;
        clients.push_back(c);
        return c;
    }
    void drop(t_object *client)
    {
        clients.erase(std::find(clients.begin(), clients.end(), client));
        object_free(client);
    }
    // A patcher read from A.vylpat, held by the box when one is given.
    t_object *instance(Listener *box)
    {
        t_object *p = new_patcher();
        patchers.push_back(p);
        if (box)
            object_method(p, gensym("imbed"), &box->ob);
        jpatcher_filename(p, "A.vylpat", short(folder));
        return p;
    }
    // An old date, so that the next write is a change the watcher sees.
    void backdate(const std::string &relative)
    {
        const time_t old = time(nullptr) - 86400;
        utimbuf times{old, old};
        ASSERT_EQ(utime((home.path() + "/" + relative).c_str(), &times), 0);
    }
    void wait_for(size_t count)
    {
        watchtest::pump([&] { return log.size() >= count; }, std::chrono::seconds(30));
    }
    // Long enough for a wrong, late notice to have arrived.
    void settle()
    {
        watchtest::pump([] { return false; }, std::chrono::milliseconds(2500));
    }
    long clients_now()
    {
        return filewatchermanager_clientcount(short(folder), "A.vylpat");
    }

    TempHome home;
    t_pathid folder = 0;
    std::vector<std::string> log;
    std::vector<t_object *> patchers;
    std::vector<t_object *> clients;
    std::vector<Listener *> listeners;
};

TEST_F(FileWatching, ClientsOfOneFileShareAManagerAndHearAChangeOnDisk)
{
    Listener *a = listener("a");
    Listener *b = listener("b");
    t_object *ca = client_of(a);
    t_object *cb = client_of(b);
    EXPECT_EQ(clients_now(), 2);
    EXPECT_EQ(filewatcherclient_getkey(ca), filewatcherclient_getkey(cb));
    EXPECT_EQ(std::string(filewatcherclient_getkey(ca)->s_name), std::to_string(folder) + "-A.vylpat");
    filewatcherclient_start(ca);
    filewatcherclient_start(cb);

    home.file("abs/A.vylpat", k_abstraction + " ");
    wait_for(2);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"a:filechanged", "b:filechanged"}));

    log.clear();
    filewatcherclient_setpaused(ca, 1);
    filewatcherclient_notifyall(ca);
    EXPECT_EQ(log, std::vector<std::string>{"b:filechanged"}) << "a paused client tells its owner nothing";

    object_free(ca);
    clients.erase(clients.begin());
    EXPECT_EQ(clients_now(), 1);
    object_free(cb);
    clients.clear();
    EXPECT_EQ(clients_now(), 0) << "the manager goes with its last client";
}

// The fixture of the test running, for the listeners' hooks.
FileWatching *s_current = nullptr;

TEST_F(FileWatching, ClientsThatGoOrComeDuringANoticeAreSkippedAndKept)
{
    s_current = this;
    Listener *a = listener("a");
    Listener *b = listener("b");
    client_of(a);
    client_of(b);
    // a, told first, goes as it hears and comes back with a new client, as
    // a reloaded instance watching the same file does.
    a->hook = [](Listener *x) {
        x->hook = nullptr;
        s_current->drop(x->client);
        s_current->client_of(x);
    };
    filewatcherclient_notifyall(b->client);
    EXPECT_EQ(log, (std::vector<std::string>{"a:filechanged", "b:filechanged"}))
        << "b is still told; a's new client is not told in the same pass";
    EXPECT_EQ(clients_now(), 2) << "the new client is kept";
    log.clear();
    filewatcherclient_notifyall(b->client);
    EXPECT_EQ(log, (std::vector<std::string>{"b:filechanged", "a:filechanged"}));
    s_current = nullptr;
}

TEST_F(FileWatching, SavingOneInstanceReloadsTheOthersAndABoxlessPatcherNever)
{
    Listener *box1 = listener("box1");
    Listener *box2 = listener("box2");
    t_object *one = instance(box1);
    instance(box2);
    instance(nullptr); // the file opened on its own, as a top-level patcher
    EXPECT_EQ(clients_now(), 3);

    ASSERT_EQ(jpatcher_saveto(one, nullptr, "A.vylpat", short(folder), 0), 0);
    EXPECT_EQ(log, std::vector<std::string>{"box2:pupdate"}) << "the saved instance is not reloaded";
    log.clear();
    settle();
    EXPECT_TRUE(log.empty()) << "the program's own write is not news from disk";

    home.file("abs/A.vylpat", k_abstraction + "  "); // a second or more after the save
    wait_for(2);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"box1:pupdate", "box2:pupdate"}));
}

} // namespace
