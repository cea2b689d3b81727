// The find bar: its field's width by the room beside its buttons (one
// table), the close button's place, Prev and Next kept in place without
// Select All, and the messages its controls send to the master.
#include "code_fixtures.h"
#include "jed_frame_component.h"

namespace {

using namespace codetest;
using vyl::editor::FindComponent;

const char *const k_messages[] = {"finddoneclicked", "findnextclicked",  "findprevclicked",
                                   "findselectallclicked", "findtextchanged", "findreturnkeypressed"};

template <int I>
void record(t_object *)
{
    heard().push_back(k_messages[I]);
}

// A master that records the find messages.
t_object *new_master()
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("findtestmaster", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        const method recorders[] = {as_method(record<0>), as_method(record<1>), as_method(record<2>),
                                    as_method(record<3>), as_method(record<4>), as_method(record<5>)};
        for (int i = 0; i < 6; ++i)
            class_addmethod(c, recorders[i], k_messages[i], ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    return static_cast<t_object *>(object_alloc(c));
}

class FindBar : public CodeTest {};

TEST_F(FindBar, TheFieldWidthFollowsTheRoomLeft)
{
    FindComponent bar(true);
    bar.setSize(1000, FindComponent::barHeight);
    int buttons = 40;
    for (const char *name : {"Select All", "Prev", "Next", "Done"})
        buttons += bar.getButton(name).getWidth();
    const struct {
        int avail, field;
    } cases[] = {{752, 250}, {753, 250}, {900, 250}, {500, 166}, {300, 100}, {299, 100}, {10, 100}};
    for (const auto &c : cases) {
        bar.setSize(c.avail + buttons, FindComponent::barHeight);
        EXPECT_EQ(c.field, bar.getField().getWidth()) << "room " << c.avail;
        EXPECT_GE(bar.getField().getHeight(), 0);
    }
    bar.setSize(600, FindComponent::barHeight);
    EXPECT_EQ(juce::Rectangle<int>(600 - 18, 6, 13, 13), bar.getButton("Done").getBounds());
    EXPECT_EQ(26, bar.getHeight());
    const juce::Rectangle<int> prev = bar.getButton("Prev").getBounds(), next = bar.getButton("Next").getBounds();
    bar.setSelectAllVisible(false);
    bar.resized();
    EXPECT_EQ(nullptr, bar.getButton("Select All").getParentComponent());
    EXPECT_EQ(prev, bar.getButton("Prev").getBounds()) << "Prev keeps its place";
    EXPECT_EQ(next, bar.getButton("Next").getBounds());
}

// Without a master nothing is sent and nothing fails; with one, Escape
// and the close button both say "finddoneclicked".
TEST_F(FindBar, TheControlsTellTheMaster)
{
    FindComponent bar(true);
    bar.setSize(600, FindComponent::barHeight);
    bar.getButton("Next").triggerClick();
    juce::TextEditor &field = *bar.getField().getEditor();
    field.insertTextAtCaret("x");
    run_for(20);
    EXPECT_TRUE(heard().empty());
    t_object *master = new_master();
    bar.setFindMaster(master);
    field.insertTextAtCaret("y");
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    field.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    for (const char *name : {"Done", "Next", "Prev", "Select All"})
        bar.getButton(name).triggerClick();
    run_for(50); // button clicks arrive from the message loop
    EXPECT_EQ((std::vector<std::string>{"findtextchanged", "findreturnkeypressed", "finddoneclicked",
                                        "finddoneclicked", "findnextclicked", "findprevclicked",
                                        "findselectallclicked"}),
              heard());
    bar.setFindEnablement(false);
    EXPECT_FALSE(bar.getButton("Next").isEnabled());
    EXPECT_FALSE(bar.getButton("Select All").isEnabled());
    EXPECT_TRUE(bar.getButton("Done").isEnabled());
    bar.setFindMaster(nullptr);
    object_free(master);
}

} // namespace
