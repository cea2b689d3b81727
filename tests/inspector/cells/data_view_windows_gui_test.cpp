// A data view's component in a window of its own, on a display with a
// window manager: the caption over a header column (only for a headline
// that says more than the name, 26 pixels high right above the header,
// 14 wider than the text), the info button (after 200 ms, only in the
// active window), the click screen over every cell, the column menu's
// numbers, and numbers dragged with the pointer (xdotool): each digit
// steps by its place, the pointer comes back to the press and a drag at
// the screen's top goes on.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "dataview_component_fixture.h"
#include "floating_parts.h"
#include "label_cell.h"
#include "vyl/internal/vyl_look_and_feel.h"

namespace {

using namespace dataviewtest;
using vyl::inspector::DataViewClickScreenComponent;
using vyl::inspector::InfoButtonComponent;
using vyl::inspector::TableHeaderCaptionTracker;

// Serves the message loop in slices of 10 ms, so timers, window events and X input are handled
// while a test waits. The condition is checked before the first slice, so one that already holds
// costs nothing. A condition that never holds turns the call into a plain wait of ms milliseconds,
// which the drag helpers below use with the result ignored.
bool run_until(const std::function<bool()> &done, int ms = 3000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // Asked once more after the loop, so a condition met during the last slice still counts.
    return done();
}

// The client's clues: a header's headline by column name, and a cell's
// text.
std::map<std::string, const char *> &headlines()
{
    // The map keeps bare pointers and copies no text, so entries must outlive their use; the tests
    // put string literals in it. It lasts for the whole process, and a test assigns the full map
    // rather than adding to it.
    static std::map<std::string, const char *> all;
    return all;
}

void client_headerclue(Client *, t_jcolumn *column, void *, char **headline, char **text, char *named)
{
    const auto found = headlines().find(jcolumn_getname(column)->s_name);
    // For a column without an entry the three outputs stay exactly as the caller set them.
    if (found == headlines().end())
        return;
    *headline = const_cast<char *>(found->second);
    *text = const_cast<char *>("more");
    *named = 0;
}

// Answers the same clue for any column and row, since the info button test asks only whether a
// button appears and not what it says.
void client_cellclue(Client *, t_symbol *, t_rowref, char **headline, char **text, char *named, char *usertext)
{
    *headline = const_cast<char *>("a");
    *text = const_cast<char *>("the cell's clue");
    *named = *usertext = 0;
}

// Whether the click screen was told.
int &screen_clicks()
{
    // Process-wide, because the method that counts is a lambda without captures and has no other
    // place to keep it. A test sets it to 0 before counting.
    static int clicks = 0;
    return clicks;
}

// Makes an object whose only added method counts its calls. The caller owns it and frees it with
// object_free.
t_object *new_screen_target()
{
    // The initializer of a static local runs once, so the class is made and registered on the
    // first call and later calls only allocate.
    static t_class *c = [] {
        t_class *made = class_new("tclickscreentarget", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        // The unary plus turns the lambda into a plain function pointer, which as_method can then
        // take.
        class_addmethod(made, as_method(+[](t_object *) { ++screen_clicks(); }), "clickinscreen", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

class DataViewWindowsTest : public DataViewComponentTest {
protected:
    // Runs once per suite rather than per test, because the clue methods belong to the client
    // class and not to one object.
    static void SetUpTestSuite()
    {
        DataViewComponentTest::SetUpTestSuite();
        class_addmethod(client_class(), as_method(client_headerclue), "headerclue", ATOMTYPE_CANT, 0);
        class_addmethod(client_class(), as_method(client_cellclue), "cellclue", ATOMTYPE_CANT, 0);
    }
    void TearDown() override
    {
        // The window holds the component as a child without owning it. Destroying the component
        // first takes it out of a window that still exists; the base class tears down its part
        // last.
        component.reset();
        window.reset();
        DataViewComponentTest::TearDown();
    }
    // Columns a and b over rows 1 to 3, in a focused window at 200, 200.
    void showInWindow()
    {
        // Each label equals the column's name, which is what makes the headline "a" add nothing in
        // the caption test. Only row 1 is given a text.
        for (const char *name : {"a", "b"}) {
            jcolumn_setlabel(jdataview_addcolumn(dv, gensym(name), nullptr, 0), gensym(name));
            state().texts[{name, 1}] = "one";
        }
        for (long n = 1; n <= 3; ++n)
            jdataview_addrow(dv, row(n));
        ASSERT_NE(nullptr, showComponent());
        window = std::make_unique<juce::Component>("data view window");
        window->setBounds(200, 200, 300, 200);
        window->addAndMakeVisible(*component);
        window->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window->setVisible(true);
        window->toFront(true);
        component->setWantsKeyboardFocus(true);
        // The window manager grants focus some time after toFront, so the loop has to run until
        // the peer reports it. The info button depends on this window being the active one.
        ASSERT_TRUE(run_until([&] { return window->getPeer() && window->getPeer()->isFocused(); }))
            << "the window never became the active one";
    }
    // Builds an event for calling a handler directly, without moving the real pointer. The point
    // is in the coordinates of the given component, which serves as both target and originator;
    // there are no modifiers, and the press position equals the current one, so it doesn't count
    // as a drag.
    juce::MouseEvent eventAt(juce::Component &where, juce::Point<int> at)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &where, &where, now,
                                at.toFloat(), now, 1, false);
    }
    int columnId(const char *name) { return jdataview_colname2id(dv, gensym(name)); }
    void *section() { return jdataview_getnthsection(dv, 0); }
    std::unique_ptr<juce::Component> window;
};

TEST_F(DataViewWindowsTest, AHeaderCaptionShowsOnlyAHeadlineThatSaysMore)
{
    // Column a's headline repeats its name and must give no caption; column b's says more and must
    // give one.
    headlines() = {{"a", "a"}, {"b", "the second column"}};
    jdataview_setcolumnheadercluemsg(dv, gensym("headerclue"));
    jdataview_setshowcolumnheadercaptions(dv, 1);
    showInWindow();
    TableHeaderCaptionTracker *tracker = component->getCaptionTracker();
    ASSERT_NE(nullptr, tracker);
    juce::TableHeaderComponent &header = component->getTable()->getHeader();
    // In the header's own coordinates; the header's screen position is added below before
    // comparing with the caption, which is a desktop window.
    const juce::Rectangle<int> b = header.getColumnPosition(1);
    tracker->mouseEnter(eventAt(header, {10, 5}));
    EXPECT_EQ(nullptr, tracker->getCaption()) << "a headline equal to the name";
    // Moves on to column b without leaving the header, so the caption has to follow a move as well
    // as an enter.
    tracker->mouseMove(eventAt(header, {b.getX() + 10, 5}));
    auto *caption = tracker->getCaption();
    ASSERT_NE(nullptr, caption);
    EXPECT_TRUE(caption->isOnDesktop());
    const juce::Rectangle<int> shown = caption->getScreenBounds();
    const juce::Rectangle<int> place = b + header.getScreenPosition();
    // Measured with the font at run time rather than written as a number, so the expected width
    // follows whatever font the machine has.
    const int textWidth = vyl::editor::VylLookAndFeel::systemFont(12.0f, juce::Font::bold)
                              .getStringWidth("the second column");
    EXPECT_EQ(26, shown.getHeight());
    // A JUCE rectangle's bottom is the first row below it, so equality means the caption touches
    // the header with neither gap nor overlap.
    EXPECT_EQ(place.getY(), shown.getBottom()) << "right above the header";
    EXPECT_EQ(textWidth + 14, shown.getWidth());
    // One pixel of tolerance, since halving odd widths rounds to whole pixels.
    EXPECT_NEAR(place.getCentreX(), shown.getCentreX(), 1);
    // Captions off: none.
    tracker->mouseExit(eventAt(header, {-5, -5}));
    EXPECT_EQ(nullptr, tracker->getCaption());
    jdataview_setshowcolumnheadercaptions(dv, 0);
    // The same point that brought up the caption before, so only the setting differs.
    tracker->mouseEnter(eventAt(header, {b.getX() + 10, 5}));
    EXPECT_EQ(nullptr, tracker->getCaption());
}

TEST_F(DataViewWindowsTest, TheInfoButtonShowsAfter200MsOnlyInTheActiveWindow)
{
    showInWindow();
    t_jcolumn *a = jdataview_getnamedcolumn(dv, gensym("a"));
    jcolumn_setshowinfobutton(a, 1);
    jcolumn_setcellcluemsg(a, gensym("cellclue"));
    // Taken before the enter, so the measured time can't come out shorter than the button's real
    // delay.
    const auto start = juce::Time::getMillisecondCounter();
    component->mouseEnteredSectionCell(section(), 0, columnId("a"), eventAt(*component, {5, 5}));
    InfoButtonComponent *button = component->getInfoButton();
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->belongsTo(section(), 0, columnId("a")));
    // The button exists as soon as the cell is entered, but goes on the desktop only when its
    // delay has passed.
    EXPECT_FALSE(button->isOnDesktop());
    ASSERT_TRUE(run_until([&] { return button->isOnDesktop(); }));
    // The bound is 190 rather than 200 to leave room for the coarseness of timers.
    EXPECT_GE(juce::Time::getMillisecondCounter() - start, 190u);
    // Entering the button shows the clue; leaving the cell elsewhere ends it.
    button->mouseEnter(eventAt(*button, {2, 2}));
    component->mouseExitedSectionCell(section(), 0, columnId("a"), eventAt(*component, {250, 150}));
    EXPECT_EQ(nullptr, component->getInfoButton());
    // Column b has none.
    component->mouseEnteredSectionCell(section(), 1, columnId("b"), eventAt(*component, {5, 5}));
    EXPECT_EQ(nullptr, component->getInfoButton());
    // Another window active: none.
    juce::Component other("other window");
    other.setBounds(600, 200, 200, 100);
    other.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    other.setVisible(true);
    other.toFront(true);
    // Losing focus also arrives through the loop; entering a cell before that would still find the
    // window active.
    ASSERT_TRUE(run_until([&] { return !window->getPeer()->isFocused(); }));
    // Column a has its button switched on and showed one above, so its absence here comes from the
    // window being inactive.
    component->mouseEnteredSectionCell(section(), 2, columnId("a"), eventAt(*component, {5, 5}));
    EXPECT_EQ(nullptr, component->getInfoButton());
}

TEST_F(DataViewWindowsTest, AClickAnywhereOnTheViewReachesTheClickScreen)
{
    state().kinds = {{1, {1, 0}}};
    jcolumn_setrowcomponentmsg(jdataview_addcolumn(dv, gensym("c"), nullptr, 0), gensym("rowcomponent"));
    showInWindow();
    component->getTable()->updateContent();
    t_object *target = new_screen_target();
    screen_clicks() = 0;
    component->addClickScreen(target);
    DataViewClickScreenComponent *screen = component->getClickScreen();
    ASSERT_NE(nullptr, screen);
    // getComponentAt gives the deepest component at a point, so getting the screen itself means
    // that no cell or header lies over it there.
    for (juce::Point<int> at : {juce::Point<int>{5, 5}, {20, 30}, {250, 30}, {150, 190}})
        EXPECT_EQ(screen, component->getComponentAt(at)) << at.toString();
    screen->mouseDown(eventAt(*screen, {20, 30}));
    EXPECT_EQ(1, screen_clicks());
    component->removeClickScreen();
    EXPECT_NE(nullptr, component->getComponentAt(juce::Point<int>{20, 30}));
    // Freed only after the click screen that was given it has been removed.
    object_free(target);
}

TEST_F(DataViewWindowsTest, AColumnMenuNumbersItsItemsAndSeparators)
{
    t_atom items[3];
    atom_setsym(items, gensym("one"));
    atom_setsym(items + 1, gensym("-"));
    atom_setsym(items + 2, gensym("two"));
    const char enabled[3] = {1, 1, 0};
    juce::PopupMenu menu;
    // Items are numbered by position from 1 and a separator uses up its number: "two" at index 2
    // gets 3, not 2. That lets a chosen number lead straight back to the item's atom, at number
    // minus 1.
    DataViewComponent::fillColumnMenu(menu, 3, items, enabled);
    std::vector<std::string> seen;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto &item = it.getItem();
        seen.push_back(item.isSeparator ? "-" : item.text.toStdString() + " " + std::to_string(item.itemID) +
                                                    (item.isEnabled ? "" : " disabled"));
    }
    EXPECT_EQ((std::vector<std::string>{"one 1", "-", "two 3 disabled"}), seen);
}

} // namespace

namespace {

// The pointer, as the X server has it.
juce::Point<int> pointer_now()
{
    // Stays 0, 0 if the command can't be started or prints no position.
    int x = 0, y = 0;
    if (FILE *p = popen("xdotool getmouselocation --shell", "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, p)) {
            // Each line is tried against both patterns. sscanf stores nothing unless the literal
            // prefix matches, so "X=512" sets x alone and the screen and window lines set neither.
            std::sscanf(line, "X=%d", &x);
            std::sscanf(line, "Y=%d", &y);
        }
        pclose(p);
    }
    return {x, y};
}

// Blocks until the command has finished, and the message loop doesn't run meanwhile; the events
// are handled in the run_until that follows. It returns void because ASSERT_EQ requires that.
void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args).c_str())) << args;
}

class DataViewDragTest : public DataViewWindowsTest {
protected:
    // Column c of text cells whose numbers drag as floats, row 1 "12.345".
    vyl::inspector::LabelCustomComponent *showNumber()
    {
        state().kinds = {{1, {2, 0x100}}};
        t_jcolumn *c = jdataview_addcolumn(dv, gensym("c"), nullptr, 0);
        jcolumn_setrowcomponentmsg(c, gensym("rowcomponent"));
        jcolumn_setvaluemsg(c, gensym("setvalue"), gensym("beginchange"), gensym("endchange"));
        jcolumn_setwidth(c, 120);
        showInWindow();
        component->getTable()->updateContent();
        // Null when the cell's component is of another type, which the tests check before using
        // it.
        return dynamic_cast<vyl::inspector::LabelCustomComponent *>(
            component->getTable()->getSectionCellComponent(section(), 0, columnId("c")));
    }
    // Sets the number and its text together and forgets the messages heard so far. This touches
    // the client's state only; the tests call setState on the cell afterwards when the label has
    // to follow.
    void reset()
    {
        value() = 12.345;
        state().texts[{"c", 1}] = "12.345";
        state().heard.clear();
    }
    // The screen point of the middle of character j of the label's text.
    juce::Point<int> characterAt(vyl::inspector::BoxyLabel &label, int j)
    {
        const juce::Font font = label.getFont();
        float x = float(label.getBorderSize().getLeft() + label.getBorderSize().getRight());
        // Adds up the widths of the characters before j, then half of j's own. For j = 3 in
        // "12.345" that is the widths of "1", "2" and "." plus half the "3".
        for (int k = 0; k < j; ++k)
            x += font.getStringWidthFloat(label.getText().substring(k, k + 1));
        x += font.getStringWidthFloat(label.getText().substring(j, j + 1)) / 2;
        return label.localPointToGlobal(juce::Point<int>(int(x), label.getHeight() / 2));
    }
    // Presses at the point, moves up by the pixels one at a time, releases.
    void dragUp(juce::Point<int> at, int pixels)
    {
        xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " mousedown 1");
        run_until([] { return false; }, 150);
        // One pixel per step with a pause after each, so the moves are handled one by one instead
        // of being merged; the test counts one value per pixel.
        for (int k = 1; k <= pixels; ++k) {
            xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y - k));
            run_until([] { return false; }, 60);
        }
        xdotool("mouseup 1");
        // Leaves time for the end of the change and the pointer's return to take place before the
        // caller looks.
        run_until([] { return false; }, 300);
    }
    // A reference into the client's values, so a test can both set the number and read what a drag
    // has made of it.
    static double &value() { return state().values[std::make_pair(std::string("c"), 1L)]; }
    std::vector<std::string> values()
    {
        std::vector<std::string> sent;
        // rfind with position 0 tests for a prefix. Other messages heard are dropped and the order
        // is kept.
        for (const std::string &line : state().heard)
            if (line.rfind("setvalue", 0) == 0 || line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0)
                sent.push_back(line);
        return sent;
    }
};

TEST_F(DataViewDragTest, DraggingADigitUpStepsByItsPlaceAndPutsThePointerBack)
{
    auto *cell = showNumber();
    ASSERT_NE(nullptr, cell);
    // Characters of "12.345" counted from 0, each dragged up 3 pixels: the "2" steps by 1 (12.345
    // + 3 = 15.345), the "3" by 0.1 (12.645), the "4" by 0.01 (12.375) and the "5" by 0.001
    // (12.348). Index 2 is the decimal point and is left out.
    const struct {
        int character;
        double expected;
    } cases[] = {{1, 15.345}, {3, 12.645}, {4, 12.375}, {5, 12.348}};
    for (const auto &each : cases) {
        reset();
        cell->setState();
        const juce::Point<int> at = characterAt(cell->getLabel(), each.character);
        dragUp(at, 3);
        // Compared within a tolerance, since decimal steps aren't exact in binary.
        EXPECT_NEAR(each.expected, value(), 1e-9) << "character " << each.character;
        const std::vector<std::string> sent = values();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ("begin c 1", sent.front());
        EXPECT_EQ("end c 1", sent.back());
        // The begin, three values for three pixels, and the end.
        EXPECT_EQ(5u, sent.size()) << "one value per pixel";
        EXPECT_EQ(at, pointer_now()) << "the pointer goes back to the press";
    }
    // A plain click sends the begin and the end of a change alone.
    reset();
    const juce::Point<int> at = characterAt(cell->getLabel(), 1);
    xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    run_until([] { return false; }, 400);
    EXPECT_EQ((std::vector<std::string>{"begin c 1", "end c 1"}), values());
}

TEST_F(DataViewDragTest, AtTheScreensTopTheValueKeepsChanging)
{
    auto *cell = showNumber();
    ASSERT_NE(nullptr, cell);
    reset();
    // Replaces the number that reset has just set. With the text "0", character 0 is the units
    // digit.
    value() = 0;
    state().texts[{"c", 1}] = "0";
    cell->setState();
    const juce::Point<int> at = characterAt(cell->getLabel(), 0);
    xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " mousedown 1");
    run_until([] { return false; }, 150);
    // Goes up in steps of 20 and stops short of the edge; the move to y = 2 below then takes the
    // pointer to the top.
    for (int y = at.y - 20; y > 0; y -= 20) {
        xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(y));
        run_until([] { return false; }, 60);
    }
    xdotool("mousemove " + std::to_string(at.x) + " 2");
    run_until([] { return false; }, 100);
    // Read before the second stretch, so the two parts of the drag can be told apart.
    const double atTop = value();
    // The pointer went back to the middle of the screen: moving up goes on.
    const juce::Point<int> middle = pointer_now();
    // Tells a pointer that was moved back from one still at y = 2.
    EXPECT_GT(middle.y, 100);
    // Counted from the pointer's new place, with the button still held: 40 pixels further up in
    // the same drag.
    xdotool("mousemove " + std::to_string(middle.x) + " " + std::to_string(middle.y - 40));
    run_until([] { return false; }, 100);
    xdotool("mouseup 1");
    run_until([] { return false; }, 300);
    EXPECT_GT(atTop, 0.0);
    EXPECT_GT(value(), atTop);
    // The release returns the pointer to the press, even though it was moved to mid-screen in
    // between.
    EXPECT_EQ(at, pointer_now());
}

} // namespace
