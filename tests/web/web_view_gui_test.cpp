// A page shown in a component, used with the X server's own pointer and
// keyboard (xdotool) on a desktop managed by openbox: clicks, a press of
// two buttons let go at once, keys, a menu's shortcut, the wheel, the hand
// over a link, and the page's pixels on screen.  The application is set
// up as the program sets it up, so that the server's events reach the
// toolkit's windows.
#include "web_fixtures.h"

#include <algorithm>

#include "application.h"
#include "web_component.h"

unsigned long web_screen_pixel(int x, int y); // x11_screen.cpp

namespace {

using vyl::web::BrowserClient;
using vyl::web::ImageRenderer;
using vyl::web::WebComponent;

// The window around the page: it records the keys the page leaves.
class WebTestWindow : public juce::Component {
public:
    bool keyPressed(const juce::KeyPress &key) override
    {
        keys.push_back(key);
        return true;
    }
    std::vector<juce::KeyPress> keys;
};

class WebView : public WebEngineTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        suite_home = std::make_unique<TempHome>();
        juce::MessageManager::getInstance();
        app = std::make_unique<VylApplication>(StartupPhases{[] {}, [] { return 0L; }, [] {}});
        app->moreThanOneInstanceAllowed();
        app->initialise("");
    }
    static void TearDownTestSuite()
    {
        app->shutdown();
        app.reset();
        suite_home.reset();
    }
    void SetUp() override
    {
        WebEngineTest::SetUp();
        owner = new_recorder(0);
        renderer = std::make_shared<ImageRenderer>();
        client = BrowserClient::make(renderer.get(), &owner->ob);
        view = std::make_unique<WebComponent>(client, renderer);
        window.setBounds(60, 60, 320, 220);
        view->setBounds(10, 10, 300, 200);
        window.addAndMakeVisible(*view);
        window.addToDesktop(0);
        window.setVisible(true);
        window.toFront(true);
        ASSERT_TRUE(web_run_until([this] { return window.isShowing() && window.getPeer() != nullptr; }));
    }
    void TearDown() override
    {
        std::system("xdotool mouseup 1 mouseup 3 2>/dev/null");
        web_run_until([] { return false; }, 50);
        window.removeFromDesktop();
        view.reset();
        client.reset();
        WebEngineTest::TearDown();
    }

    bool load(const std::string &page, const char *title)
    {
        view->loadUrl(web_page(page));
        return web_run_until([&] {
            WebKitWebView *shown = client->GetBrowser();
            return shown && g_strcmp0(webkit_web_view_get_title(shown), title) == 0 && !webkit_web_view_is_loading(shown) &&
                   renderer->image().getWidth() == 300;
        });
    }
    std::string title() const
    {
        WebKitWebView *shown = client->GetBrowser();
        const char *text = shown ? webkit_web_view_get_title(shown) : nullptr;
        return text ? text : "";
    }
    bool title_holds(const std::string &words, int ms = 3000)
    {
        return web_run_until([&] { return (" " + title() + " ").find(" " + words + " ") != std::string::npos; }, ms);
    }
    // xdotool with the pointer at a point of the page first.
    void pointer(int x, int y, const std::string &action = "")
    {
        const juce::Point<int> at = view->localPointToGlobal(juce::Point<int>(x, y));
        const std::string command =
            "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + action;
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        web_run_until([] { return false; }, 60);
    }
    // A busy server maps the window late: the pointer moves over the page
    // until the toolkit finds it there.
    bool pointer_reaches_page()
    {
        auto over = [this] {
            juce::Component *under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            return under && view->isParentOf(under);
        };
        for (int k = 0; k < 50 && !over(); ++k)
            pointer(150 + k % 5, 150);
        return over();
    }
    // A click on the page's lower half until the page has heard it (the
    // first may come before the window is mapped), which gives it the focus.
    bool click_page()
    {
        for (int attempt = 0; attempt < 5; attempt++) {
            pointer(150, 180, "click 1");
            if (title_holds("up0", 1000))
                return true;
        }
        return false;
    }

    static inline std::unique_ptr<TempHome> suite_home;
    static inline std::unique_ptr<VylApplication> app;
    WebRecorder *owner = nullptr;
    std::shared_ptr<ImageRenderer> renderer;
    std::shared_ptr<BrowserClient> client;
    std::unique_ptr<WebComponent> view;
    WebTestWindow window;
};

// The colour of the screen at a point of a component.
juce::Colour web_screen_colour(juce::Component &c, int x, int y)
{
    const juce::Point<int> at = c.localPointToGlobal(juce::Point<int>(x, y));
    const unsigned long pixel = web_screen_pixel(at.x, at.y);
    return juce::Colour(static_cast<juce::uint8>(pixel >> 16), static_cast<juce::uint8>(pixel >> 8),
                        static_cast<juce::uint8>(pixel));
}

} // namespace

TEST_F(WebView, ARedPageIsRedOnScreen)
{
    ASSERT_TRUE(load("red.html", "Red"));
    EXPECT_TRUE(web_run_until([this] {
        const juce::Colour seen = web_screen_colour(*view, 150, 100);
        return seen.getRed() > 240 && seen.getGreen() < 15 && seen.getBlue() < 15;
    })) << web_screen_colour(*view, 150, 100).toString();
}

TEST_F(WebView, AClickRunsThePagesHandler)
{
    ASSERT_TRUE(load("input.html", "ready"));
    ASSERT_TRUE(pointer_reaches_page());
    pointer(150, 100, "click 1");
    EXPECT_TRUE(title_holds("click")) << title();
    EXPECT_TRUE(title_holds("down0 up0")) << title();
}

// The server's second button reaches the toolkit's components only as a
// flag of later events: the press of both is made here as the toolkit
// would pass it on.
TEST_F(WebView, OneReleaseAfterTwoButtonsReleasesBoth)
{
    ASSERT_TRUE(load("input.html", "ready"));
    juce::Component *page = view->child();
    ASSERT_NE(page, nullptr);
    const auto event = [page](juce::ModifierKeys mods) {
        const juce::Point<float> at(150, 180);
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, page,
                                page, now, at, now, 1, false);
    };
    page->mouseDown(event(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                             juce::ModifierKeys::rightButtonModifier)));
    EXPECT_TRUE(title_holds("down0 down2")) << title();
    page->mouseUp(event(juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_TRUE(title_holds("up0 up2")) << title();
    page->mouseUp(event(juce::ModifierKeys()));
    web_run_until([] { return false; }, 200);
    EXPECT_EQ(title(), "down0 down2 up0 up2") << "nothing more to release";
}

TEST_F(WebView, AKeyGivesTheThreeKeyEventsAndAShortcutIsLeftToTheMenus)
{
    ASSERT_TRUE(load("input.html", "ready"));
    ASSERT_TRUE(pointer_reaches_page());
    ASSERT_TRUE(click_page()) << title();
    ASSERT_EQ(0, std::system("xdotool key a"));
    EXPECT_TRUE(title_holds("keydown:a keypress:a keyup:a")) << title();
    ASSERT_EQ(0, std::system("xdotool key ctrl+s"));
    EXPECT_TRUE(web_run_until([this] {
        for (const juce::KeyPress &key : window.keys)
            if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 's' || key.getKeyCode() == 'S'))
                return true;
        return false;
    })) << "the window never saw Ctrl+S";
    EXPECT_EQ(title().find("keydown:s"), std::string::npos) << title();
}

TEST_F(WebView, AWheelNotchScrollsThePage)
{
    ASSERT_TRUE(load("input.html", "ready"));
    ASSERT_TRUE(pointer_reaches_page());
    pointer(150, 180, "click 5");
    EXPECT_TRUE(title_holds("scrolled")) << title();
}

TEST_F(WebView, ALinkShowsTheHand)
{
    ASSERT_TRUE(load("input.html", "ready"));
    ASSERT_TRUE(pointer_reaches_page());
    pointer(40, 20);
    pointer(41, 21);
    EXPECT_TRUE(web_run_until([this] { return holds("oncursorchange pointer"); }));
    pointer(150, 100);
    EXPECT_TRUE(web_run_until([this] { return holds("oncursorchange default"); }));
}

namespace {

// The toolkit's windows on the desktop other than the test's own.
juce::Component *web_other_desktop_window(juce::Component &own)
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); i++) {
        juce::Component *c = desktop.getComponent(i);
        if (c != &own && c->isShowing())
            return c;
    }
    return nullptr;
}

// The entries of a menu window, top to bottom.
std::vector<juce::Component *> web_menu_entries(juce::Component &menu)
{
    std::vector<juce::Component *> entries;
    for (juce::Component *child : menu.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            entries.push_back(child);
    std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->getY() < b->getY(); });
    return entries;
}

} // namespace

// The menu's entries are the page's in order, a group's title among them;
// a choice reaches the page, and a menu dismissed without one opens again.
TEST_F(WebView, ASelectOpensTheToolkitsMenuBelowItAndTheChoiceReachesThePage)
{
    ASSERT_TRUE(load("select.html", "ready"));
    ASSERT_TRUE(pointer_reaches_page());
    const auto open_menu = [this]() -> juce::Component * {
        for (int attempt = 0; attempt < 5; attempt++) {
            pointer(100, 45, "click 1");
            if (web_run_until([this] { return web_other_desktop_window(window) != nullptr; }, 2000))
                return web_other_desktop_window(window);
        }
        return nullptr;
    };
    juce::Component *menu = open_menu();
    ASSERT_NE(menu, nullptr) << "no menu of the toolkit";
    const juce::Rectangle<int> element = view->localAreaToGlobal(juce::Rectangle<int>(20, 30, 160, 30));
    const juce::Rectangle<int> shown = menu->getScreenBounds();
    EXPECT_GE(shown.getY(), element.getBottom() - 2) << shown.toString() << " below " << element.toString();
    EXPECT_NEAR(shown.getX(), element.getX(), 8) << shown.toString();
    EXPECT_GE(shown.getWidth(), element.getWidth());

    std::vector<juce::Component *> entries = web_menu_entries(*menu);
    ASSERT_EQ(entries.size(), 4u) << "first, the group's title, second, third";

    // Dismissed: nothing chosen, and the page can open its menu again.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(web_run_until([this] { return web_other_desktop_window(window) == nullptr; }));
    menu = open_menu();
    ASSERT_NE(menu, nullptr) << "a dismissed menu keeps the page from opening another";
    EXPECT_EQ(title(), "ready");

    entries = web_menu_entries(*menu);
    ASSERT_EQ(entries.size(), 4u);
    // The menu follows the pointer on its own clock: the pointer rests on
    // the entry before each click, until the page has the choice.
    const juce::Point<int> second = entries[2]->getScreenBounds().getCentre();
    const std::string move = "xdotool mousemove " + std::to_string(second.x) + " " + std::to_string(second.y);
    bool chosen = false;
    for (int attempt = 0; attempt < 5 && !chosen; attempt++) {
        ASSERT_EQ(0, std::system(move.c_str()));
        web_run_until([] { return false; }, 150);
        ASSERT_EQ(0, std::system("xdotool click 1"));
        chosen = title_holds("chose b", 1000);
    }
    EXPECT_TRUE(chosen) << title();
    EXPECT_TRUE(web_run_until([this] { return web_other_desktop_window(window) == nullptr; }));
}
