// HTTP requests described by a dictionary, against a loopback server of the
// test: the query and body sent, synchronous and background requests, the
// response's status, headers and redirects, a request while one runs, a
// receiver or request freed before the answer, and the addresses and
// content types that are refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "remote_fixtures.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/console.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/remote.h"
#include "vyl/internal/systhread.h"
#include "vyl/qelem.h"

namespace {

/* tests/remote/http_test_server.py, on a free port, until the test ends. */
class JurlHttpServer {
public:
    // Starts the script with pipes for its input and output, then blocks until it prints its port
    // as the first line, so url() can be used as soon as the constructor returns.
    explicit JurlHttpServer(const std::string &file)
    {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child must not keep the writing end of its own input, or closing stdin_ here would
        // not give it an end of file.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script = std::string(VYL_REMOTE_TEST_DIR) + "/http_test_server.py";
        // The list borrows the characters of script and file, which have to live until the spawn,
        // and ends with the null that marks its end.
        std::vector<char *> argv = {const_cast<char *>("python3"), script.data(), const_cast<char *>(file.c_str()),
                                    nullptr};
        posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // This process gives up the child's ends. If out[1] stayed open here, the read below would
        // wait forever for a child that ended without printing.
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        std::string line;
        char c = 0;
        // Stops at the newline, at the end of the output or on an error. The text read is turned
        // into the port: "50123\n" gives 50123, and no text gives 0.
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    // Closing the input comes first, as the server's signal to end; waiting before that would
    // block on a server still running. The wait also collects the ended child.
    ~JurlHttpServer()
    {
        close(stdin_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::string url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    pid_t pid_ = 0;
    int stdin_ = -1;
    int port_ = 0;
};

/* A receiver of the test: keeps each response and whether it came on the main thread. */
struct JurlReceiver {
    // First in the struct, as one address is used both as t_object * and as JurlReceiver *.
    t_object ob;
};
struct JurlResponse {
    std::string body;
    std::string content_type;
    // A value no test expects, apart from 0, which a refused connection reports.
    long status = -1;
    bool on_main = false;
};
std::vector<JurlResponse> s_jurl_responses;

// Copies what it is given, since the body and headers are the caller's. A null body is kept as "",
// and missing headers or a missing Content-Type leave content_type empty.
void receive(JurlReceiver *, t_object *, const char *body, t_hashtab *headers, t_ptr_int status)
{
    JurlResponse r;
    r.body = body ? body : "";
    t_symbol *type = nullptr;
    if (headers && hashtab_lookupsym(headers, gensym("Content-Type"), &type) == KERNEL_ERR_NONE && type)
        r.content_type = type->s_name;
    r.status = static_cast<long>(status);
    r.on_main = systhread_ismainthread() != 0;
    s_jurl_responses.push_back(r);
}

/* "again": the next request, started from inside the response. */
t_object *s_next_jurl = nullptr;
// Set by a test before it starts the first request. The test keeps the pointer as well, because
// the receiver clears this one.
t_dictionary *s_next_request = nullptr;

void receive_then_ask_again(JurlReceiver *x, t_object *jurl, const char *body, t_hashtab *headers, t_ptr_int status)
{
    receive(x, jurl, body, headers, status);
    if (t_dictionary *next = s_next_request) {
        // Cleared before the request is started, so one response starts one request and a later
        // response under "again" finds nothing to start.
        s_next_request = nullptr;
        // The null result place makes this a background request; waiting for an answer here would
        // hold up the response being handled.
        object_method(s_next_jurl, gensym("dictionary"), next, nullptr);
    }
}

// Registers the class on the first call and allocates an instance on each. The three names let a
// request choose, through "receiver_method", which function gets its answer.
t_object *new_receiver()
{
    static t_class *c = [] {
        t_class *k = class_new("jurl_test_receiver", nullptr, nullptr, sizeof(JurlReceiver), nullptr, 0, 0);
        class_addmethod(k, as_method(receive), "response", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(receive), "answered", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(receive_then_ask_again), "again", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

class Jurl : public vyl::tests::RemoteHome {
protected:
    // The server needs the file's path at its start, so secret_file() runs while the members are
    // still being built; it may use home(), which belongs to the finished base, but no member of
    // this class.
    Jurl() : server_(secret_file())
    {
        jipcwrapper_initclass();
        // Console rows and responses outlive a single test, so both are emptied before the request
        // object is made.
        vyl::console::clear();
        s_jurl_responses.clear();
        jurl_ = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jurl")));
    }
    // Null when the test has freed the object itself. This body runs before server_ is destroyed,
    // so a request still open is ended while its server is up.
    ~Jurl() override
    {
        if (jurl_)
            object_free(jurl_);
    }
    // Writes the file whose text must not turn up in an answer, and returns its path for the
    // server.
    std::string secret_file()
    {
        std::string path = home() + "/secret.txt";
        std::ofstream(path) << "not to be read";
        return path;
    }

    /* A request dictionary; the caller frees it. */
    static t_dictionary *request(const std::string &url, t_object *receiver = nullptr)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("url"), gensym(url.c_str()));
        // The receiver stays the test's: the dictionary is freed right after a start, while the
        // receiver is still waiting for its answer.
        if (receiver)
            dictionary_appendobject_flags(d, gensym("receiver"), receiver, 1);
        return d;
    }
    /* A synchronous request's text, "" when none. */
    std::string fetch(t_dictionary *d)
    {
        char *text = nullptr;
        // Passing a place for the text makes the call wait for the answer; start passes null and
        // returns without one.
        object_method(jurl_, gensym("dictionary"), d, &text);
        std::string out = text ? text : "";
        // The text was allocated for the caller. The dictionary is used up here too, so a test
        // must not free it again.
        sysmem_freeptr(text);
        object_free(d);
        return out;
    }
    void start(t_dictionary *d)
    {
        object_method(jurl_, gensym("dictionary"), d, nullptr);
        // Freed while the request may still be running, so a request cannot lean on its dictionary
        // after the call returns.
        object_free(d);
    }
    // Background answers are delivered from the main thread's queue, so a test has to run it to
    // see them. With a condition that stays false this waits the full time, which is how tests
    // show that nothing arrives.
    static bool pump_until(const std::function<bool()> &done, int wait_ms)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            sched_dequeue();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sched_dequeue();
        return done();
    }
    static bool console_holds(const std::string &text)
    {
        for (const auto &row : vyl::console::rows())
            if (row.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    JurlHttpServer server_;
    t_object *jurl_ = nullptr;
};

TEST_F(Jurl, SynchronousRequestsSendTheQueryAndBody)
{
    t_dictionary *d = request(server_.url("/echo"));
    t_dictionary *params = dictionary_new();
    dictionary_appendlong(params, gensym("a"), 1);
    dictionary_appendsym(params, gensym("b"), gensym("x y"));
    // The inner dictionary belongs to d from here on and goes when fetch frees d.
    dictionary_appenddictionary(d, gensym("params"), reinterpret_cast<t_object *>(params));
    dictionary_appendstring(d, gensym("postdata"), "{\"k\": 2}");
    dictionary_appendstring(d, gensym("postdatamimetype"), "");
    dictionary_appendlong(d, gensym("timeout"), -5); // counts as none
    std::string echo = fetch(d);
    // The parameters keep the order they were added in, and the space in "x y" is sent as %20, not
    // as a plus sign.
    EXPECT_NE(echo.find("\"query\": \"a=1&b=x%20y\""), std::string::npos) << echo;
    // No method was named; having postdata is what turns the request into a POST.
    EXPECT_NE(echo.find("\"method\": \"POST\""), std::string::npos) << echo;
    EXPECT_NE(echo.find("\"content-type\": \"application/json\""), std::string::npos) << echo;
    // The server answers in JSON, so the quotes of the posted text come back with a backslash
    // before them.
    EXPECT_NE(echo.find("\"body\": \"{\\\"k\\\": 2}\""), std::string::npos) << echo;

    // Starts as a non-null marker, so the null checked below must have been written by the call.
    // fetch would hide this, as it starts from null itself. The marker is no real address and must
    // not be freed.
    char *text = reinterpret_cast<char *>(1);
    t_dictionary *empty = request(server_.url("/empty"));
    object_method(jurl_, gensym("dictionary"), empty, &text);
    object_free(empty);
    EXPECT_EQ(text, nullptr) << "an empty body leaves the result place empty";
}

TEST_F(Jurl, ABackgroundResponseReachesTheReceiverOnTheMainThread)
{
    t_object *receiver = new_receiver();
    struct Case {
        std::string path;
        long status;
        std::string body;
    } cases[] = {
        {"/echo", 200, "\"method\": \"GET\""},
        {"/missing", 404, "missing"},
        {"/redirect/5", 200, "arrived"},
        {"/redirect/6", 302, ""},
    };
    // The two redirect rows mark the limit: "/redirect/5" is followed to its end and gives 200,
    // while "/redirect/6" stops early and hands over the 302 itself.
    for (const Case &c : cases) {
        // Emptied for each case, so entry 0 is this case's answer.
        s_jurl_responses.clear();
        start(request(server_.url(c.path), receiver));
        ASSERT_TRUE(pump_until([] { return !s_jurl_responses.empty(); }, 10000)) << c.path;
        EXPECT_EQ(s_jurl_responses[0].status, c.status) << c.path;
        EXPECT_NE(s_jurl_responses[0].body.find(c.body), std::string::npos) << c.path << ": " << s_jurl_responses[0].body;
        EXPECT_TRUE(s_jurl_responses[0].on_main) << c.path;
        if (c.status != 302) {
            EXPECT_FALSE(s_jurl_responses[0].content_type.empty()) << c.path;
        }
    }

    s_jurl_responses.clear();
    // Nothing was listening on this port when it was picked, so the connection is refused and no
    // server is involved.
    t_dictionary *d = request("http://127.0.0.1:" + std::to_string(vyl::tests::free_port()) + "/", receiver);
    dictionary_appendstring(d, gensym("receiver_method"), "answered");
    start(d);
    ASSERT_TRUE(pump_until([] { return !s_jurl_responses.empty(); }, 10000));
    // The field starts at -1, so 0 shows that the receiver was called and given this status.
    EXPECT_EQ(s_jurl_responses[0].status, 0) << "a refused connection has no status";
    EXPECT_EQ(s_jurl_responses[0].body, "");
    object_free(receiver);
}

TEST_F(Jurl, ARequestWhileOneRunsIsBusyAndFreeingEndsTheSlowOne)
{
    t_object *receiver = new_receiver();
    start(request(server_.url("/slow"), receiver));
    // The first start returned with "/slow" still running. One object runs one request at a time,
    // so this one is turned away with a console line, not queued.
    start(request(server_.url("/echo"), receiver));
    EXPECT_TRUE(console_holds("url is busy"));
    auto before = std::chrono::steady_clock::now();
    object_free(jurl_);
    // Keeps the fixture's destructor from freeing it a second time.
    jurl_ = nullptr;
    // Freeing drops the running request without waiting for its slow answer.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    // Gives a late answer 200 ms to show up; the receiver is still alive, so it would be recorded.
    pump_until([] { return false; }, 200);
    EXPECT_TRUE(s_jurl_responses.empty());
    object_free(receiver);
}

TEST_F(Jurl, AReceiverMayStartTheNextRequestFromItsResponse)
{
    t_object *receiver = new_receiver();
    t_dictionary *first = request(server_.url("/echo"), receiver);
    dictionary_appendstring(first, gensym("receiver_method"), "again");
    // Both globals must be set before the first start, as the receiver reads them when the answer
    // comes.
    s_next_jurl = jurl_;
    s_next_request = request(server_.url("/missing"), receiver);
    // Kept because s_next_request is null by the time this dictionary has to be freed.
    t_dictionary *second = s_next_request;
    start(first);
    // The second request names no method and so does not arrive under "again", which ends the
    // chain at two answers.
    ASSERT_TRUE(pump_until([] { return s_jurl_responses.size() >= 2; }, 10000));
    EXPECT_EQ(s_jurl_responses[1].status, 404);
    // The object must already count as idle while it delivers a response, or the request started
    // inside would have been refused.
    EXPECT_FALSE(console_holds("url is busy"));
    object_free(second);
    object_free(receiver);
}

TEST_F(Jurl, AReceiverFreedBeforeTheAnswerGetsNothingAndTheRequestStaysItsMakers)
{
    t_object *receiver = new_receiver();
    start(request(server_.url("/echo"), receiver));
    // The queue has not been run since the start, so the answer cannot have been delivered before
    // the receiver goes.
    object_free(receiver);
    // Runs the full 1.5 s, time enough for the answer to come in and find no receiver.
    pump_until([] { return false; }, 1500);
    EXPECT_TRUE(s_jurl_responses.empty());
    EXPECT_EQ(object_classname(jurl_), gensym("jurl")) << "still there, freed by the fixture";
}

TEST_F(Jurl, RefusedRequestsSendNothing)
{
    struct Case {
        std::string url;
        std::string type;
        std::string error;
    } cases[] = {
        {"file://" + home() + "/secret.txt", "", "only http and https addresses are requested"},
        {server_.url("/echo"), "text/plain\r\nX-Evil: 1", "jurl: bad content type"},
    };
    // The first case is stopped by its scheme. The second has a line break in its content type,
    // which would otherwise put an extra header line into the request.
    for (const Case &c : cases) {
        // Without this an error left by the case before could satisfy the check.
        vyl::console::clear();
        t_dictionary *d = request(c.url);
        if (!c.type.empty()) {
            dictionary_appendstring(d, gensym("postdata"), "x");
            dictionary_appendstring(d, gensym("postdatamimetype"), c.type.c_str());
        }
        // The empty text shows that nothing came back, and the console line checked next tells
        // that the request was refused for the expected reason.
        EXPECT_EQ(fetch(d), "") << c.url;
        EXPECT_TRUE(console_holds(c.error)) << c.url;
    }
    vyl::console::clear();
    // A dictionary with no entries, made without request(), which would add the address.
    t_dictionary *none = dictionary_new();
    EXPECT_EQ(fetch(none), "");
    EXPECT_TRUE(console_holds("dictionary: no url"));
    // If the redirect were followed, a file's text could come back as the answer.
    EXPECT_EQ(fetch(request(server_.url("/tofile"))), "") << "a redirect to a file is not followed";
}

} // namespace
