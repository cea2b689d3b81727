// The result list off screen, fed by a recording controller: the
// selectors its prefix makes, the "selected" attribute, "refresh", what a
// freed controller or a closed view leaves, painting, previews and the drag
// text of the selected rows.
#include <string>
#include <vector>

#include "preview_component.h"
#include "result_views_fixtures.h"
#include "vyl/jdrag.h"

namespace {

using resultstest::ResultViewsTest;
using vyl::editor::ResultsComponent;
using resultstest::near;

// The questions every paint asks, left out where a test looks at events.
const std::vector<std::string> kPaintWords = {"count",       "getitem",          "itemcolors",
                                              "rowfilename", "itemsubmenucount", "previewcomponent"};

// There is no window here: painted() draws the component into an image, and that drawing brings
// out the questions about rows. Tests about painting look for those with asked_for, tests about
// messages filter them out with events().
class ResultsList : public ResultViewsTest {
protected:
    // Each call makes a new box and overwrites the member, so a test that needs the earlier box
    // has to keep its own pointer to it.
    ResultsComponent *showList(const std::string &attributes = "", int width = 200, int height = 110)
    {
        std::string named = "\"controllername\":\"tctl\"";
        box = make_box("results", attributes.empty() ? named : named + "," + attributes);
        if (!box)
            return nullptr;
        auto *c = dynamic_cast<ResultsComponent *>(show(box, width, height));
        if (c)
            c->list().updateContent();
        return c;
    }
    std::vector<std::string> events()
    {
        // What is left are the messages a user's action or an attribute causes, such as
        // "results_itemselected 5", in their order.
        return editorsupport::asked_without(asked, kPaintWords);
    }
    bool asked_for(const std::string &question)
    {
        // The whole message has to match, arguments included: "results_rowfilename 1" is not met
        // by the same question about row 0.
        return std::find(asked.begin(), asked.end(), question) != asked.end();
    }
    t_object *box = nullptr;
};

TEST_F(ResultsList, SelectorsAreTheBoxPrefixAndATooLongPrefixIsRefused)
{
    struct Case {
        std::string attributes;
        std::string prefix; // the one the box keeps
    };
    // At 240 characters the prefix is refused, and the box keeps the default "results" instead of
    // a shortened one.
    const std::string tooLong(240, 'p');
    const Case cases[] = {
        {"", "results"},
        {"\"prefix\":\"filtertab\"", "filtertab"},
        {"\"prefix\":\"" + tooLong + "\"", "results"},
    };
    for (const Case &k : cases) {
        // Cut to 30 characters so that the long prefix does not fill the failure message.
        SCOPED_TRACE(k.attributes.substr(0, 30));
        fill_rows(3);
        asked.clear();
        ResultsComponent *c = showList(k.attributes);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(object_attr_getsym(box, gensym("prefix"))->s_name, k.prefix);
        // The questions about items, colours and file names come with painting, so the checks
        // below need this call.
        painted(*c);
        EXPECT_TRUE(asked_for(k.prefix + "_count"));
        EXPECT_TRUE(asked_for(k.prefix + "_getitem 0 0"));
        EXPECT_TRUE(asked_for(k.prefix + "_itemcolors 2 0"));
        EXPECT_TRUE(asked_for(k.prefix + "_rowfilename 1"));
        // No message may slip out under another prefix, for instance the default one when the box
        // has its own.
        for (const std::string &a : asked)
            EXPECT_EQ(a.rfind(k.prefix + "_", 0), 0u) << a;
    }
}

TEST_F(ResultsList, SelectedReplacesTheSelectionAndTellsTheLastRowOnce)
{
    fill_rows(10);
    ResultsComponent *c = showList("\"multiselect\":1");
    ASSERT_NE(c, nullptr);
    asked.clear();
    // Both rows end up selected, but the controller is told once, with the last one. A message for
    // each row would give 3 and then 5.
    send(box, "selected 3 5");
    EXPECT_EQ(events(), (std::vector<std::string>{"results_itemselected 5"}));
    EXPECT_EQ(selected(box), (std::vector<long>{3, 5}));

    asked.clear();
    // Ten rows are numbered 0 to 9, so 12 and -1 are dropped. The 7 that remains replaces rows 3
    // and 5, and it is the row told although it was not the last number given.
    send(box, "selected 12 7 -1");
    EXPECT_EQ(events(), (std::vector<std::string>{"results_itemselected 7"}));
    EXPECT_EQ(selected(box), (std::vector<long>{7}));

    asked.clear();
    // Without numbers the selection is emptied, and no message is sent, as there is no row to
    // name.
    send(box, "selected");
    EXPECT_EQ(events(), std::vector<std::string>{});
    EXPECT_EQ(selected(box), std::vector<long>{});

    // A list of single selection keeps the last row given.
    t_object *single = box;
    ASSERT_NE(showList(), nullptr);
    // Makes sure that the lines below test the new box and not the one with multiple selection.
    ASSERT_NE(box, single);
    send(box, "selected 3 5");
    EXPECT_EQ(selected(box), std::vector<long>{5});
}

TEST_F(ResultsList, RefreshClearsTheSelectionQuietlyAndNotifiesEvenWithoutAView)
{
    fill_rows(10);
    box = make_box("results", "\"controllername\":\"tctl\"");
    ASSERT_NE(box, nullptr);
    // No view has been made yet: those listening to the box still get the notice, but the
    // controller is asked nothing.
    send(box, "refresh");
    EXPECT_EQ(noticed(), (std::vector<std::string>{"results_refreshed"}));
    EXPECT_EQ(asked, std::vector<std::string>{});

    auto *c = dynamic_cast<ResultsComponent *>(show(box, 200, 110));
    ASSERT_NE(c, nullptr);
    send(box, "selected 4");
    asked.clear();
    send(box, "refresh");
    EXPECT_EQ(selected(box), std::vector<long>{});
    // Row 4 was selected until now, and losing it is not told to the controller. The count is
    // still read again, which the next check shows.
    EXPECT_EQ(events(), std::vector<std::string>{});
    EXPECT_TRUE(asked_for("results_count"));
    // The notices are never cleared in this test, so the one from before the view is still the
    // first of the two.
    EXPECT_EQ(noticed(), (std::vector<std::string>{"results_refreshed", "results_refreshed"}));
}

TEST_F(ResultsList, AFreedControllerOrAClosedViewIsNeverReached)
{
    fill_rows(10);
    ResultsComponent *c = showList();
    ASSERT_NE(c, nullptr);
    send(box, "selected 2");
    free_controller();
    // Cleared once the controller is gone, so whatever is recorded after this would come from a
    // call that should not happen.
    asked.clear();
    painted(*c);
    send(box, "refresh");
    send(box, "repaintrow 1");
    // The number 1 goes through object_method as an argument of pointer size.
    object_method(box, gensym("popup"), gensym("results_itemsubmenupopup"), reinterpret_cast<void *>(1));
    EXPECT_EQ(c->model().getNumRows(), 0);
    EXPECT_EQ(asked, std::vector<std::string>{});

    // A second list, whose view then closes: the box must not reach it.
    controller = editorsupport::recording_controller_new("tctl", &asked, &rows);
    t_object *second = make_box("results", "\"controllername\":\"tctl\"");
    auto *shownList = dynamic_cast<ResultsComponent *>(show(second, 200, 110));
    ASSERT_NE(shownList, nullptr);
    close(shownList);
    asked.clear();
    send(second, "refresh");
    send(second, "repaintrow 1");
    // The selection lives with the view: without one, rows 1 and 2 are not kept for later.
    send(second, "selected 1 2");
    object_method(second, gensym("popup"), gensym("results_itemsubmenupopup"), reinterpret_cast<void *>(1));
    EXPECT_EQ(selected(second), std::vector<long>{});
    EXPECT_EQ(asked, std::vector<std::string>{});
}

// Whether any pixel of the columns [x0, x1) of the row's middle band is dark.
bool inked(const juce::Image &image, int x0, int x1, int rowTop)
{
    // The band is 12 pixels high, y 5 to 16 of a row of 22, which leaves out the frame and the
    // neighbouring rows. Brightness is that of the strongest colour channel, so pure red, green or
    // blue counts as 1 and only dark text or arrows are found.
    for (int x = x0; x < x1; x++)
        for (int y = rowTop + 5; y < rowTop + 17; y++)
            if (image.getPixelAt(x, y).getAlpha() > 128 && image.getPixelAt(x, y).getBrightness() < 0.4f)
                return true;
    return false;
}

TEST_F(ResultsList, RowsPaintTheirColoursAFrameOnlyWithAlphaAndTheSubmenuArrows)
{
    fill_rows(3, "Wxyz");
    rows[0].background = {1, 0, 0, 1};
    rows[0].frame = {0, 0, 1, 0}; // no alpha: no frame
    rows[1].background = {0, 1, 0, 1};
    rows[1].frame = {0, 0, 1, 1};
    rows[1].submenus = 2;
    ResultsComponent *c = showList("", 200, 66);
    ASSERT_NE(c, nullptr);
    const juce::Image image = painted(*c);
    const juce::Colour red = juce::Colours::red, green = juce::Colour(0xff00ff00), blue = juce::Colours::blue;
    // A frame would cover this corner pixel. It is red because row 0's blue frame has an alpha of
    // 0.
    EXPECT_TRUE(near(image.getPixelAt(1, 1), red));
    EXPECT_TRUE(near(image.getPixelAt(150, 11), red));
    // The frame takes x 0 and 1, and the row's green begins at x 2. The check at y 22 finds its
    // upper side on the row's first line.
    EXPECT_TRUE(near(image.getPixelAt(0, 30), blue));
    EXPECT_TRUE(near(image.getPixelAt(1, 30), blue));
    EXPECT_TRUE(near(image.getPixelAt(2, 30), green));
    EXPECT_TRUE(near(image.getPixelAt(150, 22), blue));
    // Row 1's arrows around its middle (33): the up one's base at 31, the
    // down one's at 35; row 0 has none.
    EXPECT_LT(image.getPixelAt(10, 30).getBrightness(), 0.3f);
    EXPECT_LT(image.getPixelAt(10, 36).getBrightness(), 0.3f);
    EXPECT_TRUE(near(image.getPixelAt(10, 33), green));
    EXPECT_TRUE(near(image.getPixelAt(10, 6), red));
    // Text from 5 in row 0, from 20 in row 1.
    EXPECT_TRUE(inked(image, 5, 12, 0));
    // The columns between the arrows and the text are empty, which shows that the text moved from
    // 5 to 20 to make room.
    EXPECT_FALSE(inked(image, 15, 20, 22));
    EXPECT_TRUE(inked(image, 20, 27, 22));
}

// Notes the component's ID each time it is initialized. The ID must be set before that call, or
// the note would hold an empty name instead of the row's file.
class CountingPreview : public PreviewComponent {
public:
    void initializePreview() override
    {
        told.push_back(getComponentID().toStdString());
    }
    std::vector<std::string> told;
};

TEST_F(ResultsList, PreviewsSitAtTheLeftNamedByTheRowsFileAndPushTheText)
{
    fill_rows(2, "Wxyz");
    std::vector<CountingPreview *> made;
    for (int i = 0; i < 2; i++) {
        rows[size_t(i)].filename = "kick" + std::to_string(i) + ".wav";
        rows[size_t(i)].background = {1, 1, 1, 1}; // covers what the list paints below the row
        rows[size_t(i)].preview = [&made] {
            auto *p = new CountingPreview();
            made.push_back(p);
            // A void pointer forgets its type, so the preview is turned into a plain Component
            // first. Casting back to a base other than the one stored could give a wrong address.
            return static_cast<void *>(static_cast<juce::Component *>(p));
        };
    }
    ResultsComponent *c = showList("", 200, 44);
    ASSERT_NE(c, nullptr);
    const juce::Image image = painted(*c);
    ASSERT_EQ(made.size(), 2u);
    // A square of 20 with a margin of 1 fills the row's height of 22. The text then starts 20
    // further right, at 25 instead of 5, as the two ink checks show.
    EXPECT_EQ(made[0]->getBounds(), juce::Rectangle<int>(1, 1, 20, 20));
    EXPECT_EQ(made[0]->told.back(), "kick0.wav");
    EXPECT_EQ(made[1]->told.back(), "kick1.wav");
    EXPECT_FALSE(inked(image, 5, 25, 0));
    EXPECT_TRUE(inked(image, 25, 32, 0));
}

TEST_F(ResultsList, TheDragHoldsOnlyTheRowsThatGiveAnObject)
{
    fill_rows(4);
    ResultsComponent *c = showList();
    ASSERT_NE(c, nullptr);
    juce::SparseSet<int> chosen;
    // The end of a juce range is not included: {1, 3} means rows 1 and 2.
    chosen.addRange({1, 3});
    // An empty description is how a juce list learns that no drag should start.
    EXPECT_TRUE(c->model().getDragSourceDescription(chosen).toString().isEmpty());

    // Row 2 is still chosen but gives nothing, so it is left out and the count below is 1.
    rows[1].drag = patcher;
    const juce::String text = c->model().getDragSourceDescription(chosen).toString();
    ASSERT_FALSE(text.isEmpty());
    t_object *drag = jdrag_fromstring(text.toRawUTF8());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(jdrag_itemcount(drag), 1);
}

} // namespace
