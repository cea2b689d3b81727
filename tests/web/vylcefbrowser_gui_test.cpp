// "vylcefbrowser", the browser without a window that plug-ins drive, with
// a test owner that answers its size and takes its pixels.
#include "web_fixtures.h"

#include <thread>

#include "vyl/internal/native_call.h"
#include "vyl/jgeometry.h"

namespace {

struct WebBrowserOwner {
    t_object ob;
    std::vector<std::string> *calls;
    double width;
    int paints;
    int painted_width, painted_height;
    // The first four bytes of the latest paint, in the order blue, green, red, alpha: opaque red
    // reads 0, 0, 255, 255.
    std::uint8_t first_pixel[4];
    t_object *browser;
    bool free_in_paint;
};

t_class *web_browser_owner_class()
{
    // A static initialiser runs once per process, so the classes are registered a single time,
    // before the first test creates an object of either.
    static t_class *made = [] {
        t_class *c = class_new("webtest_browserowner", nullptr, nullptr, sizeof(WebBrowserOwner), nullptr, 0);
        class_addmethod(c, as_method(+[](WebBrowserOwner *x, t_object *browser, double *rect) {
                            // The browser pointer is stored only after object_new has returned, so
                            // a size request made during creation would be logged as coming from
                            // another.
                            x->calls->push_back(browser == x->browser ? "getviewrect" : "getviewrect from another");
                            rect[2] = x->width;
                            rect[3] = 480.0;
                        }),
                        "getviewrect", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(+[](WebBrowserOwner *x, t_object *, char, long, double *, const void *pixels,
                                         long width, long height) {
                            x->calls->push_back("onpaint");
                            x->paints++;
                            x->painted_width = static_cast<int>(width);
                            x->painted_height = static_cast<int>(height);
                            std::memcpy(x->first_pixel, pixels, 4);
                            // The pointer is cleared before the free, so a call that comes back
                            // into the owner meanwhile finds no browser, and TearDown does not
                            // free it again.
                            if (x->free_in_paint && x->browser) {
                                t_object *browser = x->browser;
                                x->browser = nullptr;
                                object_free(browser);
                            }
                        }),
                        "onpaint", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        vylcefbrowser_initclass();
        return c;
    }();
    return made;
}

class WebBrowserObject : public WebEngineTest {
protected:
    void SetUp() override
    {
        WebEngineTest::SetUp();
        owner = static_cast<WebBrowserOwner *>(object_alloc(web_browser_owner_class()));
        owner->calls = &events;
        owner->width = 640.5;
        // The owner has to be filled in first: the new browser receives it as an argument and may
        // call it from then on, which needs the log and the width.
        owner->browser = static_cast<t_object *>(object_new(gensym("nobox"), gensym("vylcefbrowser"), &owner->ob));
        ASSERT_NE(owner->browser, nullptr);
    }
    // The browser goes before the owner it calls, and the engine's fixture is taken down last.
    void TearDown() override
    {
        if (owner->browser)
            object_free(owner->browser);
        object_free(owner);
        WebEngineTest::TearDown();
    }
    void load(const std::string &page)
    {
        object_method(owner->browser, gensym("loadurl"), gensym(web_page(page).c_str()));
    }
    // Looks at the pixel as well as the paint count, so an earlier paint of a blank page does not
    // end the wait.
    bool painted_red()
    {
        return web_run_until([this] {
            return owner->paints > 0 && owner->first_pixel[0] == 0 && owner->first_pixel[1] == 0 &&
                   owner->first_pixel[2] == 255 && owner->first_pixel[3] == 255;
        });
    }
    // The title the page gave itself.
    std::string page_title()
    {
        WebKitWebView *view = nullptr;
        for (WebKitWebView *v : web_views())
            view = v;
        const char *title = view ? webkit_web_view_get_title(view) : nullptr;
        return title ? title : "";
    }
    // Finds the views through GTK's list of toplevel windows, taking those whose direct child is a
    // web view. Freeing the list leaves the windows alone, as they still belong to GTK.
    static std::vector<WebKitWebView *> web_views()
    {
        std::vector<WebKitWebView *> views;
        GList *windows = gtk_window_list_toplevels();
        for (GList *w = windows; w; w = w->next)
            if (GtkWidget *child = gtk_bin_get_child(GTK_BIN(w->data)); child && WEBKIT_IS_WEB_VIEW(child))
                views.push_back(WEBKIT_WEB_VIEW(child));
        g_list_free(windows);
        return views;
    }
    void mouse(const char *selector, double x, double y, long modifiers)
    {
        method fn = object_getmethod(owner->browser, gensym(selector));
        ASSERT_NE(fn, nullptr) << selector;
        // The method is called through its real signature, with the point passed by value. If the
        // lookup above fails, the assertion leaves only this helper, and the test carries on to
        // its next wait.
        vyl::native::call_as<void>(fn, static_cast<void *>(owner->browser), static_cast<t_object *>(nullptr),
                                   t_pt{x, y}, modifiers);
    }
    WebBrowserOwner *owner = nullptr;
};

} // namespace

TEST_F(WebBrowserObject, ARedPageAsksItsSizeThenPaintsRedPixels)
{
    load("red.html");
    ASSERT_TRUE(painted_red());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "getviewrect");
    // A half is rounded to the even neighbour, so 640.5 gives 640, where rounding up would give
    // 641.
    EXPECT_EQ(owner->painted_width, 640) << "640.5 to even";
    EXPECT_EQ(owner->painted_height, 480);
}

TEST_F(WebBrowserObject, MethodsFromAnotherThreadRunOnTheMainThreadInOrder)
{
    // The main thread sits in join until both calls have returned, so they must not wait for it.
    // The loads can only run in the wait that follows, and the red page has to be the one that
    // ends up shown.
    std::thread([this] {
        load("a.html");
        load("red.html");
    }).join();
    EXPECT_TRUE(painted_red());
}

TEST_F(WebBrowserObject, BothButtonsArePressedLeftFirst)
{
    load("input.html");
    // The title shows that the page's script has run and the paint that the view has drawn, so the
    // press does not come too early.
    ASSERT_TRUE(web_run_until([this] { return page_title() == "ready" && owner->paints > 0; }));
    // One call with both bits set has to give two presses. The page adds each event to its title,
    // by button number, 0 for left and 2 for right, so the title also shows the order.
    mouse("mousedown", 150.7, 180.2, 16 | 32);
    EXPECT_TRUE(web_run_until([this] { return page_title() == "down0 down2"; })) << page_title();
    mouse("mouseup", 150.7, 180.2, 16 | 32);
    EXPECT_TRUE(web_run_until([this] { return page_title() == "down0 down2 up0 up2"; })) << page_title();
}

TEST_F(WebBrowserObject, NothingReachesTheOwnerOnceFreed)
{
    load("red.html");
    ASSERT_TRUE(painted_red());
    object_free(owner->browser);
    owner->browser = nullptr;
    // Counted after the free, so calls made during the free itself are not held against it. The
    // condition below is never true, which keeps the main loop running for the whole timeout.
    const size_t seen = events.size();
    web_run_until([] { return false; }, 300);
    EXPECT_EQ(events.size(), seen);
    EXPECT_TRUE(web_views().empty()) << "the page's view closed";
}

TEST_F(WebBrowserObject, AFreeInsideAPaintReturns)
{
    owner->free_in_paint = true;
    load("red.html");
    ASSERT_TRUE(web_run_until([this] { return owner->browser == nullptr; }));
    // Taken once the free inside the paint is over. The view may need more turns of the main loop
    // to close, but none of them may bring another paint.
    const int paints = owner->paints;
    EXPECT_TRUE(web_run_until([] { return web_views().empty(); }, 3000));
    EXPECT_EQ(owner->paints, paints);
}

TEST(WebBrowserWheel, DeltasScrollByWholeStepsOfTenTowardZero)
{
    // The fraction is dropped before the multiplication: 3.99 becomes 3 and then 30, not 39.
    // Toward zero matters below it, where -1.5 gives -10 and rounding down would give -20.
    const std::pair<double, int> cases[] = {{0.9, 0}, {-1.5, -10}, {2.0, 20}, {-0.2, 0}, {3.99, 30}};
    for (const auto &[delta, pixels] : cases)
        EXPECT_EQ(vylcefbrowser_wheel_pixels(delta), pixels) << delta;
}
