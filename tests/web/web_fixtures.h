// What the web engine's tests on a display share: the engine started for
// each test and ended after it, the message loop run until something
// holds, a recording delegate object, a loopback server, and the test
// pages.
#ifndef VYL_TESTS_WEB_FIXTURES_H
#define VYL_TESTS_WEB_FIXTURES_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "browser_client.h"
#include "engine_context.h"
#include "temp_home.h"
#include "vyl/internal/web_engine.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

/* file:// address of a page of tests/web/pages. */
inline std::string web_page(const std::string &name)
{
    return std::string("file://") + VYL_WEB_TEST_PAGES + "/" + name;
}

/* Runs the message loop (and so GLib's) until the condition holds or the
   time is up; answers whether it held. */
inline bool web_run_until(const std::function<bool()> &condition, int milliseconds = 15000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

/* The engine's processes (of the name's start, as in /proc's "stat")
   still running as children of this one. */
inline std::vector<pid_t> web_engine_children(const std::string &name = "WebKit")
{
    std::vector<pid_t> children;
    DIR *proc = opendir("/proc");
    while (dirent *entry = proc ? readdir(proc) : nullptr) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        // A process may end while it is read: its file then reads empty.
        char stat[512] = "";
        if (FILE *file = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r")) {
            stat[std::fread(stat, 1, sizeof stat - 1, file)] = 0;
            std::fclose(file);
        }
        const char *close = std::strrchr(stat, ')');
        if (!close || !std::strstr(stat, ("(" + name).c_str()))
            continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state != 'Z')
            children.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    if (proc)
        closedir(proc);
    return children;
}

/* An owner that records every notification as a line of text. */
struct WebRecorder {
    t_object ob;
    long rendermode;
    std::vector<std::string> *events;
};

inline void web_record(WebRecorder *x, const std::string &line)
{
    x->events->push_back(line);
}

inline t_class *web_recorder_class()
{
    static t_class *made = [] {
        t_class *c = class_new("webtest_recorder", nullptr, nullptr, sizeof(WebRecorder), nullptr, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x) { web_record(x, "onloadstart"); }), "onloadstart", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x) { web_record(x, "ongotfocus"); }), "ongotfocus", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x, const char *url) { web_record(x, std::string("onaddresschange ") + url); }),
                        "onaddresschange", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x, const char *title) { web_record(x, std::string("ontitlechange ") + title); }),
                        "ontitlechange", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x, long status) { web_record(x, "onloadend " + std::to_string(status)); }),
                        "onloadend", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x, long loading, long back, long forward) {
                            web_record(x, "onloadingstatechange " + std::to_string(loading) + " " + std::to_string(back) +
                                        " " + std::to_string(forward));
                        }),
                        "onloadingstatechange", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebRecorder *x, const char *cursor) {
                            web_record(x, std::string("oncursorchange ") + cursor);
                            return reinterpret_cast<void *>(1);
                        }),
                        "oncursorchange", ATOMTYPE_CANT, 0);
        class_addattr(c, attr_offset_new("rendermode", gensym("long"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(WebRecorder, rendermode))));
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// A loopback server that answers every request with one page and keeps
// the request lines it got.  Its connections are served on threads of
// GLib's: the engine opens connections it sends nothing on yet.
class WebLoopbackServer {
public:
    WebLoopbackServer(std::string status, std::string body) : status_(std::move(status)), body_(std::move(body))
    {
        service_ = g_threaded_socket_service_new(8);
        port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_), nullptr, nullptr);
        g_signal_connect(service_, "run", G_CALLBACK(incoming), this);
        g_socket_service_start(service_);
    }
    ~WebLoopbackServer()
    {
        g_socket_service_stop(service_);
        g_socket_listener_close(G_SOCKET_LISTENER(service_));
        g_object_unref(service_);
    }
    int port() const { return port_; }
    std::string first_request()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return requests_.empty() ? std::string() : requests_.front();
    }

private:
    static gboolean incoming(GThreadedSocketService *, GSocketConnection *connection, GObject *, gpointer self)
    {
        auto *server = static_cast<WebLoopbackServer *>(self);
        GInputStream *in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
        char buffer[4096];
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            const gssize got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        if (request.empty())
            return TRUE;
        {
            std::lock_guard<std::mutex> hold(server->lock_);
            server->requests_.push_back(request.substr(0, request.find("\r\n")));
        }
        const std::string answer = "HTTP/1.1 " + server->status_ + "\r\nContent-Type: text/html\r\nContent-Length: " +
                                   std::to_string(server->body_.size()) + "\r\nConnection: close\r\n\r\n" +
                                   server->body_;
        g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)), answer.data(), answer.size(),
                                  nullptr, nullptr, nullptr);
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        return TRUE;
    }
    GSocketService *service_;
    std::mutex lock_;
    std::vector<std::string> requests_;
    int port_ = 0;
    std::string status_, body_;
};

/* The engine started (the test is a windowed run) in a home of its own. */
class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance(); // this thread runs the message loop
        web_engine_permit(true);
        ASSERT_TRUE(vyl_cef_isavailable()) << web_engine_unavailable_reason();
        ASSERT_EQ(vyl_cef_startup(), 0);
    }
    void TearDown() override { vyl_cef_shutdown(1); }

    WebRecorder *new_recorder(long rendermode = 0)
    {
        auto *x = static_cast<WebRecorder *>(object_alloc(web_recorder_class()));
        x->rendermode = rendermode;
        x->events = &events;
        recorders.push_back(x);
        return x;
    }
    ~WebEngineTest() override
    {
        for (WebRecorder *x : recorders)
            object_free(x);
    }

    bool holds(const std::string &line) const
    {
        return std::find(events.begin(), events.end(), line) != events.end();
    }

    TempHome home;
    std::vector<std::string> events;
    std::vector<WebRecorder *> recorders;
};

#endif
