// The data view's component off screen: the header it builds from the
// data view's columns, the notifications it does not know, its rows
// painted (selection without focus, insets), sorting through its header,
// and a component that outlives its data view.
#include "dataview_component_fixture.h"

namespace {

using namespace dataviewtest;

TEST_F(DataViewComponentTest, TheHeaderShowsTheColumnsMadeBeforeIt)
{
    jdataview_addcolumn(dv, gensym("a"), nullptr, 0);
    jdataview_addcolumn(dv, gensym("b"), nullptr, 0);
    // The height is set before the component exists, so the 40 read from the table below shows
    // that building the component takes it from the data view.
    jdataview_setcolumnheaderheight(dv, 40);
    ASSERT_NE(nullptr, showComponent());
    juce::TableHeaderComponent &header = component->getTable()->getHeader();
    ASSERT_EQ(2, header.getNumColumns(false));
    EXPECT_EQ(jdataview_colname2id(dv, gensym("a")), header.getColumnIdOfIndex(0, false));
    EXPECT_EQ(jdataview_colname2id(dv, gensym("b")), header.getColumnIdOfIndex(1, false));
    EXPECT_EQ(40, component->getTable()->getHeaderHeight());
    // Changing a minimum width adds the column again at its place.
    jdataview_addcolumn(dv, gensym("c"), gensym("a"), 0);
    EXPECT_EQ(jdataview_colname2id(dv, gensym("c")), header.getColumnIdOfIndex(0, false));
    jcolumn_setminwidth(jdataview_getnamedcolumn(dv, gensym("c")), 20);
    EXPECT_EQ(jdataview_colname2id(dv, gensym("c")), header.getColumnIdOfIndex(0, false));
    jcolumn_setvisible(jdataview_getnamedcolumn(dv, gensym("b")), 0);
    EXPECT_FALSE(header.isColumnVisible(jdataview_colname2id(dv, gensym("b"))));
    // The header now runs c, a, b, because c was inserted before a. Index 1 is therefore a,
    // although a was the first column made.
    EXPECT_EQ(jdataview_getnamedcolumn(dv, gensym("a")), jdataview_getnthcolumn(dv, 1)) << "in the header's order";
}

TEST_F(DataViewComponentTest, AnUnknownNotificationIsPostedAndTheClipboardOnesAreKnown)
{
    ASSERT_NE(nullptr, showComponent());
    LogCapture log;
    jdataview_notify(dv, gensym("foo"), nullptr);
    EXPECT_TRUE(log.holds("DataViewComponent::handleNotification: unknown notification [foo]"));
    jdataview_setcancopy(dv, 1);
    jdataview_setcanpaste(dv, 1);
    // The bracketed name is how the message for foo ends, so finding neither name in brackets
    // means that neither was reported as unknown.
    EXPECT_FALSE(log.holds("[cancopychanged]"));
    EXPECT_FALSE(log.holds("[canpastechanged]"));
}

TEST_F(DataViewComponentTest, SelectedRowsPaintAtHalfAlphaWithoutFocusAndInsetsLeaveLines)
{
    jdataview_addrow(dv, row(1));
    t_jrgba blue = {0, 0, 1, 1};
    jdataview_setselectcolor(dv, &blue);
    ASSERT_NE(nullptr, showComponent());
    const juce::Colour unfocused = rowPixel(true, 9);
    // Half of 255 is about 128. The tolerances leave room for rounding, since JUCE keeps ARGB
    // pixels multiplied by their alpha and divides it out again on reading.
    EXPECT_NEAR(128, unfocused.getAlpha(), 2);
    EXPECT_NEAR(255, unfocused.getBlue(), 3);
    t_jrgba red = {1, 0, 0, 1};
    jdataview_setrowcolor2(dv, &red); // row 0 has even parity
    jdataview_setrowinset(dv, 2, 3);
    // In a row 18 pixels high, insets of 2 and 3 leave the fill at y 2 to 14, because 18 - 3 = 15
    // is the first row of the lower inset. The outermost pixel rows, 0 and 17, carry the white
    // lines.
    const struct {
        int y;
        juce::Colour expected;
    } pixels[] = {{0, juce::Colours::white}, {1, juce::Colours::transparentBlack}, {2, juce::Colours::red},
                  {14, juce::Colours::red},  {15, juce::Colours::transparentBlack}, {17, juce::Colours::white}};
    for (const auto &each : pixels)
        EXPECT_EQ(each.expected.getARGB(), rowPixel(false, each.y).getARGB()) << "y " << each.y;
}

TEST_F(DataViewComponentTest, TheHeaderSortsTheDataViewAgainWhenAskedTwice)
{
    jdataview_addcolumn(dv, gensym("c"), nullptr, 0);
    state().texts = {{{"c", 1}, "b"}, {{"c", 2}, "a"}};
    jdataview_addrow(dv, row(1));
    jdataview_addrow(dv, row(2));
    ASSERT_NE(nullptr, showComponent());
    jdataview_sortcolumn(dv, gensym("c"), 1);
    // JUCE's table header reports a changed sort asynchronously, so the message loop has to run
    // before the row order is read.
    pump();
    EXPECT_EQ((std::vector<long>{2, 1}), rows_of(jdataview_getnthsection(dv, 0)));
    // "0" sorts before "a", so row 1 must now come first. The order changes just if the second,
    // identical request sorts again.
    state().texts[{"c", 1}] = "0";
    jdataview_sortcolumn(dv, gensym("c"), 1); // the same column and direction
    pump();
    EXPECT_EQ((std::vector<long>{1, 2}), rows_of(jdataview_getnthsection(dv, 0)));
    EXPECT_EQ(jdataview_colname2id(dv, gensym("c")), jdataview_getsortcolumn(dv));
}

TEST_F(DataViewComponentTest, AComponentOutlivingItsDataViewDoesNothing)
{
    jdataview_addcolumn(dv, gensym("c"), nullptr, 0);
    jdataview_addrow(dv, row(1));
    ASSERT_NE(nullptr, showComponent());
    // The fixture's TearDown deletes the component before the data view, and this test turns that
    // order round. Clearing dv keeps TearDown from freeing it a second time.
    object_free(dv);
    dv = nullptr;
    EXPECT_EQ(nullptr, component->getDataView());
    juce::Image image(juce::Image::ARGB, 300, 200, true);
    juce::Graphics g(image);
    component->paintEntireComponent(g, false);
    component->getTable()->updateContent();
    // The data view held one row, so a count of 0 shows that the table no longer counts the rows
    // of the freed data view.
    EXPECT_EQ(0, component->getTable()->getNumRows());
}

} // namespace
