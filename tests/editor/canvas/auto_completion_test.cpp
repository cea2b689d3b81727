// The auto-completion window, driven through a real box component's
// editor without a display: the best name filled in inline with its added
// characters selected, Tab and (by preference) the space accepting it,
// Backspace not filling it in again, the arguments and attributes of the
// class past its name with the arrows choosing rows, Escape and the end of
// the edit, the list's height, and the ranking of names.
#include <gtest/gtest.h>

#include <fstream>

#include "auto_completion_component.h"
#include "canvas_fixtures.h"
#include "completing_box.h"
#include "console_rows.h"
#include "temp_home.h"
#include "textfield_component.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/userhistory.h"
#include "vyl/path_names.h"
#include "vyl/preferences.h"
#include "vyl/textfield.h"

namespace {

using namespace canvastest;
using juce::KeyPress;
using vyl::editor::AutoCompletionComponent;
using vyl::editor::TextfieldTextEditor;

// Each test types keys into the editor of one box and reads back the text, the selection and the
// rows of the list. The names offered, the remembered size, the space preference and the history
// outlive an edit, so they are set before the edit begins. Key presses go through press(), which
// lets the message loop run before anything is read. The editor and the list belong to one edit: a
// test that ends the edit and begins another has to fetch the editor again. The ranking test at
// the end needs no box and calls the sort directly on arrays of symbols.
class AutoCompletion : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        editorsupport::completing_box_init();
        editorsupport::completing_box_names() = {"metro", "meter~", "mtof", "trimet"};
        // With the space not accepting, a typed space is plain text unless a test turns the
        // preference on.
        preferences_setchar("autocompletionspace", 0);
        AutoCompletionComponent::rememberedSize = {};
        userhistory_clear();
        set_mode(true, false);
        field = box("tcomplete", 20, 20, 120, 20);
        c = component(field);
        ASSERT_TRUE(c->beginEdit());
        editor = c->getTextfieldComponent()->getEditor();
    }
    void TearDown() override
    {
        // The preference outlives the test, so it is switched on again here for whatever runs
        // next.
        preferences_setchar("autocompletionspace", 1);
        CanvasTest::TearDown();
    }
    // A key as the editor gets it, then the toolkit's change notice.
    void press(const KeyPress &k)
    {
        editor->keyPressed(k);
        // Notices posted to the message queue are delivered only while the loop runs; without
        // these 10 ms a test would read the text and the list as they were before the key.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    void type(const std::string &text)
    {
        // Letters go in one at a time, so the completion runs after each. The key code is the
        // upper-case letter while the text character keeps its case: 'm' is sent as key 'M' with
        // text 'm'.
        for (char ch : text)
            press(ch == ' ' ? KeyPress(KeyPress::spaceKey, {}, ' ')
                            : KeyPress(juce::CharacterFunctions::toUpperCase(juce::juce_wchar(ch)), {}, ch));
    }
    // Asked for afresh on each use, since it is null once the edit has ended.
    AutoCompletionComponent *window()
    {
        return c->getTextfieldComponent()->getAutoCompletion();
    }
    std::string text() const
    {
        return editor->getText().toStdString();
    }
    // Start and end of the selection; two equal numbers are a bare caret.
    std::pair<int, int> selection() const
    {
        auto r = editor->getHighlightedRegion();
        return {r.getStart(), r.getEnd()};
    }
    // Needs a list to exist, because window() is used without a null check. Headings count as rows
    // too.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int k = 0; k < window()->getNumRows(); ++k)
            out.push_back(window()->getRowText(k).toStdString());
        return out;
    }

    TempHome home; // the history reads the preferences folder
    t_object *field = nullptr;
    BoxComponent *c = nullptr;
    // Valid for the current edit only; set again after each beginEdit().
    TextfieldTextEditor *editor = nullptr;
};

TEST_F(AutoCompletion, TheBestNameIsFilledInAndTabAcceptsIt)
{
    type("m");
    ASSERT_NE(nullptr, window());
    EXPECT_EQ("metro", text());
    // One letter was typed and "etro" was added, so the selection runs from 1 to 5 and the next
    // letter replaces it.
    EXPECT_EQ(std::make_pair(1, 5), selection());
    EXPECT_TRUE(window()->isAutofilled());
    // "trimet" is listed because it contains the m, but it comes after the names that begin with
    // it; those three keep the order of the name list.
    EXPECT_EQ((std::vector<std::string>{"metro", "meter~", "mtof", "trimet"}), rows());
    EXPECT_EQ(0, window()->getSelectedRow());
    type("et"); // each letter replaces the selection and completes again
    EXPECT_EQ("metro", text());
    // After "me" the selection would be 2 to 5, after "met" it is 3 to 5: the start follows the
    // typed letters, the end stays at the end of the name.
    EXPECT_EQ(std::make_pair(3, 5), selection());
    press(KeyPress(KeyPress::tabKey));
    EXPECT_EQ("metro", text());
    EXPECT_EQ(std::make_pair(5, 5), selection());
    EXPECT_TRUE(c->isEditing()) << "the list took the Tab";
    // The accepted name is already in the box's text field although the edit is still open.
    EXPECT_EQ("metro", std::string(textfield_getptr(jbox_get_textfield(field))));
}

TEST_F(AutoCompletion, BackspaceAfterACompletionDoesNotFillItInAgain)
{
    type("m");
    ASSERT_EQ("metro", text());
    // Backspace deletes the selected "etro" and nothing else. Filling the name in again at this
    // point would make it impossible to shorten the text.
    press(KeyPress(KeyPress::backspaceKey));
    EXPECT_EQ("m", text());
    EXPECT_FALSE(window()->isAutofilled());
    type("x");
    EXPECT_EQ("mx", text());
    EXPECT_FALSE(window()->listBoxVisible()) << "no name begins with it";
}

TEST_F(AutoCompletion, TheSpaceAcceptsOnlyWithItsPreference)
{
    // With the space accepting, "m" has become "metro" and the space lands after it, giving "metro
    // ". Without it the space replaces the selected "etro", giving "m ".
    struct Case {
        char accepts;
        const char *typed;
    } cases[] = {{1, "metro "}, {0, "m "}};
    for (const Case &k : cases) {
        // Each case needs an empty field and a new edit, so the one that is open is closed first.
        c->endEdit();
        object_method(field, gensym("settext"), const_cast<char *>(""));
        preferences_setchar("autocompletionspace", k.accepts);
        ASSERT_TRUE(c->beginEdit());
        editor = c->getTextfieldComponent()->getEditor();
        type("m ");
        EXPECT_EQ(k.typed, text()) << int(k.accepts);
    }
}

TEST_F(AutoCompletion, PastTheNameTheArgumentsAndMatchingAttributesAreListed)
{
    type("metro ");
    EXPECT_EQ(1, window()->getTokenMode());
    // In this mode the argument names follow their heading, while the attributes are only counted
    // in theirs.
    EXPECT_EQ((std::vector<std::string>{"metro Arguments (2)", "interval", "units", "metro Attributes (3)"}), rows());
    type("@a");
    EXPECT_EQ(2, window()->getTokenMode());
    // After an "@" it is the other way round: the arguments shrink to their heading and the
    // matching attributes are listed. The heading still says 3, the total, although only two begin
    // with "@a".
    EXPECT_EQ((std::vector<std::string>{"metro Arguments (2)", "metro Attributes (3)", "@active", "@autostart"}),
              rows());
    // The first Down passes over both headings and lands on "@active", since a heading cannot be
    // chosen.
    press(KeyPress(KeyPress::downKey));
    EXPECT_EQ("metro @active", text());
    // The description belongs to the chosen row and changes with it.
    EXPECT_EQ("about active", window()->getDescription().toStdString());
    press(KeyPress(KeyPress::upKey)); // the first row: nothing
    EXPECT_EQ("metro @active", text());
    press(KeyPress(KeyPress::downKey));
    EXPECT_EQ("metro @autostart", text());
    press(KeyPress(KeyPress::downKey)); // round to the first
    EXPECT_EQ("metro @active", text());
    EXPECT_TRUE(c->isEditing());
}

TEST_F(AutoCompletion, TheListIsSevenToTenRowsHighOrTheSizeTheUserGaveIt)
{
    // Rows are 20 pixels high. Three names would need 60 but get the minimum of seven rows, 140;
    // fourteen would need 280 but stop at ten rows, 200. A remembered size that is not empty is
    // taken as it is, beyond ten rows too.
    struct Case {
        int names;
        juce::Rectangle<int> remembered, expected;
    } cases[] = {
        {3, {}, {350, 140}},
        {14, {}, {350, 200}},
        {3, {0, 0, 400, 300}, {400, 300}},
    };
    for (const Case &k : cases) {
        c->endEdit();
        object_method(field, gensym("settext"), const_cast<char *>(""));
        editorsupport::completing_box_names().clear();
        for (int n = 0; n < k.names; ++n)
            editorsupport::completing_box_names().push_back("m" + std::to_string(n));
        AutoCompletionComponent::rememberedSize = k.remembered;
        ASSERT_TRUE(c->beginEdit());
        editor = c->getTextfieldComponent()->getEditor();
        type("m");
        EXPECT_EQ(k.expected, window()->getContentSize()) << k.names;
        // The component is 20 pixels higher than its content.
        EXPECT_EQ(k.expected.getHeight() + 20, window()->getHeight()) << "the border below";
    }
}

TEST_F(AutoCompletion, EscapeClosesTheListAndTheEndOfTheEditKeepsTheCompletion)
{
    type("m");
    ASSERT_TRUE(window()->listBoxVisible());
    press(KeyPress(KeyPress::escapeKey));
    EXPECT_FALSE(window()->listBoxVisible());
    // Escape takes away the list, not the text that was filled in.
    EXPECT_EQ("metro", text());
    c->endEdit();
    EXPECT_EQ(nullptr, c->getTextfieldComponent()->getAutoCompletion());
    // The name was never accepted with Tab, yet ending the edit stores the whole of it and not
    // just the typed "m".
    EXPECT_EQ("metro", std::string(textfield_getptr(jbox_get_textfield(field))));
}

TEST_F(AutoCompletion, ANameTypedInAnEarlierRunComesFirst)
{
    // The edit opened by SetUp is closed and the history emptied, so that the next edit works from
    // the file written below.
    c->endEdit();
    userhistory_clear();
    short prefs = 0;
    ASSERT_EQ(0, preferences_path("", 1, &prefs));
    char posix[MAX_PATH_CHARS] = "";
    path_toposixfile(prefs, "userhistory.vylpref", 0, posix);
    std::ofstream(posix) << R"({"newobj": [{"kind": "object", "date": 2, "text": "hz_alpha"},)"
                            R"( {"kind": "object", "date": 1, "text": "hz_beta"}]})";
    // The names are given in the reverse of the expected order, so only the dates can put hz_alpha
    // (2) before hz_beta (1), and both before hzz, which was never used.
    editorsupport::completing_box_names() = {"hzz", "hz_beta", "hz_alpha"};
    ASSERT_TRUE(c->beginEdit());
    editor = c->getTextfieldComponent()->getEditor();
    type("hz");
    ASSERT_NE(nullptr, window());
    EXPECT_EQ((std::vector<std::string>{"hz_alpha", "hz_beta", "hzz"}), rows());
    EXPECT_EQ("hz_alpha", text());
    // Keeps the names read here out of later tests.
    userhistory_clear();
}

TEST(AutoCompletionRanking, ExactThenUsedThenBeginningThenTheRestWithWinnersForTheFirst)
{
    TempHome home;
    // Holds entries of the wrong shape on purpose: a number for a group, a group without winners
    // and a number among the winners. They must be passed over without losing "cycle~", which the
    // "zz" case needs.
    home.file("interfaces/winners.json", R"({"messages": {"winners": ["print", "pack", "trigger"], "losers": ["trap"]},)"
                                         R"( "other": 3, "empty": {}, "signals": {"winners": ["cycle~", 4]}})");
    t_pathid interfaces = 0;
    char rest[MAX_PATH_CHARS] = "";
    ASSERT_EQ(0, path_frompathname((home.path() + "/interfaces").c_str(), &interfaces, rest));
    // In the first case "BET" matches exactly apart from case. "betray" (5) precedes "alphabet"
    // (9) because it also begins with the word; a higher number decides only between names alike
    // in that. Then come the unused beginnings and last "abet".
    struct Case {
        const char *word;
        bool winners;
        std::vector<std::string> names;
        std::vector<std::pair<std::string, long>> used;
        std::vector<std::string> ranked;
    } cases[] = {
        {"bet",
         false,
         {"abet", "betty", "bet~", "BET", "alphabet", "betray"},
         {{"betray", 5}, {"alphabet", 9}},
         {"BET", "betray", "alphabet", "betty", "bet~", "abet"}},
        {"be", false, {"abet", "betty", "bet~"}, {}, {"betty", "bet~", "abet"}},
        {"be", false, {"abet", "betty", "bet~"}, {{"bet~", 3}}, {"bet~", "betty", "abet"}},
        {"be", false, {"abet", "xbe", "ybe"}, {{"ybe", 1}, {"xbe", 2}}, {"xbe", "ybe", "abet"}},
        {"be ", false, {"xbe", "Be"}, {}, {"Be", "xbe"}},
        // The exact match beats a winner and a recent name; only ASCII
        // letters ignore their case there.
        {"PRINT", true, {"printer", "pack", "print"}, {{"printer", 9}}, {"print", "printer", "pack"}},
        {"\xc3\xa9", true, {"\xc3\x89", "\xc3\xa9"}, {}, {"\xc3\xa9", "\xc3\x89"}},
        {"b", true, {"b1", "b2", "b3"}, {{"b3", 2}, {"b1", 1}}, {"b3", "b1", "b2"}},
        {"pa", true, {"pak", "pack", "spam"}, {{"spam", 1}}, {"pack", "spam", "pak"}},
        {"tr", true, {"trim", "trap", "trigger", "track"}, {}, {"trigger", "trim", "trap", "track"}},
        {"tr", false, {"trim", "trap", "trigger", "track"}, {}, {"trim", "trap", "trigger", "track"}},
        {"tr", true, {"trim", "trigger"}, {{"trim", 1}}, {"trim", "trigger"}},
        {"tr", true, {"trap", "trim"}, {}, {"trap", "trim"}},
        {"zz", true, {"xpack", "cycle~", "print"}, {}, {"cycle~", "xpack", "print"}},
        {"zz", true, {"xpack", "print"}, {{"xpack", 1}}, {"xpack", "print"}},
    };
    for (const Case &k : cases) {
        // Zero drops the winners of the case before. With winners only one name is moved up: for
        // "zz" that is "cycle~", while "print", a winner too, stays behind "xpack". A used name
        // that begins with the word still goes first.
        AutoCompletionComponent::winnersRead(k.winners ? interfaces : 0);
        // Two parallel arrays, sorted in place; each kind carries its name so that a swap made in
        // only one array shows.
        std::vector<t_symbol *> names, kinds;
        for (const std::string &n : k.names) {
            names.push_back(gensym(n.c_str()));
            kinds.push_back(gensym(("kind of " + n).c_str()));
        }
        t_hashtab *history = k.used.empty() ? nullptr : hashtab_new(0);
        for (const auto &u : k.used)
            hashtab_storelong(history, gensym(u.first.c_str()), u.second);
        // One word has bytes beyond ASCII, which the plain char pointer constructor of
        // juce::String does not accept, hence fromUTF8.
        AutoCompletionComponent::applyNameSort(juce::String::fromUTF8(k.word), names.data(), kinds.data(),
                                               long(names.size()), history);
        if (history)
            object_free(history);
        std::vector<std::string> ranked;
        for (size_t i = 0; i < names.size(); ++i) {
            ranked.push_back(names[i]->s_name);
            EXPECT_EQ("kind of " + ranked.back(), kinds[i]->s_name) << "kinds follow their names";
        }
        EXPECT_EQ(k.ranked, ranked) << k.word << (k.winners ? " with winners" : "");
    }
    // Relies on the last case having read the winners; after a case without them this would hold
    // for any name.
    EXPECT_FALSE(AutoCompletionComponent::isWinner(gensym("trap"))) << "a loser is no winner";

    // A missing file: no winners.  An empty list: nothing, and no word of it.
    t_pathid nowhere = 0;
    ASSERT_EQ(0, path_frompathname(home.folder("nowhere").c_str(), &nowhere, rest));
    AutoCompletionComponent::winnersRead(nowhere);
    // "print" was a winner until now, so this also shows that a failed read forgets the earlier
    // list.
    EXPECT_FALSE(AutoCompletionComponent::isWinner(gensym("print")));
    // Cleared first, so that the console check sees only what the empty sort prints.
    vyl::console::clear();
    AutoCompletionComponent::applyNameSort("x", nullptr, nullptr, 0, nullptr);
    EXPECT_FALSE(console_has("we lost")) << console_joined();
    // The winners are shared by the whole process and are left empty for other tests.
    AutoCompletionComponent::winnersRead(0);
}

} // namespace
