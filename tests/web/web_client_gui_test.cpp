// The engine and the browser client on a display: pages loaded from
// files and from a loopback server, their events reported to a recording
// owner, pop-ups, dialogs, a killed web process, a page's pixels.
#include "web_fixtures.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <tuple>
#include <thread>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>

#include "log_capture.h"
#include "page_input.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/console.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::web::BrowserClient;
using vyl::web::PixelRect;

// A render target of a fixed size that keeps the last frame.
class WebFrameTarget : public vyl::web::RenderTarget {
public:
    // The fixed size is what the pixel test counts on: a width of 200, a height of 100, and (100,
    // 50) as the middle of the view.
    PixelRect view_rect() override { return {0, 0, 200, 100}; }
    void paint(const std::vector<PixelRect> &dirty, const std::uint8_t *bgra, int width, int height,
               int stride) override
    {
        this->width = width;
        this->height = height;
        // The whole frame is copied, whatever the dirty rectangles say. Taking stride * height
        // bytes keeps any padding at the row ends, so pixel() has to step by this same stride.
        pixels.assign(bgra, bgra + static_cast<size_t>(stride) * static_cast<size_t>(height));
        this->stride = stride;
        paints++;
    }
    // The BGRA bytes of a pixel.
    std::uint32_t pixel(int x, int y) const
    {
        // Needs a frame painted before, since the vector starts empty. With a stride of 800, pixel
        // (100, 50) starts at byte 50 * 800 + 4 * 100 = 40400. The blue, green, red, alpha bytes
        // are put together as 0xAARRGGBB, so 00 00 FF FF reads as 0xFFFF0000, opaque red.
        const std::uint8_t *p = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * x;
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0] |
               static_cast<std::uint32_t>(p[3]) << 24;
    }
    // A page's menu: kept, then answered later with menu_answer, as a
    // menu the user picks from would be; below 0 it shows none.
    bool show_option_menu(const std::vector<vyl::web::OptionMenuItem> &items, PixelRect at,
                          std::function<void(int)> done) override
    {
        // Counted before the answer is looked at, so that a declined menu can be waited for too.
        menus++;
        menu_items = items;
        menu_at = at;
        if (menu_answer < 0)
            return false;
        // The answer is copied now and given from the message loop, after this method has
        // returned. A test must therefore keep the loop running, as title_is does, before it can
        // see the choice.
        juce::MessageManager::callAsync([done, answer = menu_answer] { done(answer); });
        return true;
    }
    int width = 0, height = 0, stride = 0, paints = 0;
    std::vector<std::uint8_t> pixels;
    // With -1 a test that sets no answer declines the menus it is offered.
    int menu_answer = -1, menus = 0;
    std::vector<vyl::web::OptionMenuItem> menu_items;
    PixelRect menu_at{};
};

// The target is a member, so it outlives both the clients that a test holds as locals and the
// engine, which TearDown ends before the fixture is destroyed.
class WebClient : public WebEngineTest {
protected:
    std::shared_ptr<BrowserClient> client_for(WebRecorder *owner)
    {
        // The object is the recorder's first field, so the methods called on it get the recorder's
        // own address. A null owner makes a client that has nobody to report to.
        return BrowserClient::make(&target, owner ? &owner->ob : nullptr);
    }
    // The view is asked for again on every pass, as it may be null, and g_strcmp0 accepts a page
    // that has no title yet. Waiting for the load to end as well keeps a test from going on in the
    // middle of a load.
    bool title_is(const std::shared_ptr<BrowserClient> &client, const char *title)
    {
        return web_run_until([&] {
            WebKitWebView *view = client->GetBrowser();
            return view && g_strcmp0(webkit_web_view_get_title(view), title) == 0 &&
                   !webkit_web_view_is_loading(view);
        });
    }
    WebFrameTarget target;
};

} // namespace

TEST_F(WebClient, TwoPagesInOneViewReportTheirEventsInOrder)
{
    auto client = client_for(new_recorder());
    client->LoadUrl(web_page("a.html").c_str());
    // Either of the two lines may come last, so both are waited for.
    ASSERT_TRUE(web_run_until([&] { return holds("onloadingstatechange 0 0 0") && holds("ontitlechange A"); }))
        << ::testing::PrintToString(events);
    WebKitWebView *first = client->GetBrowser();
    // The address may come at any time before the end, the title at any
    // time after the start (WebKit may tell it after the load's end); the
    // rest keep their order.
    const auto at = [&](const std::string &line) {
        // A line that was not recorded gets events.size(), one past the last index. EXPECT_LT
        // therefore fails when its left line is missing.
        return std::find(events.begin(), events.end(), line) - events.begin();
    };
    // The three numbers are loading, can go back and can go forward.
    EXPECT_EQ(events.front(), "onloadingstatechange 1 0 0");
    EXPECT_LT(at("onloadstart"), at("onloadend 200"));
    EXPECT_LT(at("onaddresschange " + web_page("a.html")), at("onloadend 200"));
    // This also proves that the load's end was recorded: a missing line would give events.size() +
    // 1, which is no line's place.
    EXPECT_EQ(at("onloadend 200") + 1, at("onloadingstatechange 0 0 0"));
    // Without this the first page's "onloadend 200" would satisfy the check made for the second.
    events.clear();
    client->LoadUrl(web_page("b.html").c_str());
    // The middle 1 says that there is now a page to go back to.
    ASSERT_TRUE(web_run_until([&] { return holds("onloadingstatechange 0 1 0") && holds("ontitlechange B"); }));
    EXPECT_TRUE(holds("onloadend 200"));
    EXPECT_EQ(client->GetBrowser(), first) << "one view per client";
    EXPECT_TRUE(client->CanGoBack());
    client->GoBack();
    ASSERT_TRUE(title_is(client, "A"));
    EXPECT_TRUE(client->CanGoForward());
}

TEST_F(WebClient, LoadsFromAnyThreadInOrderTheLastWinning)
{
    auto client = client_for(new_recorder());
    // The thread is joined before this one runs its message loop again, so both loads have been
    // asked for by the time title_is first dispatches anything.
    std::thread([&] {
        client->LoadUrl(web_page("a.html").c_str());
        client->LoadUrl(web_page("b.html").c_str());
    }).join();
    ASSERT_TRUE(title_is(client, "B"));
    // A status of 0 is how a failed load is reported. The load that was overtaken must not show up
    // as one.
    EXPECT_FALSE(holds("onloadend 0"));
}

TEST_F(WebClient, NothingReachesTheOwnerOnceDetached)
{
    WebRecorder *owner = new_recorder();
    auto client = client_for(owner);
    client->LoadUrl(web_page("a.html").c_str());
    ASSERT_TRUE(title_is(client, "A"));
    client->DetachDelegate();
    // Cleared after detaching, so that whatever is recorded from here on got past the detachment.
    // The second title shows that the client itself still loads pages.
    events.clear();
    client->LoadUrl(web_page("b.html").c_str());
    ASSERT_TRUE(title_is(client, "B"));
    // The message is evaluated on failure, when the list has a first line to print.
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_EQ(client->GetClientDelegate(), nullptr);
}

TEST_F(WebClient, AnHttpPageReportsItsStatusAndAFailedLoadNone)
{
    WebLoopbackServer server("404 Not Found", "<title>Missing</title>");
    auto client = client_for(new_recorder());
    // The server has been listening since its constructor, so its port is known and open here.
    client->LoadUrl(("http://127.0.0.1:" + std::to_string(server.port()) + "/missing").c_str());
    ASSERT_TRUE(web_run_until([&] { return holds("onloadend 404"); }));
    EXPECT_EQ(server.first_request(), "GET /missing HTTP/1.1");
    events.clear();
    // A file that does not exist has no HTTP status, so its load ends with 0.
    client->LoadUrl(web_page("no such page.html").c_str());
    EXPECT_TRUE(web_run_until([&] { return holds("onloadend 0"); }));
}

TEST_F(WebClient, APopupLoadsInTheSameViewAndIsLogged)
{
    LogCapture log;
    auto client = client_for(new_recorder());
    client->LoadUrl(web_page("popup.html").c_str());
    // The title is read from the client's own view, so the page meant for the pop-up has taken the
    // opener's place there.
    ASSERT_TRUE(title_is(client, "B"));
    EXPECT_TRUE(log.holds("Navigation to popups disabled for now. URL attempted was " + web_page("b.html") + "\n"));
}

TEST_F(WebClient, AnAlertShowsItsTextUnchanged)
{
    // Static because the hook is a plain function pointer: its lambda can capture nothing. It is
    // emptied below since it outlives one run of the test.
    static std::vector<std::string> shown;
    shown.clear();
    auto saved = g_appshell_hooks.advise;
    g_appshell_hooks.advise = [](void *, const char *message, const char *, const char *, const char *, const char *,
                                 char, char, char) {
        shown.emplace_back(message);
        return 1;
    };
    auto client = client_for(new_recorder());
    client->LoadUrl(web_page("alert.html").c_str());
    const bool alerted = web_run_until([] { return !shown.empty(); });
    // Put back before the assertion, which leaves the test when it fails and would otherwise leave
    // the replacement in place for later tests.
    g_appshell_hooks.advise = saved;
    ASSERT_TRUE(alerted);
    // The percent sign would show if the page's text were used as a format string somewhere on its
    // way.
    EXPECT_EQ(shown.front(), "100%s");
}

TEST_F(WebClient, AKilledWebProcessIsReportedForItsOwner)
{
    vyl::console::clear();
    WebRecorder *owner = new_recorder();
    auto client = client_for(owner);
    client->LoadUrl(web_page("a.html").c_str());
    ASSERT_TRUE(title_is(client, "A"));
    // The page's process, not the network's.
    const std::vector<pid_t> pages = web_engine_children("WebKitWebProces");
    // The name searched for has 15 characters because Linux keeps no more of a process name in
    // /proc. Exactly one match is required so that the signal goes to this page's process.
    ASSERT_EQ(pages.size(), 1u);
    const bool killed = kill(pages.front(), SIGKILL) == 0;
    ASSERT_TRUE(killed);
    // Any row about the web process ends the wait. The exact text and the owner are checked
    // afterwards, so a wrong wording fails at once instead of running into the time limit.
    ASSERT_TRUE(web_run_until([] {
        for (const auto &row : vyl::console::rows())
            if (row.text.find("Vyl web process") != std::string::npos)
                return true;
        return false;
    }));
    bool crashed = false;
    // The row must also carry the recorder's object, which ties the report to the client's owner.
    for (const auto &row : vyl::console::rows())
        crashed = crashed || (row.text == "Vyl web process crashed" && row.object == &owner->ob);
    EXPECT_TRUE(crashed);
}

TEST_F(WebClient, ARedPageIsPaintedRedIntoItsTarget)
{
    auto client = client_for(new_recorder(0));
    client->LoadUrl(web_page("red.html").c_str());
    // The count is tested first because pixel() cannot read before a frame has come. The wait is
    // for the colour and not for the first paint, as an earlier frame may not show the page yet.
    ASSERT_TRUE(web_run_until([&] { return target.paints > 0 && target.width == 200 && target.pixel(100, 50) == 0xFFFF0000u; }))
        << std::hex << (target.paints ? target.pixel(100, 50) : 0);
    EXPECT_EQ(target.height, 100);
    EXPECT_NE(client->offscreen_window(), nullptr);
}

TEST_F(WebClient, TheProxyOfThePreferencesServesEveryAddress)
{
    // SetUp has already started the engine, so it is ended by force and started again once the
    // file is written. The temporary stream closes at the end of its statement, which puts the
    // address on disk before that start.
    vyl_cef_shutdown(1);
    WebLoopbackServer proxy("200 OK", "<title>Through the proxy</title>");
    std::ofstream(cweb_getproxypreffile()) << "http://127.0.0.1:" << proxy.port() << "\n";
    ASSERT_EQ(vyl_cef_startup(), 0);
    auto client = client_for(new_recorder());
    // Names under .invalid are reserved and do not resolve, so the page can come from the proxy
    // alone.
    client->LoadUrl("http://vyl-proxy.invalid/");
    ASSERT_TRUE(title_is(client, "Through the proxy"));
    // A request to a proxy names the full address; one sent straight to a host would read "GET /
    // HTTP/1.1".
    EXPECT_EQ(proxy.first_request(), "GET http://vyl-proxy.invalid/ HTTP/1.1");
}

TEST_F(WebClient, TheURLProxyPreferenceIsTheProxyOfTheEnginesNextStart)
{
    vylapp_initclass();
    const t_files_hooks saved = g_files_hooks;
    // As the application fills them.
    g_files_hooks.web_proxy_get = web_engine_copy_proxy_address;
    g_files_hooks.web_proxy_set = web_engine_store_proxy_address;
    WebLoopbackServer proxy("200 OK", "<title>Through the preference</title>");
    const std::string address = "http://127.0.0.1:" + std::to_string(proxy.port());
    preferences_setsym("vylurlproxyname", gensym(address.c_str()));
    // Read back before the restart, so that storing the preference is checked apart from the
    // engine's use of it.
    EXPECT_EQ(preferences_getsym("vylurlproxyname")->s_name, address);
    vyl_cef_shutdown(1);
    ASSERT_EQ(vyl_cef_startup(), 0);
    auto client = client_for(new_recorder());
    client->LoadUrl("http://vyl-proxy.invalid/");
    EXPECT_TRUE(title_is(client, "Through the preference"));
    EXPECT_EQ(proxy.first_request(), "GET http://vyl-proxy.invalid/ HTTP/1.1");
    g_files_hooks = saved;
}

// The menu's entries are the page's, a group's title among them, and the
// index chosen is the page's; a target without menus closes each at once,
// so the page can open the next.
TEST_F(WebClient, ASelectsMenuIsTheTargetsAndItsChoiceThePages)
{
    auto client = client_for(new_recorder());
    client->LoadUrl(web_page("select.html").c_str());
    ASSERT_TRUE(title_is(client, "ready"));
    // A press, with no button held yet, then a release with the left one held. The point (100, 45)
    // is the middle of the element, which starts at (20, 30) and is 160 by 30.
    const auto click_select = [&] {
        vyl::web::page_mouse_click(*client, 100, 45, vyl::web::PageButton::left, false, 1, 0);
        vyl::web::page_mouse_click(*client, 100, 45, vyl::web::PageButton::left, true, 1, vyl::web::kPageLeftButton);
    };
    // A loaded machine may drop a click before the page has laid out: the
    // click is made again until the menu opens.
    for (int opened = 1; opened <= 2; opened++) {
        // Up to five clicks of three seconds for each menu. The target still declines here, so the
        // second menu can open only if the first was closed.
        for (int attempt = 0; attempt < 5 && target.menus < opened; attempt++) {
            click_select();
            web_run_until([&] { return target.menus >= opened; }, 3000);
        }
        ASSERT_GE(target.menus, opened) << "menu " << opened;
    }
    // Label, whether it is a group's title, enabled, selected.
    const std::tuple<const char *, bool, bool, bool> entries[] = {
        {"first", false, true, true},
        {"more", true, false, false},
        {"second", false, true, false},
        {"third", false, false, false},
    };
    // An assertion, since the loop below indexes the menu by this table's size.
    ASSERT_EQ(target.menu_items.size(), std::size(entries));
    for (size_t i = 0; i < std::size(entries); i++) {
        const auto &[label, group, enabled, selected] = entries[i];
        EXPECT_EQ(target.menu_items[i].label, label);
        EXPECT_EQ(target.menu_items[i].group_label, group) << label;
        EXPECT_EQ(target.menu_items[i].enabled, enabled) << label;
        EXPECT_EQ(target.menu_items[i].selected, selected) << label;
    }
    EXPECT_EQ(target.menu_at, (PixelRect{20, 30, 160, 30})) << "the element's place in the page";
    EXPECT_EQ(webkit_web_view_get_title(client->GetBrowser()), std::string("ready")) << "nothing chosen";
    // Indexes count the group's title: "first" is 0, "more" 1, "second" 2. The page names that
    // last one b in its title.
    target.menu_answer = 2;
    click_select();
    EXPECT_TRUE(title_is(client, "chose b"));
}

TEST_F(WebClient, AProxyThatIsNoAddressIsReported)
{
    vyl_cef_shutdown(1);
    // Emptied before the start, so a row found below comes from reading this file. The start still
    // answers 0: a bad proxy address is reported but does not stop the engine.
    vyl::console::clear();
    std::ofstream(cweb_getproxypreffile()) << "not an address\n";
    ASSERT_EQ(vyl_cef_startup(), 0);
    bool reported = false;
    for (const auto &row : vyl::console::rows())
        reported = reported || row.text == "jweb: proxy address 'not an address' in proxyurl.pref is not a URI";
    EXPECT_TRUE(reported);
}

TEST_F(WebClient, TheEngineStartsOnceAndEndsWhenForced)
{
    WebKitWebContext *context = vyl::web::engine_context();
    ASSERT_NE(context, nullptr);
    // Starts are counted. SetUp's was the first and this is the second, so the unforced shutdown
    // below brings the count back to one and the context stays.
    EXPECT_EQ(vyl_cef_startup(), 0);
    EXPECT_EQ(vyl::web::engine_context(), context) << "no second context";
    EXPECT_EQ(vyl_cef_shutdown(0), 0);
    EXPECT_EQ(vyl::web::engine_context(), context) << "one start is still standing";
    auto client = client_for(new_recorder());
    client->LoadUrl(web_page("a.html").c_str());
    ASSERT_TRUE(title_is(client, "A"));
    // Shows that there are processes to end, without which the later check for none would prove
    // nothing.
    EXPECT_FALSE(web_engine_children().empty());
    EXPECT_EQ(vyl_cef_startup(), 0);
    // Two starts stand again here, and the forced shutdown ends the engine in spite of them.
    EXPECT_EQ(vyl_cef_shutdown(1), 0);
    EXPECT_EQ(vyl::web::engine_context(), nullptr);
    EXPECT_EQ(client->GetBrowser(), nullptr) << "the engine closed the view";
    // The processes take a moment to exit after the shutdown has returned, so they are polled for.
    EXPECT_TRUE(web_run_until([] { return web_engine_children().empty(); }, 3000));
    EXPECT_EQ(vyl_cef_shutdown(0), 0) << "nothing left to end";
    client->LoadUrl(web_page("b.html").c_str());
    // The condition cannot hold: this just runs the loop for 100 ms, time enough for a queued load
    // to make a view if one were going to.
    web_run_until([] { return false; }, 100);
    EXPECT_EQ(client->GetBrowser(), nullptr) << "no load once the engine ended";
}

namespace {

// Whether something accepts connections on the address and port.
bool web_listens(const char *address, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &where.sin_addr);
    // A refused connection makes the answer false, and so does a socket that could not be made.
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0;
    close(fd);
    return connected;
}

// A port nothing listens on now.
int web_free_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    // The zeroed address has port 0, which asks the system to pick a free port. getsockname then
    // tells which one it was.
    bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where);
    socklen_t size = sizeof where;
    getsockname(fd, reinterpret_cast<sockaddr *>(&where), &size);
    close(fd);
    return ntohs(where.sin_port);
}

// This program again, with the filter and the environment given; answers
// whether it passed.
bool web_run_self(const char *filter, const char *variable, const std::string &value)
{
    // The child replaces itself with a fresh copy of the program, so nothing the engine has
    // already read or started in this process carries over.
    const pid_t child = fork();
    if (child == 0) {
        setenv(variable, value.c_str(), 1);
        if (std::string(variable) == "VYL_WEB_TEST_NO_DISPLAY")
            unsetenv("DISPLAY");
        const std::string argument = std::string("--gtest_filter=") + filter;
        char self[4096] = "";
        // readlink adds no terminator and answers -1 on failure, hence the spare byte and the line
        // after it. An empty path makes execl fail.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        self[length > 0 ? length : 0] = 0;
        execl(self, self, argument.c_str(), nullptr); // the engine looks beside the program's path

        // Reached when execl fails. _exit skips the exit handlers and buffers copied from the
        // parent, and 127 makes the parent answer false.
        _exit(127);
    }
    int status = 0;
    // A child ended by a signal counts as failed, as does any exit status but 0.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The inspector's port is read when the first context is made: in a run of
// this program of its own.
TEST(WebEnginePort, TheInspectorListensOnlyOnThisMachinesPort)
{
    // The variable tells the two runs apart: the outer one picks a port and starts the program
    // again, the inner one finds the variable set and does the check. No fixture is used, so the
    // inner run sets up the home, the message loop and the permission itself.
    if (const char *given = std::getenv("VYL_WEB_TEST_PORT")) {
        const int port = std::atoi(given);
        TempHome home;
        juce::MessageManager::getInstance();
        web_engine_permit(true);
        // Must come before the start, which makes the context that reads it.
        cweb_setremotedebuggingport(port);
        ASSERT_EQ(vyl_cef_startup(), 0);
        auto client = BrowserClient::make(nullptr, nullptr);
        client->LoadUrl(web_page("a.html").c_str());
        EXPECT_TRUE(web_run_until([port] { return web_listens("127.0.0.1", port); }));
        char name[256] = "";
        gethostname(name, sizeof name);
        addrinfo *found = nullptr;
        addrinfo hints = {};
        // IPv4 alone, as the results are read as sockaddr_in below.
        hints.ai_family = AF_INET;
        // Any address of this machine but the loopback one gets nothing.
        if (getaddrinfo(name, nullptr, &hints, &found) == 0) {
            for (addrinfo *a = found; a; a = a->ai_next) {
                char text[INET_ADDRSTRLEN] = "";
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr, text, sizeof text);
                // True for text that does not start with "127.", so a host name mapped to a
                // loopback address is passed over.
                if (std::string(text).rfind("127.", 0) != 0) {
                    EXPECT_FALSE(web_listens(text, port)) << text;
                }
            }
            freeaddrinfo(found);
        }
        // The client is let go before the engine is ended, the order the fixture gives other
        // tests.
        client.reset();
        vyl_cef_shutdown(1);
        return;
    }
    const int port = web_free_port();
    EXPECT_TRUE(web_run_self("WebEnginePort.*", "VYL_WEB_TEST_PORT", std::to_string(port)));
}

// Without a display the engine is unavailable, asked once: in a run of
// this program of its own without DISPLAY.
TEST(WebEngineUnavailable, WithoutADisplayBothAnswerMinusOne)
{
    if (std::getenv("VYL_WEB_TEST_NO_DISPLAY")) {
        // Permitted first, so that the missing display is the reason left for refusing.
        web_engine_permit(true);
        EXPECT_FALSE(vyl_cef_isavailable());
        EXPECT_EQ(web_engine_unavailable_reason(), "no X11 display");
        // A display named after the first question changes nothing, because the first answer is
        // kept.
        setenv("DISPLAY", ":0", 1);
        EXPECT_FALSE(vyl_cef_isavailable()) << "checked once";
        EXPECT_EQ(vyl_cef_startup(), -1);
        EXPECT_EQ(vyl_cef_shutdown(1), -1);
        vyl::console::clear();
        vylcefbrowser_initclass();
        t_object owner_stand_in = {};
        // Making the object fails with null, and the console tells the user why, with the same
        // reason as above.
        EXPECT_EQ(object_new(gensym("nobox"), gensym("vylcefbrowser"), &owner_stand_in), nullptr);
        bool told = false;
        for (const auto &row : vyl::console::rows())
            told = told || row.text == "vylcefbrowser: web pages are not shown: no X11 display";
        EXPECT_TRUE(told);
        return;
    }
    EXPECT_TRUE(web_run_self("WebEngineUnavailable.*", "VYL_WEB_TEST_NO_DISPLAY", "1"));
}
