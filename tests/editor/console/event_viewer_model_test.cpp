// The console view's model: its filters, the measuring and line counts of
// rows, time stamps, and the colours and events it asks of and tells its
// owner.
#include <cmath>

#include "viewer_fixtures.h"
#include "vyl/internal/appshell_hooks.h"

using viewertest::Source;
using viewertest::ViewerTest;

namespace {

// Rows are posted to a store, a model is made over it, and shown() gives the store indexes of the
// rows that pass the filters, which most checks compare with a list. A FilterCase is one line of
// such a table: the filters to set and the indexes expected, with -1 as a kind that lets every row
// through. Filter fields may be written directly, but they take effect only when filterChanged
// runs. Records returned by measure belong to the caller, so the tests delete them.
struct FilterCase {
    const char *name;
    const char *text;
    int kind;
    std::vector<int> patchers, classes, objects; // indexes into the test's tables
    int exclusive;                               // -1: none
    std::vector<long> expected;
};

} // namespace

TEST_F(ViewerTest, FiltersByTextKindPatcherClassAndObject)
{
    // These two sources serve as the patchers that own the others: a and c belong to the first, b
    // to the second.
    Source *p1 = source(nullptr), *p2 = source(nullptr);
    Source *a = source("alpha", &p1->ob), *b = source("Beta", &p2->ob, true), *c = source("gone", &p1->ob);
    post(a, "Hello World");
    post(b, "lower a here", POST_KIND_ERROR);
    post(nullptr, "see //X/A", POST_KIND_INFO); // stored as kind 0
    post(c, "CAPS ONLY");
    // The row stays in the store with its text but has lost its object, so text and kind filters
    // still find row 3 while class and patcher filters cannot.
    freeSource(c);
    makeModel();
    t_object *patchers[] = {&p1->ob, &p2->ob};
    t_symbol *classes[] = {gensym("consoleviewtest_source"), gensym("consoleviewtest_other")};
    t_object *objects[] = {&a->ob, &b->ob};

    // "/a/" finds row 0 by its name "alpha" and row 1 by its text, but not the capital A of rows 2
    // and 3. Without the closing slash, "/a" is searched for as written and without regard to
    // case, which fits only "//X/A". An exclusive patcher adds its rows to those of the patcher
    // list: patcher 0 with list {1} gives rows 0 and 1.
    const FilterCase cases[] = {
        {"everything", "", -1, {}, {}, {}, -1, {0, 1, 2, 3}},
        {"expression on name or text", "/a/", -1, {}, {}, {}, -1, {0, 1}},
        {"expressions are case-sensitive", "/A/", -1, {}, {}, {}, -1, {2, 3}},
        {"two slashes are plain text", "//", -1, {}, {}, {}, -1, {2}},
        {"an open slash is plain text, case-blind", "/a", -1, {}, {}, {}, -1, {2}},
        {"plain text is case-blind", "beta", -1, {}, {}, {}, -1, {1}},
        {"errors only", "", 1, {}, {}, {}, -1, {1}},
        {"info rows are stored as posts", "", 4, {}, {}, {}, -1, {}},
        {"posts", "", 0, {}, {}, {}, -1, {0, 2, 3}},
        {"a class list rejects freed rows", "", -1, {}, {0}, {}, -1, {0}},
        {"classes are alternatives", "", -1, {}, {0, 1}, {}, -1, {0, 1}},
        {"class and patcher lists both apply", "", -1, {1}, {0, 1}, {}, -1, {1}},
        {"an exclusive patcher", "", -1, {}, {}, {}, 0, {0}},
        {"others need the patcher list", "", -1, {1}, {}, {}, 0, {0, 1}},
        {"objects", "", -1, {}, {}, {1}, -1, {1}},
        {"text and kind together", "e", 1, {}, {}, {}, -1, {1}},
    };
    for (const FilterCase &f : cases) {
        // The model is shared by all cases, so the lists of the previous one must go before new
        // entries are pushed.
        model->clearFilterList();
        for (int i : f.patchers)
            model->patcherList.push_back(patchers[i]);
        for (int i : f.classes)
            model->classList.push_back(classes[i]);
        for (int i : f.objects)
            model->objectList.push_back(objects[i]);
        model->exclusivePatcher = f.exclusive >= 0 ? patchers[f.exclusive] : nullptr;
        model->kindFilter = f.kind;
        model->setTextFilter(f.text);
        // The lists and the kind were written without the model noticing; this call applies them.
        model->filterChanged();
        EXPECT_EQ(shown(), f.expected) << f.name;
        int n = 0;
        EXPECT_EQ(model->getNumRows(n), int(f.expected.size())) << f.name;
        // The count passed back through n is the same one the model keeps cached.
        EXPECT_EQ(model->getCachedNumRows(), n);
    }
}

TEST_F(ViewerTest, APatternThatDoesNotCompileMatchesNothingAndIsReportedOnce)
{
    post(nullptr, "(a)");
    post(nullptr, "b");
    makeModel();
    // Emptied so that the count below covers only messages caused by this pattern.
    vyl::console::clear();
    // The group is never closed, so the pattern cannot compile. It still counts as a regular
    // expression and is not searched for as plain text.
    model->setTextFilter("/(/");
    EXPECT_TRUE(model->hasRegularExpression());
    EXPECT_TRUE(shown().empty());
    // Filtering again with the same bad pattern must neither let rows through nor report the error
    // a second time.
    model->filterChanged();
    EXPECT_TRUE(shown().empty());
    int reported = 0;
    for (const vyl::console::Row &row : vyl::console::rows())
        reported += row.text.find("PCRE compile error ") != std::string::npos;
    EXPECT_EQ(reported, 1);

    model->setTextFilter("/\\(a/"); // a good one again
    EXPECT_EQ(shown(), (std::vector<long>{0}));
    model->setTextFilter("");
    EXPECT_FALSE(model->hasRegularExpression());
    EXPECT_EQ(shown().size(), 2u);
}

TEST_F(ViewerTest, NewStoreRowsAreFilteredFromTheRowsSeen)
{
    Source *a = source("a");
    post(a, "one");
    makeModel();
    model->kindFilter = 1;
    model->filterChanged();
    EXPECT_TRUE(shown().empty());
    post(a, "two", POST_KIND_ERROR);
    post(a, "three");
    // Only the rows from storeRowsSeen up to the present size are looked at. Of the two new ones
    // the error passes and the ordinary post does not, and row 0 stays hidden.
    model->applyFilter(model->storeRowsSeen, int(vylwindow_getsize(store)));
    EXPECT_EQ(shown(), (std::vector<long>{1}));
}

TEST_F(ViewerTest, RowsAreMeasuredOncePerFontAndCountedForTheWidth)
{
    Source *named = source("osc");
    post(named, "short");
    post(named, "short");
    storeRow(1)->extra = 12; // as "info" credits it
    post(nullptr, "a\nb\nc");
    post(nullptr, "word word word word word word word word word word word word word word word word word word");
    makeModel();
    juce::String two_lines = "ab\ncd";
    // A line feed is counted with the line it begins: "ab" has 2 characters, "\ncd" has 3.
    EXPECT_EQ(model->longestLineCount(two_lines), 3);
    juce::String none = "abcd";
    EXPECT_EQ(model->longestLineCount(none), 4);

    juce::Font font = model->getFont();
    juce::Font bold = font.boldened();
    PRCache *plain = model->measure(storeRow(0)), *badge = model->measure(storeRow(1));
    // The badge is as wide as its number plus 4, or 0.7 of a line if that is more, with a gap of 5
    // after it. For a bold height of 12 the least width is 12 * 1.5 * 0.7 = 12.6, so a number 13
    // wide gives 17 + 5 = 22.
    float expectedBadge = std::max(bold.getStringWidthFloat("12") + 4, bold.getHeight() * 1.5f * 0.7f) + 5;
    // Both rows have the same name and text, so the difference in name width is the badge and its
    // gap alone.
    EXPECT_NEAR(badge->nameWidth - plain->nameWidth, expectedBadge, 0.01);
    EXPECT_NEAR(plain->nameWidth, bold.getStringWidthFloat(juce::String::fromUTF8("osc \xe2\x80\xa2 ")), 0.01);
    delete plain;
    delete badge;

    EXPECT_EQ(model->getLinesForRow(0), 1);
    EXPECT_EQ(model->getLinesForRow(2), 3); // fits: one line per text line
    EXPECT_EQ(model->getLinesForRow(3), 1);
    // One past the last row and one before the first: an index out of range has no lines and must
    // not be looked up.
    EXPECT_EQ(model->getLinesForRow(4), 0);
    EXPECT_EQ(model->getLinesForRow(-1), 0);
    // A narrower column makes the long row wrap, while the row with line feeds still fits and
    // keeps its three lines.
    model->setDestinationWidth(120);
    EXPECT_GT(model->getLinesForRow(3), 2); // wraps at words
    EXPECT_EQ(model->getLinesForRow(2), 3);

    long measured = model->measurementCount();
    // The rows are hidden and brought back, which must not cost them their measurements: only a
    // change of font makes those stale.
    model->setTextFilter("short");
    model->setTextFilter("");
    model->filterChanged();
    EXPECT_EQ(model->measurementCount(), measured); // re-filtering measures nothing again

    model->setFont(juce::Font("Arial", 20, juce::Font::plain));
    // Each of the four rows is measured again, once.
    EXPECT_EQ(model->measurementCount(), measured + 4);
    PRCache *large = model->measure(storeRow(0));
    EXPECT_NEAR(
        large->nameWidth,
        juce::Font("Arial", 20, juce::Font::bold).getStringWidthFloat(juce::String::fromUTF8("osc \xe2\x80\xa2 ")),
        0.01);
    delete large;
    EXPECT_NEAR(model->getTimeStampWidth(), juce::Font("Arial", 20, juce::Font::plain).getStringWidthFloat(">5 mins"),
                0.01);
}

// The rows are shown in the owner's font and size from the start, as
// a later change of either would show them.
TEST_F(ViewerTest, TheFirstFontIsTheOwnersNameAndSize)
{
    for (double size : {9.0, 12.0, 18.0}) {
        SCOPED_TRACE(size);
        owner->fontsize = size;
        // A new model is made in each round because the font under test is the one a model starts
        // with, before any setFont.
        makeModel();
        const juce::Font font = model->getFont();
        const juce::Font asked = VylWindowEventViewerModel::fontFor(gensym("Arial"), size);
        EXPECT_EQ(font.getTypefaceName(), asked.getTypefaceName());
        EXPECT_NEAR(font.getHeight(), asked.getHeight(), 0.001);
        // The owner's size is in points, while the 12 passed to the font is a height in pixels
        // that withPointHeight replaces. Taking the size directly as a height would show the rows
        // too small.
        EXPECT_NEAR(font.getHeight(), juce::Font("Arial", 12, juce::Font::plain).withPointHeight(float(size)).getHeight(),
                    0.001);
    }
}

TEST_F(ViewerTest, AFixedWidthFontMeasuresByCharacters)
{
    post(source("osc"), "abc\nlonger");
    storeRow(0)->extra = 12;
    makeModel();
    juce::Font mono("DejaVu Sans Mono", 12, juce::Font::plain);
    model->setFont(mono);
    // All characters of this font are equally wide, so one width is enough to work out the rest.
    float w = mono.getStringWidthFloat("m");
    PRCache *record = model->measure(storeRow(0));
    // The 6 characters are the three of "osc" and the three of the separator after it. The bullet
    // takes several bytes but counts once. The number 12 in the badge adds two more widths.
    EXPECT_NEAR(record->nameWidth, 6 * w + std::max(2 * w + 4, mono.getHeight() * 1.5f * 0.7f) + 5, 0.01);
    // The width is rounded up to whole pixels, so the last character is not cut off.
    EXPECT_EQ(record->textWidth, int(std::ceil(7 * w))); // "\nlonger" counts its line feed
    delete record;
}

TEST_F(ViewerTest, TimeStampsTellTheAgeInWords)
{
    post(nullptr, "row");
    makeModel();
    double now = 0;
    clock_getftime(&now);
    // Ages below a minute have two labels, and after that whole minutes are counted downwards, so
    // 150 s is still "2 mins". Exactly 300 s belongs to "5 mins"; one second more falls into the
    // last label.
    const std::pair<double, const char *> ages[] = {{20, "< 30 s"},  {45, "< 1 min"}, {90, "1 min"},
                                                    {150, "2 mins"}, {300, "5 mins"}, {301, ">5 mins"}};
    for (const auto &[seconds, text] : ages) {
        // Stored times are in milliseconds. Moving the row's time back ages it without any
        // waiting.
        storeRow(0)->time = now - seconds * 1000;
        EXPECT_EQ(model->getTimeStampForRow(0), juce::String(text)) << seconds;
    }
}

TEST_F(ViewerTest, ColoursComeFromTheOwner)
{
    Source *a = source("a"), *gone = source("gone");
    post(a, "live");
    post(gone, "freed");
    freeSource(gone);
    makeModel();
    juce::Colour c;
    // Row 1 takes the odd colour, the grey.
    model->getBackgroundRowColor(1, c);
    EXPECT_EQ(c, juce::Colour::fromFloatRGBA(0.9f, 0.9f, 0.9f, 1.0f));
    // The flag asks for the hover colour, which is granted only while the row's object exists.
    model->getObjectTextColor(0, true, c);
    EXPECT_EQ(c, juce::Colours::red);
    model->getObjectTextColor(1, true, c); // its object is gone: no highlight
    EXPECT_EQ(c, juce::Colours::blue);
    model->getObjectTextColor(0, false, c);
    EXPECT_EQ(c, juce::Colours::blue);

    juce::Colour even, odd;
    model->getSelectedBackgroundRowColor(0, even);
    model->getSelectedBackgroundRowColor(1, odd);
    EXPECT_EQ(even, juce::Colour::fromFloatRGBA(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_GT(odd.getBrightness() + odd.getSaturation() * 0, even.getBrightness() - 0.001f);
    EXPECT_NE(odd, even);
    // Without the focus the selection keeps its place but turns half transparent, at an alpha of
    // 128.
    owner->focused = 0;
    model->getSelectedBackgroundRowColor(0, c);
    EXPECT_EQ(c.getAlpha(), 128);
}

TEST_F(ViewerTest, EventsReachTheOwner)
{
    Source *a = source("a"), *gone = source("gone");
    post(a, "live");
    post(gone, "freed");
    freeSource(gone);
    makeModel();
    model->mouseIsOverRow(0);
    // The object of this row is gone, so the owner hears the same null as for no row at all, while
    // a double click on the row is still passed on with its number.
    model->mouseIsOverRow(1);
    model->mouseIsOverRow(-1);
    model->rowDoubleClicked(1);
    model->selectionChanged();
    EXPECT_EQ(*owner->heard, (std::vector<std::string>{"tinge object", "tinge null", "tinge null", "rowdoubleclicked 1",
                                                       "selectionchanged"}));
}

TEST_F(ViewerTest, DroppedFilesOpenWhenTheirPathResolves)
{
    post(nullptr, "row");
    makeModel();
    // The hook is a plain function pointer, so its lambda can capture nothing and has to write to
    // a static. Being static, the list must be emptied before use.
    static std::vector<std::string> opened;
    opened.clear();
    // The hooks are global to the program, so the whole set is saved and put back before the
    // result is checked.
    t_appshell_hooks saved = g_appshell_hooks;
    g_appshell_hooks.dropload = [](char *name, short) -> long {
        opened.emplace_back(name);
        return 0;
    };
    juce::File file = juce::File::createTempFile(".vyltext");
    ASSERT_TRUE(file.replaceWithText("x"));
    // The path that does not resolve comes first, to show that it is skipped without stopping the
    // files after it. The hook receives the bare file name, not the full path.
    model->openFiles({"/no/such/folder/missing.txt", file.getFullPathName()});
    g_appshell_hooks = saved;
    file.deleteFile();
    EXPECT_EQ(opened, (std::vector<std::string>{file.getFileName().toStdString()}));
}
