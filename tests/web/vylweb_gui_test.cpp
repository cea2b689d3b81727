// VylWeb over a page view the test makes: the addresses connectURL loads,
// the system's own addresses handed to the URL callback without a load,
// the main frame's title and finished load, the count of a page's
// resources, a cancelled load that is no error, the context menu without
// the items that would leave the view, and the script object every page
// finds on its window.
#include "web_fixtures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <webkit2/webkit2.h>

#include "vyl/vylweb.h"
#include "web_value.h"

namespace {

using vyl::web::Value;

// Filled by the callbacks, which get its address as their context. The lists and the finish count
// grow over a whole test, while total, completed and failed hold the latest report only.
struct PluginHeard {
    std::vector<std::string> titles, history, errors, urls;
    int finished = 0;
    int total = 0, completed = 0, failed = 0;
};

class VylWebView : public WebEngineTest {
protected:
    void SetUp() override
    {
        WebEngineTest::SetUp();
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", vyl::web::engine_context(), nullptr));
        window = gtk_offscreen_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
        // The container takes over the new view, so destroying the window in TearDown also
        // disposes of the view, and nothing else releases it.
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        gtk_widget_show_all(window);
        web = std::make_unique<VylWeb>(view, &heard);
        web->setTitleCallback([](void *c, const char *t) { static_cast<PluginHeard *>(c)->titles.push_back(t); });
        web->setHistoryCallback([](void *c, const char *u) { static_cast<PluginHeard *>(c)->history.push_back(u); });
        web->setErrorCallback([](void *c, const char *e) { static_cast<PluginHeard *>(c)->errors.push_back(e); });
        web->setFinishLoadCallback([](void *c) { static_cast<PluginHeard *>(c)->finished++; });
        web->setVylUrlCallback([](void *c, int kind, const char *rest) {
            // Kind and remainder are joined into one text, so one comparison covers both: kind 0
            // with "x" is "0 x".
            static_cast<PluginHeard *>(c)->urls.push_back(std::to_string(kind) + " " + rest);
        });
        web->setResourceCallback([](void *c, int total, int completed, int failed) {
            auto *h = static_cast<PluginHeard *>(c);
            h->total = total;
            h->completed = completed;
            h->failed = failed;
        });
    }
    // The VylWeb goes first because it works on the view, which goes with the window.
    void TearDown() override
    {
        web.reset();
        gtk_widget_destroy(window);
        WebEngineTest::TearDown();
    }
    // Waits for the finish callback and for WebKit to be idle. The count is never reset, so a test
    // that waits for a second load has to ask for 2.
    bool loaded(int finishes = 1)
    {
        return web_run_until([&] { return heard.finished >= finishes && !webkit_web_view_is_loading(view); });
    }

    PluginHeard heard;
    WebKitWebView *view = nullptr;
    GtkWidget *window = nullptr;
    std::unique_ptr<VylWeb> web;
};

TEST(VylWebAddress, ConnectURLCompletesAWordIntoAnAddress)
{
    const std::pair<const char *, const char *> cases[] = {
        {"word", "http://word.com"}, {"a:b", "a:b.com"}, {"", "about:blank"},
        {"vyl.org", "http://vyl.org"}, {"file:///x/y.html", "file:///x/y.html"},
    };
    for (const auto &[text, address] : cases)
        EXPECT_EQ(VylWeb::loadedAddress(text), address) << text;
}

TEST_F(VylWebView, APageReportsItsTitleResourcesAndFinishAndItsOwnAddressesOnlyReachTheCallback)
{
    web->connectURL(web_page("plugin_page.html").c_str());
    ASSERT_TRUE(loaded());
    // Comparing whole lists also catches a title or an address that is reported twice.
    EXPECT_EQ(heard.titles, std::vector<std::string>{"Plug-in page"});
    EXPECT_EQ(heard.history, std::vector<std::string>{web_page("plugin_page.html")});
    ASSERT_TRUE(web_run_until([&] { return heard.completed == 3; }));
    EXPECT_EQ(heard.total, 3) << "the page and its two images";
    EXPECT_EQ(web->resourceCount(), 3);
    EXPECT_EQ(heard.failed, 0);

    web->connectURL("vyl:x");
    // Checked without running the main loop, so the callback must be called from inside
    // connectURL. The click below passes through the page instead and has to be waited for.
    EXPECT_EQ(heard.urls, std::vector<std::string>{"0 x"});
    webkit_web_view_evaluate_javascript(view, "document.getElementById('message').click()", -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_TRUE(web_run_until([&] { return heard.urls.size() == 2; }));
    EXPECT_EQ(heard.urls[1], "1 a b%2Fc") << "an escaped slash stays escaped";
    // Gives a navigation started by mistake time to show before the address is read.
    web_run_until([] { return false; }, 100);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), web_page("plugin_page.html")) << "nothing navigated";
    EXPECT_TRUE(heard.errors.empty());
}

TEST_F(VylWebView, ACancelledLoadIsNoErrorAndAMissingPageIs)
{
    // A server that never answers: the load is stopped while it waits.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one, and getsockname reads it back for the
    // address.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&at), size), 0);
    // Listening is enough for the system to complete the connection. As nothing accepts or answers
    // it, the request stays pending until it is stopped.
    ASSERT_EQ(listen(silent, 4), 0);
    getsockname(silent, reinterpret_cast<sockaddr *>(&at), &size);
    bool failed = false;
    g_signal_connect(view, "load-failed", G_CALLBACK(+[](WebKitWebView *, WebKitLoadEvent, gchar *, GError *, bool *f) {
                         *f = true;
                         // FALSE lets the signal go on to the other handlers, so this observer
                         // does not hide the failure from them.
                         return FALSE;
                     }),
                     &failed);
    web->connectURL(("http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/").c_str());
    // A counted resource shows that the load is under way, so the stop has something to cancel.
    ASSERT_TRUE(web_run_until([&] { return web->resourceCount() > 0; }));
    webkit_web_view_stop_loading(view);
    // Without this wait the empty error list would prove nothing, as the cancellation might not
    // have been signalled yet.
    ASSERT_TRUE(web_run_until([&] { return failed; }));
    close(silent);
    EXPECT_TRUE(heard.errors.empty()) << ::testing::PrintToString(heard.errors);
    // The counterpart: a missing file does reach the same callback, so the silence above was not a
    // callback that never works.
    web->connectURL(web_page("nosuch.html").c_str());
    ASSERT_TRUE(web_run_until([&] { return !heard.errors.empty(); }));
}

TEST_F(VylWebView, EveryPageFindsTheScriptObjectOnItsWindow)
{
    // The object is set before the load, so the page's own script can already read it. The quote
    // inside the text must survive being carried into the page, where the title has to read: seen
    // 1 a"b.
    web->setScriptObject(Value::dictionary({{"n", Value::integer(1)}, {"s", Value::text("a\"b")}}), "vylTest");
    web->connectURL(web_page("plugin_page.html").c_str());
    // g_strcmp0 accepts null, which the title is until the page has one.
    ASSERT_TRUE(web_run_until([&] { return g_strcmp0(webkit_web_view_get_title(view), "seen 1 a\"b") == 0; }));
    EXPECT_NE(web->dataRepresentationOfType("HTML Document").find("vylTest"), std::string::npos);
    EXPECT_EQ(web->dataRepresentationOfType("Text"), "");
    // The return value says only that the type was accepted; the new title is waited for below.
    // "Text" is refused, and since the title still becomes "Given", the refused data did not
    // replace the page.
    EXPECT_TRUE(web->loadDataRepresentation("<title>Given</title>", "HTML Document"));
    EXPECT_FALSE(web->loadDataRepresentation("x", "Text"));
    EXPECT_TRUE(web_run_until([&] { return g_strcmp0(webkit_web_view_get_title(view), "Given") == 0; }));
    EXPECT_EQ(web->source(), "<title>Given</title>");
}

TEST_F(VylWebView, TheContextMenuLosesTheItemsThatLeaveTheView)
{
    const WebKitContextMenuAction kept[] = {WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_RELOAD};
    const WebKitContextMenuAction removed[] = {
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
        WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
    };
    WebKitContextMenu *menu = webkit_context_menu_new();
    // The items to be removed stand next to each other, so a loop that moves on after removing
    // one, and thereby skips its neighbour, would leave some behind.
    for (WebKitContextMenuAction a : removed)
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(a));
    for (WebKitContextMenuAction a : kept)
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(a));
    // Starts as TRUE, so the FALSE checked below has to come from the signal. It tells WebKit to
    // go on and show the menu.
    gboolean none = TRUE;
    g_signal_emit_by_name(view, "context-menu", menu, nullptr, nullptr, &none);
    EXPECT_FALSE(none);
    // Stops the test on a wrong count, because the loop reads positions 0 and 1. The kept items
    // must also still be in their old order.
    ASSERT_EQ(webkit_context_menu_get_n_items(menu), 2u);
    for (guint i = 0; i < 2; ++i)
        EXPECT_EQ(webkit_context_menu_item_get_stock_action(webkit_context_menu_get_item_at_position(menu, i)), kept[i]);
    g_object_unref(menu);

    // This ends the work but does not delete the object, which TearDown still destroys. An address
    // of the system's own normally reaches the callback within connectURL, so the list can be
    // checked at once.
    web->free();
    web->connectURL("vyl:after");
    EXPECT_TRUE(heard.urls.empty()) << "nothing after free";
}

} // namespace
