// The Fonts panel's component off screen: what a font shown in it selects,
// what the person's picks write into the application object, typing to
// select a family, the slider's arrow keys, the fixed-width families, and
// the panel object's window attributes.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "font_panel_component.h"
#include "temp_home.h"
#include "vyl/internal/jucefontpanel.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

using vyl::editor::FontPanelComponent;

// The application object is whatever the symbol "vyl" is bound to at the moment of the call, so
// this is of use only after the suite's start-up has run.
t_object *app()
{
    return gensym("vyl")->s_thing;
}

class FontPanelView : public ::testing::Test {
protected:
    // The application is started once for all the tests here, so what one test writes into it is
    // still there for the next. The temporary home is made first and kept until the suite ends.
    static void SetUpTestSuite()
    {
        home = new TempHome;
        startup_application();
    }
    static void TearDownTestSuite()
    {
        delete home;
    }
    // Puts in values that the picks under test are told apart from. The panel is a member and so
    // already built, which means anything its construction wrote is overwritten here.
    void SetUp() override
    {
        object_attr_setsym(app(), gensym("fontpanelfontname"), gensym("none"));
        object_attr_setfloat(app(), gensym("fontpanelfontsize"), -1);
    }
    static std::string sent_name()
    {
        return object_attr_getsym(app(), gensym("fontpanelfontname"))->s_name;
    }
    static double sent_size()
    {
        return object_attr_getfloat(app(), gensym("fontpanelfontsize"));
    }
    // Gives the text of the selected row, or "(none)" when no row is selected or the list has some
    // other kind of model. The row is tested first because JUCE reports no selection as -1.
    static juce::String selected(juce::ListBox &list)
    {
        auto *model = dynamic_cast<vyl::editor::StringArrayListBoxModel *>(list.getModel());
        const int row = list.getSelectedRow();
        return row >= 0 && model ? model->getStrings()[row] : juce::String("(none)");
    }
    static TempHome *home;
    FontPanelComponent panel;
};

TempHome *FontPanelView::home = nullptr;

} // namespace

TEST_F(FontPanelView, AShownFontSelectsItsRowsAndSendsNothing)
{
    // The last four fields are what the panel must show. A size of 12.5 has no row but still
    // appears as text, and a size of 0 leaves the text empty.
    struct Case {
        const char *family, *style;
        float size;
        const char *familyRow, *styleRow, *sizeText, *sizeRow;
    } cases[] = {
        {"Lato", "Bold", 12, "Lato", "Bold", "12", "12"},
        {"Lato", "Bold", 12.5f, "Lato", "Bold", "12.5", "(none)"},
        {"DejaVu Sans", "Book", 0, "DejaVu Sans", "Book", "", "(none)"},
        {"", "", 14, "(none)", "(none)", "14", "14"}, // differing families and styles show none
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size));
        // The same panel goes through all the cases, so each one must also clear what the one
        // before selected; the last goes from a real family to none.
        panel.setSelection(c.family, c.style, c.size, false);
        EXPECT_EQ(selected(panel.getFamilyList()), c.familyRow);
        EXPECT_EQ(selected(panel.getTypefaceList()), c.styleRow);
        EXPECT_EQ(panel.getSizeText(), c.sizeText);
        EXPECT_EQ(selected(panel.getSizeList()), c.sizeRow);
    }
    // Still the values from SetUp: showing a font is not a pick.
    EXPECT_EQ(sent_name(), "none");
    EXPECT_EQ(sent_size(), -1);
}

TEST_F(FontPanelView, PicksWriteTheFontIntoTheApplication)
{
    panel.setSelection("Lato", "Regular", 12, false);
    // The order of the cases matters. The panel keeps its state between them, so the two size
    // picks at the end are sent with the family and style chosen in the third case.
    struct Case {
        std::function<void()> act;
        const char *name;
        double size;
    } cases[] = {
        {[&] { panel.handleFontChange("Lato", "regular", 12, true); }, "Lato", 12}, // the family alone
        {[&] { panel.handleFontChange("Lato", "Bold", 12, true); }, "Lato Bold", 12},
        {[&] { panel.handleFontChange("DejaVu Sans", "Bold", 18, true); }, "DejaVu Sans Bold", 18},
        {[&] { panel.getSizeEditor().setText("x", juce::sendNotificationSync); }, "DejaVu Sans Bold", -1}, // no size
        {[&] { panel.getSizeList().selectRow(panel.getSizeList().getModel()->getNumRows() - 1); }, "DejaVu Sans Bold",
         288},
    };
    for (const Case &c : cases) {
        // Called by hand to reset the application's two attributes, so each case is judged by its
        // own write. It does not touch the panel.
        SetUp();
        c.act();
        EXPECT_EQ(sent_name(), c.name);
        EXPECT_EQ(sent_size(), c.size);
    }
    EXPECT_EQ(panel.getCurrentSize(), 288);
}

TEST_F(FontPanelView, TypingOneLetterWalksTheFamiliesBeginningWithIt)
{
    panel.setSelection("Lato", "Regular", 12, false);
    std::vector<juce::String> expected;
    // The expected families are taken from the panel's own list, in its order, so the test depends
    // on no particular font beyond there being three that begin with "d".
    for (const auto &family : panel.getFamilies())
        if (family.startsWithIgnoreCase("d"))
            expected.push_back(family);
    ASSERT_GE(expected.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // A repeated letter steps to the next match and is not read as the prefix "dd". The first
        // press reaches the first "d" family although Lato is selected.
        EXPECT_TRUE(panel.getFamilyList().keyPressed(juce::KeyPress('d', {}, 'd')));
        EXPECT_EQ(selected(panel.getFamilyList()), expected[i]);
        EXPECT_EQ(panel.getCurrentFamily(), expected[i]); // a typed row is a pick
    }
    EXPECT_EQ(sent_name(), expected[2].toStdString());
    // Two letters find the first family at or after the row that has them.
    panel.setSelection("Lato", "Regular", 12, false);
    // The pause outlasts the time in which letters are joined into a prefix. Without it the
    // earlier presses of "d" could still count and "li" would not be matched alone.
    juce::Time::waitForMillisecondCounter(juce::Time::getMillisecondCounter() + 1100); // a new prefix
    panel.getFamilyList().keyPressed(juce::KeyPress('l', {}, 'l'));
    // Sent straight after the "l", so the two letters form one prefix.
    panel.getFamilyList().keyPressed(juce::KeyPress('i', {}, 'i'));
    EXPECT_TRUE(selected(panel.getFamilyList()).startsWithIgnoreCase("li"));
}

TEST_F(FontPanelView, TheSliderArrowsStopAtItsEnds)
{
    auto &slider = panel.getSlider();
    // Set without notification, so that only the key press acts on the panel.
    slider.setValue(1, juce::dontSendNotification);
    EXPECT_FALSE(slider.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(slider.getValue(), 1);
    slider.setValue(100, juce::dontSendNotification);
    EXPECT_TRUE(slider.keyPressed(juce::KeyPress(juce::KeyPress::upKey))); // consumed
    EXPECT_EQ(slider.getValue(), 100);
    slider.setValue(40, juce::dontSendNotification);
    // The key's result does not tell whether the value moved: this press returns false and still
    // steps from 40 to 39, while the one at the top end returns true and changes nothing.
    EXPECT_FALSE(slider.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(slider.getValue(), 39);
}

TEST_F(FontPanelView, FixedWidthOnlyListsTheMonospacedFamilies)
{
    // Counted before the filter is applied, as the measure for both the shorter list and the
    // restored one.
    const int all = panel.getFamilies().size();
    // The last argument rebuilds the family list as well as setting the selection, and passing
    // false further down brings the full list back.
    panel.setSelection("Liberation Mono", "Regular", 12, true);
    EXPECT_LT(panel.getFamilies().size(), all);
    EXPECT_TRUE(panel.getFamilies().contains("Liberation Mono"));
    EXPECT_TRUE(panel.getFamilies().contains("DejaVu Sans Mono"));
    EXPECT_FALSE(panel.getFamilies().contains("Lato"));
    panel.setSelection("Lato", "Regular", 12, false);
    EXPECT_EQ(panel.getFamilies().size(), all);
}

TEST_F(FontPanelView, ThePanelObjectsWindowAttributes)
{
    t_object *x = jucefontpanel_new();
    ASSERT_NE(x, nullptr);
    long count = 0;
    // A null pointer and a zero count make the getter allocate the atoms, which the caller then
    // frees.
    t_atom *atoms = nullptr;
    ASSERT_EQ(object_attr_getvalueof(x, gensym("windowrect"), &count, &atoms), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(atom_getfloat(atoms), 100);
    EXPECT_EQ(atom_getfloat(atoms + 1), 100);
    EXPECT_EQ(atom_getfloat(atoms + 2), 400);
    sysmem_freeptr(atoms);
    t_atom three[3];
    for (t_atom &a : three)
        atom_setfloat(&a, 50);
    // A rectangle needs four numbers, so three are refused with -1.
    EXPECT_EQ(object_attr_setvalueof(x, gensym("windowrect"), 3, three), -1);
    t_atom four[4];
    for (t_atom &a : four)
        atom_setfloat(&a, 1);
    // Four atoms would be the right count for a colour, yet "bgcolor" refuses them, as "title"
    // does; the title is read back below to show that it kept its value.
    EXPECT_EQ(object_attr_setvalueof(x, gensym("bgcolor"), 4, four), -1);
    EXPECT_EQ(object_attr_setvalueof(x, gensym("title"), 4, four), -1);
    // Both are reset because atoms still points at freed memory, which the getter could take for a
    // buffer supplied by the caller.
    count = 0;
    atoms = nullptr;
    object_attr_getvalueof(x, gensym("title"), &count, &atoms);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(atoms), gensym("Fonts"));
    sysmem_freeptr(atoms);
    t_atom_long handled = 0;
    // The answer comes back in the pointer itself: 1 for a command the panel takes, null for one
    // it does not.
    EXPECT_EQ(object_method(x, gensym("updatecommand"), gensym("close"), &handled), reinterpret_cast<void *>(1));
    EXPECT_EQ(object_method(x, gensym("updatecommand"), gensym("save"), &handled), nullptr);
    object_free(x);
}
