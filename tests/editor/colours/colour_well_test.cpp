// The colour well box shown by a test view, off screen: what it paints
// (the swatch, the disabled colour, a preview drawing and the two halves of
// a colour not opaque), its messages and notices, the colour popup it opens
// and closes (the stand-in popup) with the pause after a close, and what a
// document keeps of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colour_well_fixtures.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/jdrag.h"
#include "vyl/jbox.h"

namespace {

using welltest::ColourWellTest;

class ColourWell : public ColourWellTest {
protected:
    void SetUp() override
    {
        ColourWellTest::SetUp();
        dialog_setsuppress(1); // "picker" opens no panel here
    }
    void TearDown() override
    {
        // The setting lives outside the fixture, so it would carry over to later tests in the same
        // program if it were not lifted here.
        dialog_setsuppress(0);
        ColourWellTest::TearDown();
    }
};

TEST_F(ColourWell, PaintsA34PixelSwatchOrTheDisabledColour)
{
    ASSERT_NE(make_well(40), nullptr);
    set_colour("color", 1, 0, 0, 1);
    ColorWellComponent *c = show(40);
    ASSERT_NE(c, nullptr);
    juce::Image image = painted(*c);
    const juce::Colour red = juce::Colours::red;
    struct Pixel {
        int x, y;
        bool inked;
    };
    // A 34 pixel disc centred in 40 pixels spans 3 to 37. On the middle row 5 and 35 are therefore
    // inside, 2 and 38 outside. The point 5, 5 is within that span both ways but about 21 pixels
    // from the centre, beyond the radius of 17, so it shows that the swatch is round.
    for (const Pixel &p : {Pixel{20, 20, true}, Pixel{5, 20, true}, Pixel{35, 20, true}, Pixel{20, 5, true},
                           Pixel{20, 35, true}, Pixel{2, 20, false}, Pixel{38, 20, false}, Pixel{20, 38, false},
                           Pixel{5, 5, false}})
        EXPECT_EQ(near(image.getPixelAt(p.x, p.y), red), p.inked) << p.x << "," << p.y;

    // The colour attribute is still red, so the bluish pixel can only come from the disabled
    // colour taking its place.
    object_attr_setlong(box, gensym("enable"), 0);
    image = painted(*c);
    EXPECT_TRUE(near(image.getPixelAt(20, 20), juce::Colour::fromFloatRGBA(0.25f, 0.5f, 0.75f, 1.0f)))
        << "whatever the colour";
}

TEST_F(ColourWell, APreviewShowsAColourNotOpaqueOverBlackAndOverWhite)
{
    ASSERT_NE(make_well(40, R"("preview":"square","bgcolor":[1,1,1,1])"), nullptr);
    set_colour("color", 1, 0, 0, 0.5);
    ColorWellComponent *c = show(40);
    ASSERT_NE(c, nullptr);
    const juce::Image image = painted(*c);
    // One sample above the middle and one below it, because a colour with alpha is drawn over
    // black in the upper half and over white in the lower.
    const juce::Colour top = image.getPixelAt(20, 10), bottom = image.getPixelAt(20, 30);
    // Red at alpha 0.5 keeps half of what lies under it: over black the red channel falls to about
    // 128, over white red stays at 255 while green and blue come to about 128.
    const juce::Colour overblack(128, 0, 0), overwhite(255, 128, 128);
    EXPECT_TRUE(near(top, overblack)) << top.toDisplayString(true);
    EXPECT_TRUE(near(bottom, overwhite)) << bottom.toDisplayString(true);
    // The drawing's white contrasts with the background.
    EXPECT_TRUE(near(image.getPixelAt(4, 20), juce::Colours::white.contrasting(0.6f)))
        << image.getPixelAt(4, 20).toDisplayString(true);

    set_colour("color", 0, 0, 1, 1);
    EXPECT_TRUE(near(painted(*c).getPixelAt(20, 20), juce::Colours::blue)) << "opaque: the colour itself";
}

TEST_F(ColourWell, APreviewThatIsNoPlainNameGetsTheSwatch)
{
    // The names have a parent folder, a leading dot, a subfolder, far too many characters, or no
    // drawing behind them. Each must end in the plain swatch, not in an error or an empty box.
    for (const char *preview : {"../previews/square", ".square", "sub/square",
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                "missing"}) {
        SCOPED_TRACE(preview);
        ASSERT_NE(make_well(40, std::string(R"("preview":")") + preview + "\""), nullptr);
        set_colour("color", 1, 0, 0, 1);
        ColorWellComponent *c = show(40);
        ASSERT_NE(c, nullptr);
        const juce::Image image = painted(*c);
        EXPECT_TRUE(near(image.getPixelAt(20, 20), juce::Colours::red));
        // The red centre alone would not tell the swatch from a square drawing filled with red.
        // The clear corner does, being well outside the disc.
        EXPECT_EQ(image.getPixelAt(4, 4).getAlpha(), 0) << "a round swatch leaves the corners";
        drop();
    }
}

TEST_F(ColourWell, SetGetAndUpdateTellTheClients)
{
    ASSERT_NE(make_well(40, R"("isfillattr":1)"), nullptr);
    ColorWellComponent *c = show(40);
    ASSERT_NE(c, nullptr);
    t_fillspec fill{};
    fill.type = 1;
    fill.color1 = {1, 0, 0, 1};
    fill.color2 = {0, 0, 1, 1};
    fill.color = {0, 1, 0, 1};
    fill.angle = 90;
    fill.proportion = 0.5;
    // The first number says whether the fill is stored in the box, the second whether clients are
    // told. With 0 and 1 the notice goes out, but "get" still answers with the old type 0.
    object_method(box, gensym("set"), &fill, reinterpret_cast<void *>(0), reinterpret_cast<void *>(1));
    EXPECT_EQ(told(), std::vector<std::string>{"colorchanged"});
    t_fillspec out{};
    object_method(box, gensym("get"), &out);
    EXPECT_EQ(out.type, 0) << "shown, not stored";
    // The reverse, 1 and 0: "get" and the filltype attribute now give the new fill, and the count
    // of notices stays at the one from the call before.
    object_method(box, gensym("set"), &fill, reinterpret_cast<void *>(1), reinterpret_cast<void *>(0));
    object_method(box, gensym("get"), &out);
    EXPECT_EQ(out.type, 1);
    EXPECT_EQ(out.color2.blue, 1);
    EXPECT_EQ(object_attr_getlong(box, gensym("filltype")), 1);
    EXPECT_EQ(told().size(), 1u) << "stored quietly";

    notices.clear();
    t_jrgba picked = {0, 1, 0, 1};
    object_method(box, gensym("updatecolor"), &picked);
    ASSERT_EQ(told(), std::vector<std::string>{"colorchange"});
    // The message was given a bare colour, yet the notice's data is read as a whole fill. Its type
    // is still the 1 stored above, so picking a colour does not reset the kind of fill.
    for (const auto &n : notices) {
        if (n.name == "colorchange") {
            EXPECT_EQ(static_cast<t_fillspec *>(n.data)->type, 1) << "the box's fill";
        }
    }
    EXPECT_TRUE(c->isPressed()) << "the picker follows";

    notices.clear();
    // The box passes the symbol on to its own clients under the same name and in the same order,
    // so they see where a transaction begins and ends.
    object_method(box, gensym("colornotify"), gensym("colorwell_begintransaction"));
    object_method(box, gensym("colornotify"), gensym("colorwell_endtransaction"));
    EXPECT_EQ(told(), (std::vector<std::string>{"colorwell_begintransaction", "colorwell_endtransaction"}));

    // The two attributes are two names for one value: setting either must be visible through the
    // other, which is why each is written once and read once.
    object_attr_setsym(box, gensym("label"), gensym("bgcolor"));
    EXPECT_EQ(object_attr_getsym(box, gensym("colorattrname")), gensym("bgcolor"));
    object_attr_setsym(box, gensym("colorattrname"), gensym("textcolor"));
    EXPECT_EQ(object_attr_getsym(box, gensym("label")), gensym("textcolor"));
}

TEST_F(ColourWell, AClickTogglesThePopupAndOneRightAfterTheCloseDoesNothing)
{
    ASSERT_NE(make_well(40, R"("isfillattr":1,"popupoffset":6)"), nullptr);
    ColorWellComponent *c = show(40);
    ASSERT_NE(c, nullptr);
    c->showColorPopup();
    // The first number is the popupoffset attribute. The second is 11 while isfillattr is set and
    // 3 when it is not, as the reopening further down shows.
    EXPECT_EQ(editorsupport::colour_events(),
              (std::vector<std::string>{"popup made 6 11", "popup show"}));
    t_object *popup = editorsupport::shown_colour_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(object_attr_getobj(box, gensym("popup")), popup);
    EXPECT_EQ(told(), std::vector<std::string>{"popupshowing"});
    EXPECT_TRUE(c->isPressed());

    c->showColorPopup(); // the open popup closes
    EXPECT_EQ(editorsupport::shown_colour_popup(), nullptr);
    EXPECT_EQ(object_attr_getobj(box, gensym("popup")), nullptr);
    EXPECT_FALSE(c->isPressed());
    // The close leaves its time here, and this is what makes the next call do nothing.
    EXPECT_NE(object_attr_getfloat(box, gensym("popupclosetime")), 0);
    c->showColorPopup(); // at once: nothing
    EXPECT_EQ(editorsupport::shown_colour_popup(), nullptr);

    // Zero stands for a popup that was never closed, so the pause is over at once and the test
    // need not wait.
    object_attr_setfloat(box, gensym("popupclosetime"), 0);
    object_attr_setlong(box, gensym("isfillattr"), 0);
    c->showColorPopup();
    EXPECT_EQ(editorsupport::colour_events().back(), "popup show");
    EXPECT_EQ(editorsupport::colour_events()[editorsupport::colour_events().size() - 2], "popup made 6 3");
    // Freeing the box frees its popup.
    editorsupport::colour_events().clear();
    // The box gives up its view first and is then freed with the popup still open, so the one
    // event expected is the popup's own release.
    object_method(box, gensym("freepatcherview"), shown.back().first);
    object_free(box);
    // The object is gone, so the fixture's shared pointer must not go on naming it.
    box = nullptr;
    EXPECT_EQ(editorsupport::shown_colour_popup(), nullptr);
    EXPECT_EQ(editorsupport::colour_events(), std::vector<std::string>{"popup freed"});
}

// One case: when the popup closed and the present time, both in milliseconds as unsigned 32 bit
// clock values, and whether a click may open it then.
struct Pause {
    uint32_t closed, now;
    bool opens;
};

TEST_F(ColourWell, ThePauseAfterACloseHoldsAcrossTheClocksWrap)
{
    ASSERT_NE(make_well(40), nullptr);
    // The elapsed time is the difference modulo 2^32: 0x50 - 0xFFFFFF00 is 0x150, or 336, still
    // within the pause. The first case needs a rule of its own, since 5 - 0 would look like a
    // close 5 ms ago.
    const Pause cases[] = {
        {0, 5, true}, // never closed
        {10000, 10400, false},
        {10000, 10501, true},
        {0xFFFFFF00u, 0x50u, false}, // 336 ms, across the wrap
        {0xFFFFFF00u, 0x200u, true}, // 768 ms, across the wrap
    };
    for (const Pause &p : cases) {
        // Close time and present time are both supplied by the test, so no case depends on the
        // real clock.
        well()->popupclosetime = p.closed;
        EXPECT_EQ(colorwell_popupmayopen(well(), p.now), p.opens) << p.closed << " " << p.now;
    }
}

TEST_F(ColourWell, OnlyADraggableWellDescribesADragAndTheDragUnderWayKeepsItsItems)
{
    ASSERT_NE(make_well(40), nullptr);
    ColorWellComponent *c = show(40);
    ASSERT_NE(c, nullptr);
    t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"colorwell","patching_rect":[0,0,9,9]}})");
    t_object *other = make(d);
    object_free(d);
    // The check below compares this drag's items with those of jdrag_current(), so it relies on
    // the new drag being the current one.
    t_object *drag = jdrag_new();
    jdrag_addsource(drag, other, 0);
    const std::string before = jdrag_tostring(drag);
    // Asking for a description has a side effect on a draggable well, so a well that is not
    // draggable must answer empty before it touches the drag's items.
    EXPECT_TRUE(c->getDragSourceDescription().isEmpty());
    EXPECT_EQ(jdrag_tostring(jdrag_current()), before) << "the drag under way is left alone";
    object_attr_setlong(box, gensym("draggable"), 1);
    EXPECT_FALSE(c->getDragSourceDescription().isEmpty());
    object_free(other);
}

TEST_F(ColourWell, ADocumentKeepsTheWellsAttributes)
{
    ASSERT_NE(make_well(40, R"("colorattrname":"bgcolor","preview":"square","popupoffset":9,"isfillattr":1,)"
                            R"("color":[0.1,0.2,0.3,1],"draggable":1,"captiontext":"Fill")"),
              nullptr);
    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(reinterpret_cast<t_jbox *>(box), saved);
    // The first well goes before the second is made, so the values read below can only have come
    // through the dictionary.
    drop();
    t_dictionary *wrapper = dictionary_new();
    // make expects the attributes under a "box" key, the same shape as the JSON text in the drag
    // test.
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(saved));
    box = make(wrapper);
    object_free(wrapper);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("colorwell"));
    EXPECT_EQ(object_attr_getsym(box, gensym("colorattrname")), gensym("bgcolor"));
    EXPECT_EQ(object_attr_getsym(box, gensym("preview")), gensym("square"));
    EXPECT_EQ(object_attr_getsym(box, gensym("captiontext")), gensym("Fill"));
    EXPECT_EQ(object_attr_getlong(box, gensym("popupoffset")), 9);
    EXPECT_EQ(object_attr_getlong(box, gensym("isfillattr")), 1);
    EXPECT_EQ(object_attr_getlong(box, gensym("draggable")), 1);
    EXPECT_NEAR(well()->fill.color.green, 0.2, 1e-9);
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(box, &r);
    // The width given to make_well comes back too, so the rectangle is saved with the attributes.
    EXPECT_EQ(r.width, 40);
}

} // namespace
