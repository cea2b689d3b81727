// A page's messages to its web view box: 1,000 images of "vylmessage:n/i"
// a page asks for, until the box's outlet has sent them all, side by side
// with the same page asking 1,000 images of a loopback HTTP server until
// all have answered (the first should cost at most 1.5 times the second),
// and 1,000 calls of the page's VylAPI.outlet until the outlet has sent
// them all (at most 1.5 times the images of "vylmessage:").
// Needs a display.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gio/gio.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/types.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/web_engine.h"
#include "vyl/vyl.h"

namespace {

// The pages and the waiting conditions both use this count. If they differed, a wait would end
// early or run to its limit.
constexpr int kImages = 1000;

// The outlet's page messages counted, and whether the page said "done".
struct Counter {
    // The struct is made by object_alloc, which runs no C++ constructor, so Shown sets the fields
    // below by hand.
    t_object ob;
    long messages;
    bool done;
};

// A view that shows the box's component in a window.
struct View {
    t_object ob;
    // Exposed as the attribute "locked" by its offset in this struct, so its type has to stay a
    // long.
    long locked;
    // The window and the map belong to Shown. They are held by pointer because a C++ member would
    // never be constructed in memory from object_alloc.
    juce::Component *window;
    std::map<t_object *, juce::Component *> *shown;
};

t_class *counter_class()
{
    static t_class *c = [] {
        t_class *made = class_new("jwebbench_counter", nullptr, nullptr, sizeof(Counter), nullptr, 0);
        // The unary plus turns the lambda into a plain function pointer, which as_method can cast;
        // this works only while the lambda captures nothing. As the "anything" method it also
        // receives page titles, and only the title "done" sets the flag.
        class_addmethod(made, as_method(+[](Counter *x, t_symbol *s, long argc, t_atom *argv) {
                            if (s == gensym("vylmessage") || s == gensym("n")) // "n": the page's outlet calls
                                x->messages++;
                            else if (s == gensym("title") && argc > 0 && atom_getsym(argv) == gensym("done"))
                                x->done = true;
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("jwebbench_view", nullptr, nullptr, sizeof(View), nullptr, 0);
        // The box hands over its component here. The map remembers it so that the box can ask for
        // it again and so that Shown can delete it at the end.
        class_addmethod(made, as_method(+[](View *x, t_object *box, juce::Component *component) {
                            (*x->shown)[box] = component;
                            x->window->addAndMakeVisible(component);
                            component->setBounds(0, 0, 200, 200);
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        // Answers null for a box that has set no component. The count comes first because indexing
        // the map with an unknown box would insert an entry.
        class_addmethod(made, as_method(+[](View *x, t_object *box, juce::Component **out) {
                            *out = x->shown->count(box) ? (*x->shown)[box] : nullptr;
                        }),
                        "getcontainedcomponent", ATOMTYPE_CANT, 0);
        class_addattr(made, attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(View, locked)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Answers every request with an empty image, on GLib's threads.
gboolean answer(GThreadedSocketService *, GSocketConnection *connection, GObject *, gpointer)
{
    GInputStream *in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    char buffer[4096];
    std::string request;
    // A request may arrive in several pieces, so they are gathered until the blank line that ends
    // an HTTP header. Searching the whole text also finds an end that was split between two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const gssize got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
        // Zero means that the peer closed the connection and a negative count is an error. TRUE
        // tells GLib that the connection has been handled.
        if (got <= 0)
            return TRUE;
        request.append(buffer, static_cast<size_t>(got));
    }
    // An empty body is no valid picture, so the page's onerror handler fires; the page counts it
    // just like onload. The length sent is sizeof reply - 1, which leaves out the terminating
    // null.
    static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: 0\r\n\r\n";
    g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)), reply, sizeof reply - 1,
                              nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
}

// A page that asks for the images of the address stem and titles itself
// "done" when every one has answered.
std::string page_asking(const std::string &stem)
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/vyl-jweb-bench";
    std::filesystem::create_directories(folder);
    // Gives each call a file of its own, page1.html, then page2.html, so a later page never
    // overwrites an earlier one of the same run.
    static int pages = 0;
    const std::string path = folder + "/page" + std::to_string(++pages) + ".html";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // address is returned. The stem "vylmessage:n/" makes the page ask for "vylmessage:n/0" up to
    // "vylmessage:n/999".
    std::ofstream(path) << "<!doctype html><title>go</title><script>var n = 0;"
                        << "for (var i = 0; i < " << kImages << "; i++) { var m = new Image();"
                        << "m.onload = m.onerror = function () { if (++n == " << kImages
                        << ") document.title = 'done'; };"
                        << "m.src = '" << stem << "' + i; }</script>";
    return "file://" + path;
}

// A page that sends the word n out of its box through its VylAPI object,
// 1,000 times.
std::string page_calling_outlet()
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/vyl-jweb-bench";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/outlet.html";
    std::ofstream(path) << "<!doctype html><title>go</title><script>"
                        << "for (var i = 0; i < " << kImages << "; i++) VylAPI.outlet('n');</script>";
    return "file://" + path;
}

// Runs the message loop in slices of 1 ms, at most 60,000 of them, so a wait gives up after about
// a minute. Call it on the message thread. The condition is tested once more at the end, so one
// that came true in the last slice still counts.
bool run_until(const std::function<bool()> &done)
{
    for (int k = 0; k < 60000 && !done(); ++k)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    return done();
}

// The fixture of one benchmark: a patcher with a jweb box, a counter on the box's outlet and a
// view that puts the box's component in a desktop window.
struct Shown {
    t_object *patcher, *box;
    Counter *counter;
    View *view;
    juce::Component window;
    std::map<t_object *, juce::Component *> components;

    Shown()
    {
        juce::MessageManager::getInstance();
        // The engine and the class set-up must come before the first box and may run only once per
        // process, so a static holds them; later fixtures skip this step.
        static bool started = [] {
            scheduler_init();
            sched_init();
            defer_init();
            jpatcher_api_init();
            cweb_initclass();
            web_engine_permit(true);
            return vyl_cef_startup() == 0;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_dictionary *d = dictionary_fromjson("{\"box\":{\"vylclass\":\"jweb\"}}");
        box = newobject_fromdictionary(patcher, d);
        object_free(d);
        counter = static_cast<Counter *>(object_alloc(counter_class()));
        counter->messages = 0;
        counter->done = false;
        // Connected before any page is read, so the first message already finds the counter.
        outlet_add(outlet_nth(box, 0), &counter->ob);
        view = static_cast<View *>(object_alloc(view_class()));
        // The view's fields must be filled before "newpatcherview" below, since the box may answer
        // it with "setcontainedcomponent", which follows both pointers.
        view->locked = 1;
        view->window = &window;
        view->shown = &components;
        window.setBounds(0, 0, 200, 200);
        window.addToDesktop(0);
        window.setVisible(true);
        object_method(box, gensym("newpatcherview"), view);
    }
    ~Shown()
    {
        // The box leaves its view while both still exist, and the patcher goes next. The
        // components are deleted while the window, their parent, is still alive. The view and the
        // counter go last because the box and its outlet refer to them until then.
        object_method(box, gensym("freepatcherview"), view);
        object_free(patcher);
        for (auto &[b, component] : components)
            delete component;
        object_free(view);
        object_free(counter);
    }
    void read(const std::string &url)
    {
        // Both totals start again for each page, otherwise a second read would find its condition
        // already met.
        counter->messages = 0;
        counter->done = false;
        t_atom a;
        atom_setsym(&a, gensym(url.c_str()));
        object_method_typed(box, gensym("read"), 1, &a, nullptr);
    }
};

void BM_JwebSchemeImagesReachTheOutlet(benchmark::State &state)
{
    Shown shown;
    const std::string page = page_asking("vylmessage:n/");
    for (auto _ : state) {
        shown.read(page);
        // Ends at the thousandth message out of the outlet, not when the page has its answers, so
        // the trip through the box is part of the time. The page file and the fixture are made
        // before timing starts.
        if (!run_until([&] { return shown.counter->messages >= kImages; }))
            state.SkipWithError("the outlet did not send every image's message");
    }
}
BENCHMARK(BM_JwebSchemeImagesReachTheOutlet)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JwebVylAPIOutletCallsReachTheOutlet(benchmark::State &state)
{
    Shown shown;
    const std::string page = page_calling_outlet();
    for (auto _ : state) {
        shown.read(page);
        if (!run_until([&] { return shown.counter->messages >= kImages; }))
            state.SkipWithError("the outlet did not send every call's values");
    }
}
BENCHMARK(BM_JwebVylAPIOutletCallsReachTheOutlet)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JwebLoopbackImagesAnswer(benchmark::State &state)
{
    // At most 16 connections are answered at once, each on a thread of its own. The system picks a
    // free port, which is then written into the page's addresses.
    GSocketService *service = g_threaded_socket_service_new(16);
    const int port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service), nullptr, nullptr);
    g_signal_connect(service, "run", G_CALLBACK(answer), nullptr);
    g_socket_service_start(service);
    {
        // The inner block destroys the box and its page before the server they talk to is stopped.
        Shown shown;
        const std::string page = page_asking("http://127.0.0.1:" + std::to_string(port) + "/i");
        for (auto _ : state) {
            shown.read(page);
            // Waits for the title "done", because images fetched over HTTP send no "vylmessage"
            // out of the outlet to count.
            if (!run_until([&] { return shown.counter->done; }))
                state.SkipWithError("the images never all answered");
        }
    }
    g_socket_service_stop(service);
    g_object_unref(service);
}
BENCHMARK(BM_JwebLoopbackImagesAnswer)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
