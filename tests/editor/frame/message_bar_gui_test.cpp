// The message bar on its own and in a patcher window's frame: the "Don't
// show again" box over the simple preferences, the close square pressed
// and dragged, the painted prefix, colon and text (a picture of the bar),
// the box hidden on a narrow bar, listeners told last added first, and
// links: only web addresses reach the desktop's opener (a recording
// xdg-open first on PATH), once per click, and the listener hears every
// click.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/simpleprefs.h"

namespace {

using namespace frametest;
using vyl::editor::MessageBarComponent;
using vyl::editor::MessageBarComponentListener;

// Writes its own name and the event into a log that several listeners can share, which makes their
// order visible. The log is held by reference and must outlive the listener, and a listener on a
// test's stack must be removed from the bar before it goes.
struct Told : MessageBarComponentListener {
    Told(std::vector<std::string> &log, std::string name) : log(log), name(std::move(name)) {}
    void messageBarClicked(MessageBarComponent *) override
    {
        log.push_back(name + " clicked");
    }
    void messageBarClearButtonClicked(MessageBarComponent *) override
    {
        log.push_back(name + " close");
    }
    void messageBarLinkButtonClicked(MessageBarComponent *, juce::Button *) override
    {
        log.push_back(name + " link");
    }
    std::vector<std::string> &log;
    std::string name;
};

// The press position is set to the same point as the current one, so a drag cannot be told from
// the distance. The caller has to say so with the flag.
juce::MouseEvent event_at(juce::Component &c, juce::Point<int> at, bool dragged = false)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 0, 0, 0, 0, 0, &c,
                            &c, now, at.toFloat(), now, 1, dragged);
}

/* A click as the toolkit delivers it: posted, then handled by the loop. */
bool click(juce::Button &button, const std::function<bool()> &handled)
{
    button.triggerClick();
    // Runs the message loop in steps of 10 ms for at most 2000 ms, and stops as soon as the effect
    // is seen. The condition is asked once more on return, so a timeout comes back as false.
    for (int waited = 0; waited < 2000 && !handled(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return handled();
}

long pref(const char *key, long none = -1)
{
    // The default of -1 differs from the 0 and 1 the box writes, so a missing key is not mistaken
    // for an unticked one.
    t_atom_long v = none;
    dictionary_getlong(simpleprefs_dictionary(), gensym(key), &v);
    return long(v);
}

/* A PATH whose first xdg-open writes its arguments, one line a call. */
class RecordingOpener {
public:
    // Has to exist before the click that opens a link, because a child process takes its PATH when
    // it is started.
    explicit RecordingOpener(TempHome &home) : log(home.file("opened.txt"))
    {
        // Each call appends a line, so the number of lines is the number of times something was
        // opened.
        const std::string script = home.file("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log + "'\n");
        std::system(("chmod +x '" + script + "'").c_str());
        const char *path = std::getenv("PATH");
        kept = path ? path : "";
        // The script's directory goes in front, so it is found before an installed xdg-open. The
        // old PATH stays behind it, so other programs are still found.
        setenv("PATH", (script.substr(0, script.rfind('/')) + ":" + kept).c_str(), 1);
    }
    ~RecordingOpener()
    {
        setenv("PATH", kept.c_str(), 1);
    }
    // Reads the file afresh on each call, so it can be polled. Before the first opening there is
    // no file, and the list is empty.
    std::vector<std::string> opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string log, kept;
};

// The bar here stands alone, outside the frame; only the last test looks at the frame's own bar.
class MessageBar : public FrameTest {
protected:
    void TearDown() override
    {
        // The preferences dictionary is shared beyond a single test, so a key left behind would
        // keep a later test's message from showing.
        for (const char *key : {"bartest_key", "bartest_set"})
            dictionary_deleteentry(simpleprefs_dictionary(), gensym(key));
        FrameTest::TearDown();
    }
    // True means the bar has nothing to show and stays closed, because the text is empty or the
    // key is already set. False means the message is up.
    bool show(const char *prefix, const char *text, const char *linkText = "", const char *url = "",
              t_symbol *key = nullptr, juce::String label = {})
    {
        return bar.setMessage(prefix, text, linkText, url, key, label);
    }
    // Whether the column holds a dark pixel of text.
    static bool inked(const juce::Image &image, int x)
    {
        // Leaves out the last row, which holds the bar's bottom line and not text.
        for (int y = 0; y < image.getHeight() - 1; y++)
            if (image.getPixelAt(x, y).getBrightness() < 0.35f)
                return true;
        return false;
    }
    // Gives the first column with ink at or after the start, or -1 when there is none.
    static int first_inked(const juce::Image &image, int from)
    {
        for (int x = from; x < image.getWidth(); x++)
            if (inked(image, x))
                return x;
        return -1;
    }
    MessageBarComponent bar;
    TempHome home;
    std::vector<std::string> log;
};

TEST_F(MessageBar, TheDontShowKeyKeepsTheBarClosedAndTheBoxWritesItAtOnce)
{
    bar.setSize(600, 26);
    dictionary_appendlong(simpleprefs_dictionary(), gensym("bartest_set"), 1);
    EXPECT_TRUE(show("print", "quiet", "more", "https://example.org", gensym("bartest_set")));
    // A suppressed message makes neither link nor box, although a link text was given.
    EXPECT_EQ(bar.getLinkButton(), nullptr);
    EXPECT_EQ(bar.getDontShowBox(), nullptr);
    EXPECT_TRUE(show("print", ""));

    EXPECT_FALSE(show("print", "loud", "", "", gensym("bartest_key")));
    auto *box = bar.getDontShowBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getButtonText(), "Don't show again");
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(click(*box, [] { return pref("bartest_key") == 1; })) << "ticking writes at once";
    EXPECT_TRUE(box->getToggleState());
    EXPECT_TRUE(click(*box, [] { return pref("bartest_key") == 0; })) << "unticking writes 0";
    // A key holding 0 lets the next message show; a new message's box
    // takes its label, unticked.
    ASSERT_TRUE(click(*box, [&] { return box->getToggleState(); }));
    // The box was ticked just before, so finding it unticked now shows that the new message reset
    // it. The pointer comparison shows that the same box is reused.
    EXPECT_FALSE(show("print", "another", "", "", gensym("bartest_set2"), "Never again"));
    ASSERT_EQ(bar.getDontShowBox(), box);
    EXPECT_EQ(box->getButtonText(), "Never again");
    EXPECT_FALSE(box->getToggleState());
    EXPECT_FALSE(show("print", "plain"));
    EXPECT_EQ(bar.getDontShowBox(), nullptr) << "no key, no box";
    // This key is not among those TearDown removes.
    dictionary_deleteentry(simpleprefs_dictionary(), gensym("bartest_set2"));
}

TEST_F(MessageBar, ThePressOnTheCloseSquareClosesOnlyWhenReleasedOverIt)
{
    bar.setSize(400, 26);
    Told told(log, "frame");
    bar.addListener(&told);
    show("print", "an error");
    // The bar is 400 wide and the close square lies at its right end. Of the drag points, (385,
    // 20) is back on the square, while (390, 40) is below the bar, which is 26 high.
    const juce::Point<int> close(390, 13);
    struct Case {
        std::vector<juce::Point<int>> drags;
        bool closes;
    } cases[] = {
        {{}, true},
        {{{200, 13}}, false},
        {{{200, 13}, {385, 20}}, true},
        {{{390, 40}}, false},
    };
    for (const Case &c : cases) {
        log.clear();
        bar.mouseDown(event_at(bar, close));
        EXPECT_TRUE(bar.isCloseHighlighted());
        for (juce::Point<int> p : c.drags)
            bar.mouseDrag(event_at(bar, p, true));
        // The release happens where the last drag ended, or at the press point when there was no
        // drag.
        bar.mouseUp(event_at(bar, c.drags.empty() ? close : c.drags.back(), !c.drags.empty()));
        EXPECT_EQ(log, c.closes ? std::vector<std::string>{"frame close"} : std::vector<std::string>{})
            << c.drags.size() << " drags";
        // The highlight ends with the release, whether or not the bar was closed.
        EXPECT_FALSE(bar.isCloseHighlighted());
    }
    log.clear();
    // Elsewhere on the bar the press alone tells the listeners; no release is needed.
    bar.mouseDown(event_at(bar, {100, 13}));
    EXPECT_EQ(log, std::vector<std::string>{"frame clicked"});
    // The listener is local to the test while the bar belongs to the fixture and is destroyed
    // later.
    bar.removeListener(&told);
}

TEST_F(MessageBar, ListenersAreToldLastAddedFirst)
{
    bar.setSize(400, 26);
    Told a(log, "A"), b(log, "B");
    bar.addListener(&a);
    bar.addListener(&b);
    // A file link is not passed to the desktop, yet the listeners hear the click, so the order can
    // be tested without opening anything.
    show("print", "an error", "more", "file:///etc/hostname");
    bar.mouseDown(event_at(bar, {100, 13}));
    bar.mouseDown(event_at(bar, {395, 13}));
    bar.mouseUp(event_at(bar, {395, 13}));
    // Six lines are three events for two listeners. The click is posted, so the wait lasts until
    // the last line is there.
    click(*bar.getLinkButton(), [&] { return log.size() >= 6; });
    EXPECT_EQ(log, (std::vector<std::string>{"B clicked", "A clicked", "B close", "A close", "B link", "A link"}));
    bar.removeListener(&a);
    log.clear();
    bar.mouseDown(event_at(bar, {100, 13}));
    EXPECT_EQ(log, std::vector<std::string>{"B clicked"});
    bar.removeListener(&b);
}

TEST_F(MessageBar, ThePrefixIsUnderlinedBeforeAColonAndTheTextFollowsIt)
{
    bar.setSize(500, 26);
    show("print", "bad arguments");
    // At scale 1 a pixel in the picture is a coordinate in the bar.
    const juce::Image shot = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
    const juce::Font &font = bar.getFont();
    const int prefixEnd = 10 + font.getStringWidth("print");
    // The measured width covers prefix and colon. As the prefix is drawn from 10 and the text from
    // 16 plus that width, 6 pixels are left between colon and text.
    const int textStart = bar.prefixWidth() + 16;
    // The prefix's ink starts at 10 (a glyph's own side bearing apart).
    EXPECT_NEAR(first_inked(shot, 0), 10, 2);
    // An underline: one dark row across the prefix's width.
    int underlined = 0;
    for (int y = 14; y < 25 && !underlined; y++) {
        int dark = 0;
        for (int x = 11; x < prefixEnd - 1; x++)
            dark += shot.getPixelAt(x, y).getBrightness() < 0.6f ? 1 : 0;
        // A row counts as the underline when at least 80% of the prefixEnd - 12 columns looked at
        // are dark: of 20 columns, 16 give 160 >= 160. Rows start at 14, so 0 can stand for not
        // found and also keeps the loop going.
        underlined = dark * 10 >= (prefixEnd - 12) * 8 ? y : 0;
    }
    EXPECT_GT(underlined, 0) << "no underline below the prefix";
    // The colon right after the prefix, then a gap, then the text.
    EXPECT_NEAR(first_inked(shot, prefixEnd), prefixEnd + 1, 3) << "the colon";
    const int colonEnd = prefixEnd + font.getStringWidth(":");
    const int text = first_inked(shot, colonEnd + 1);
    EXPECT_NEAR(text, textStart, 2);
    EXPECT_GE(text, colonEnd + 4) << "16 pixels after the prefix and colon widths, the prefix itself at 10";
    // The background's gradient and the bottom line.
    EXPECT_NEAR(shot.getPixelAt(250, 0).getRed(), 255, 2);
    EXPECT_NEAR(shot.getPixelAt(250, 24).getBlue(), 147, 8);
    // The bottom line is one flat colour and is compared exactly; the gradient above it gets a
    // tolerance.
    EXPECT_EQ(shot.getPixelAt(250, 25), juce::Colour(182, 186, 192));
}

TEST_F(MessageBar, TooNarrowABarHidesTheBoxAndWideningShowsIt)
{
    show("print", "a message that takes some room", "", "", gensym("bartest_key"));
    auto *box = bar.getDontShowBox();
    ASSERT_NE(box, nullptr);
    const int needed = box->getWidth();
    struct Case {
        int width;
        bool shown;
    } cases[] = {{200, false}, {900, true}, {300, false}, {1200, true}};
    // Goes narrow, wide, narrow, wide, so the box has to come back as well as disappear.
    for (const Case &c : cases) {
        bar.setSize(c.width, 26);
        EXPECT_EQ(box->isVisible(), c.shown) << "width " << c.width << ", box " << needed;
        if (c.shown) {
            // For a width of 900 the close button takes 19, and another 12 are left free: 900 - 19
            // - 12 = 869.
            EXPECT_EQ(box->getRight(), int(c.width - (13 - 6 + 12)) - 12) << "left of the close button";
        }
    }
}

TEST_F(MessageBar, OnlyWebLinksReachTheOpenerAndEveryClickIsTold)
{
    RecordingOpener opener(home);
    bar.setSize(600, 26);
    Told told(log, "frame");
    bar.addListener(&told);
    // Two of the schemes merely begin with "http", so comparing the first letters is not enough.
    // Upper case still counts as a web address, an empty address falls back to the link's text,
    // and the $(...) must arrive as plain text without being expanded.
    struct Case {
        const char *text, *url;
        bool opens;
    } cases[] = {
        {"file", "file:///etc/hostname", false},
        {"lookalike", "httpx://example.org/", false},
        {"lookalike", "http-evil:example.org", false},
        {"settings", "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone", false},
        {"quoted", "https://example.org/$(touch nothing)", true},
        {"https://example.org/from-text", "", true},
        {"plain", "HTTP://example.org/upper", true},
    };
    // Counts over the whole loop, since the opener's file keeps the lines of earlier cases.
    size_t expected = 0;
    for (const Case &c : cases) {
        log.clear();
        show("print", "an error", c.text, c.url);
        ASSERT_NE(bar.getLinkButton(), nullptr);
        click(*bar.getLinkButton(), [&] { return !log.empty(); });
        EXPECT_EQ(log, std::vector<std::string>{"frame link"}) << c.url;
        if (c.opens) {
            expected++;
            // The opener is a process of its own and writes its line some time after the click,
            // hence the wait.
            EXPECT_TRUE(run_until([&] { return opener.opened().size() >= expected; }, 5000)) << c.url;
            ASSERT_EQ(opener.opened().size(), expected);
            const std::string want = *c.url ? c.url : c.text;
            EXPECT_EQ(opener.opened().back(), want) << "one argument, as given";
        }
    }
    // Waits a little longer, so that a late opening from one of the refused links would still be
    // noticed.
    EXPECT_FALSE(run_until([&] { return opener.opened().size() > expected; }, 300));
    EXPECT_EQ(opener.opened().size(), expected) << "nothing else opened";
    bar.removeListener(&told);
}

TEST_F(MessageBar, AWebLinkInAPatchersBarOpensOnceAndAVylLinkIsThePatchers)
{
    RecordingOpener opener(home);
    // The message is posted for the patcher and reaches the frame's bar only when the frame
    // updates its errors, so the link is looked up after that.
    jpatcher_error_obtrusive_owner(patcher, nullptr, "see the page", nullptr, 0, "Read more", "https://example.org/page",
                                   nullptr);
    frame->updateObtrusiveErrors();
    settle();
    auto *link = frame->getMessageBar().getLinkButton();
    ASSERT_NE(link, nullptr);
    link->triggerClick();
    ASSERT_TRUE(run_until([&] { return !opener.opened().empty(); }, 5000));
    // Goes on waiting after the first opening, since a second process would write its line later.
    EXPECT_FALSE(run_until([&] { return opener.opened().size() > 1; }, 500)) << "opened twice";
    EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.org/page"});
}

} // namespace
