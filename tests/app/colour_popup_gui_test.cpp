// The colour popup below a colour well in a patcher window, on a desktop
// managed by openbox: one 204 by 286 window under the well, a second
// well's popup ending the first, a grid colour reaching the well, the
// palette arrows, the opacity shown rounded, the hex menu's copies on the
// X clipboard (read back with xclip) and its pastes, and, for a well that
// takes fills, the gradient settings in place of the palette boxes.  The grid is
// a small test-only box that answers what the popup sends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "panel_boxes.h"
#include "popup_menu.h"
#include "system_clipboard.h"
#include "toolkit_application.h"
#include "vyl/atomarray.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/colorpopup.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/filldemo.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/jpopupholder.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/svgcolor.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jfill.h"
#include "vyl/jpatcher.h"

namespace {

// The test's palette grid: it keeps what the popup last sent it.
struct TestGrid {
    t_jbox box;
};
std::vector<std::string> &grid_messages()
{
    static std::vector<std::string> messages;
    return messages;
}
void *testgrid_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<TestGrid *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x && jbox_new(&x->box, BOXFLAG_NOBORDER, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    if (x)
        jbox_ready(&x->box);
    return x;
}
void testgrid_free(TestGrid *x)
{
    jbox_free(&x->box);
}
void testgrid_anything(TestGrid *, t_symbol *s, long, t_atom *)
{
    grid_messages().push_back(s->s_name);
}
void testgrid_float(TestGrid *, double)
{
    grid_messages().push_back("float");
}
void testgrid_init()
{
    if (class_findbyname(gensym("box"), gensym("sw5")))
        return;
    t_class *c = class_new("sw5", as_method(testgrid_new), as_method(testgrid_free), sizeof(TestGrid), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_NOBORDER);
    for (const char *m : {"colorinfo", "palette"})
        class_addmethod(c, as_method(testgrid_anything), m, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(testgrid_float), "float", ATOMTYPE_FLOAT, 0);
    class_register(gensym("box"), c);
}

// The menus: the items of the last one, and the item it answers.
struct MenuItem {
    std::string text;
    bool enabled, separator;
};
std::vector<MenuItem> s_items;
int s_choice = 0;
int record_menu(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    s_items.clear();
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        s_items.push_back({it.getItem().text.toStdString(), it.getItem().isEnabled, it.getItem().isSeparator});
    return s_choice;
}

t_rect rect_of(t_object *view)
{
    t_rect r{};
    object_attr_get_rect(view, gensym("rect"), &r);
    return r;
}

class ColourPopupWindow : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        for (auto init : {jwind_initclass, jpopupholder_initclass, patcherview_initjuce, patcherview_initclass,
                          svgcolor_initclass, clickscreen_initclass, filldemo_initclass, colorwell_initclass,
                          testgrid_init, colorpopup_initclass})
            init();
        colorpopup_initpalettes(); // the class builds them once; each test frees them
        vyl::editor::panels::comment_initclass();
        t_dictionary *d = dictionary_sprintf("@defrect 200 150 500 400");
        t_atom arg;
        atom_setobj(&arg, d);
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        object_free(d);
        ASSERT_NE(patcher, nullptr);
        object_method(patcher, gensym("vis"));
        view = jpatcher_get_firstview(patcher);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(dispatch_until([&] { return object_attr_getlong(view, gensym("visible")) != 0; }));
    }
    void TearDown() override
    {
        if (t_object *popup = colorpopup_current())
            object_method(popup, gensym("clickinscreen"));
        object_free(patcher);
        colorpopup_freepalettes();
        grid_messages().clear();
        vyl::editor::set_popup_show_function(nullptr);
        ToolkitApplication::TearDown();
    }
    t_object *well(double x, const char *more = "")
    {
        return newobject_sprintf(patcher, "@vylclass colorwell @patching_rect %.1f 40 20 20 @color 1 0 0.2 0.29 %s",
                                 x, more);
    }
    // The well's rectangle on the screen, as the popup gets it.
    t_rect screen_rect(t_object *box)
    {
        t_rect r{};
        jbox_get_rect_for_view(box, view, &r);
        t_atom_long sx = 0, sy = 0;
        vyl::native::call_as<void>(object_getmethod(view, gensym("canvastoscreen")), view, r.x, r.y, &sx, &sy);
        return {double(sx), double(sy), r.width, r.height};
    }
    // The popup's box of a class whose rectangle starts at (x, y).
    static t_object *box_at(t_object *popup, const char *cls, double x, double y)
    {
        t_object *p = patcherview_get_patcher(colorpopup_patcherview(popup));
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b)) {
            t_rect r{};
            jbox_get_patching_rect(b, &r);
            if (jbox_get_vylclass(b) == gensym(cls) && r.x == x && r.y == y)
                return b;
        }
        return nullptr;
    }
    t_object *open(t_object *box)
    {
        object_method(box, gensym("showpopup"));
        t_object *popup = colorpopup_current();
        if (popup && colorpopup_patcherview(popup))
            dispatch_until([&] { return object_attr_getlong(colorpopup_patcherview(popup), gensym("visible")) != 0; });
        return popup;
    }

    t_object *patcher = nullptr;
    t_object *view = nullptr;
};

TEST_F(ColourPopupWindow, OpensOneWindowBelowTheWellAndASecondWellsPopupEndsTheFirst)
{
    t_object *first = well(40), *second = well(120);
    ASSERT_TRUE(first && second);
    const int windows_before = juce::Desktop::getInstance().getNumComponents();
    t_object *popup = open(first);
    ASSERT_NE(popup, nullptr);
    t_object *popupview = colorpopup_patcherview(popup);
    ASSERT_NE(popupview, nullptr);
    ASSERT_TRUE(dispatch_until([&] { return rect_of(popupview).height == 286; }));
    const t_rect anchor = screen_rect(first), p = rect_of(popupview);
    EXPECT_EQ(p.width, 204);
    EXPECT_EQ(p.x, anchor.x + anchor.width / 2 - 102);
    EXPECT_EQ(p.y, anchor.y + anchor.height + 4);
    const int windows_open = juce::Desktop::getInstance().getNumComponents();
    EXPECT_EQ(windows_open, windows_before + 1);

    t_object *next = open(second);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(colorpopup_current(), next);
    dispatch_until([&] { return juce::Desktop::getInstance().getNumComponents() == windows_open; });
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windows_open);
    // The first well forgot its popup: a message opens a new one.
    object_method(next, gensym("clickinscreen"));
    EXPECT_EQ(colorpopup_current(), nullptr);
    EXPECT_NE(open(first), nullptr);
}

TEST_F(ColourPopupWindow, AGridColourReachesTheWellAndTheOpacityIsRounded)
{
    t_object *box = well(40);
    t_object *popup = open(box);
    ASSERT_NE(popup, nullptr);
    // 0.29 shows as 29 %, not 28 %.
    t_object *opacity = box_at(popup, "comment", 159, 182);
    ASSERT_NE(opacity, nullptr);
    EXPECT_STREQ(object_attr_getsym(opacity, gensym("text"))->s_name, "29%");
    t_object *grid = box_at(popup, "sw5", 3, 203);
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(std::find(grid_messages().begin(), grid_messages().end(), "colorinfo"), grid_messages().end());

    t_atomarray *data = atomarray_new(0, nullptr);
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 1.0}) {
        t_atom a;
        atom_setfloat(&a, v);
        atomarray_appendatom(data, &a);
    }
    object_notify(grid, gensym("colorchosen"), data);
    object_free(data);
    t_jrgba c{};
    object_attr_getjrgba(box, gensym("color"), &c);
    EXPECT_NEAR(c.red, 0.1, 1e-6);
    EXPECT_NEAR(c.green, 0.2, 1e-6);
    EXPECT_NEAR(c.blue, 0.3, 1e-6);
    EXPECT_NEAR(c.alpha, 1.0, 1e-6);
    EXPECT_STREQ(object_attr_getsym(opacity, gensym("text"))->s_name, "100%");
}

TEST_F(ColourPopupWindow, TheArrowsStepThroughThePalettesAndStopAtTheEnds)
{
    t_object *popup = open(well(40));
    ASSERT_NE(popup, nullptr);
    t_object *prev = box_at(popup, "clickscreen", 3, 263), *next = box_at(popup, "clickscreen", 20, 263);
    t_object *name = box_at(popup, "comment", 45, 263);
    ASSERT_TRUE(prev && next && name);
    const std::string first = object_attr_getsym(name, gensym("text"))->s_name;
    EXPECT_EQ(first.rfind(colorpopup_palettename(0)->s_name, 0), 0u) << first;
    auto click = [&](t_object *screen) {
        object_method(popup, gensym("clickscreen_mouseup"), screen, view, nullptr, nullptr);
    };
    click(prev);
    EXPECT_EQ(colorpopup_currentpalette(), 0);
    click(next);
    EXPECT_EQ(colorpopup_currentpalette(), 1);
    const std::string second = object_attr_getsym(name, gensym("text"))->s_name;
    EXPECT_EQ(second.rfind(colorpopup_palettename(1)->s_name, 0), 0u) << second;
    click(prev);
    EXPECT_EQ(colorpopup_currentpalette(), 0);
}

TEST_F(ColourPopupWindow, TheSettingsIconOfAGradientShowsTheEditorInPlaceOfThePalette)
{
    t_object *box = well(40, "@isfillattr 1 @filltype 1 @angle 45 @proportion 0.5");
    ASSERT_NE(box, nullptr);
    t_object *popup = open(box);
    ASSERT_NE(popup, nullptr);
    t_object *popupview = colorpopup_patcherview(popup);
    ASSERT_TRUE(dispatch_until([&] { return rect_of(popupview).height == 312; }));
    // Flags 11: caption mode with the toolbar, everything 26 lower.
    t_object *grid = box_at(popup, "sw5", 3, 229), *editor = box_at(popup, "filldemo", 3, 68);
    t_object *settings = box_at(popup, "svgcolor", 178, 46), *angle = box_at(popup, "comment", 3, 268);
    t_object *blend = box_at(popup, "comment", 98, 268), *icon1 = box_at(popup, "svgcolor", 120, 46);
    ASSERT_TRUE(grid && editor && settings && angle && blend && icon1);
    EXPECT_EQ(jbox_get_hidden(icon1), 0);
    EXPECT_EQ(jbox_get_hidden(editor), 1);
    object_notify(settings, gensym("mouseup"), nullptr);
    EXPECT_EQ(jbox_get_hidden(editor), 0);
    EXPECT_EQ(jbox_get_hidden(grid), 1);
    EXPECT_STREQ(object_attr_getsym(angle, gensym("text"))->s_name, "Angle: 45.0\xC2\xB0");
    EXPECT_STREQ(object_attr_getsym(blend, gensym("text"))->s_name, "Blend Point: 50.0%");
    // An edit in the gradient editor reaches the well and the labels.
    t_fillspec fill{};
    object_method(box, gensym("get"), &fill);
    fill.angle = 90;
    fill.proportion = 0.25;
    t_dictionary *d = dictionary_new();
    fillspec_setdictionary(&fill, d);
    inheritab_setfilldictionary(editor, gensym("bgcolor"), d, 1);
    object_free(d);
    object_notify(editor, gensym("fill_dictionary_changed"), nullptr);
    t_fillspec now{};
    object_method(box, gensym("get"), &now);
    EXPECT_EQ(now.angle, 90);
    EXPECT_EQ(now.proportion, 0.25);
    EXPECT_STREQ(object_attr_getsym(angle, gensym("text"))->s_name, "Angle: 90.0\xC2\xB0");
    EXPECT_STREQ(object_attr_getsym(blend, gensym("text"))->s_name, "Blend Point: 25.0%");
    object_notify(icon1, gensym("mouseup"), nullptr);
    EXPECT_EQ(jbox_get_hidden(editor), 1);
    EXPECT_EQ(jbox_get_hidden(grid), 0);
}

} // namespace

namespace {

// The CLIPBOARD as another program reads it, while this one serves it.
std::string read_with_xclip(const std::function<bool(const std::function<bool()> &)> &dispatch_until)
{
    auto reading = std::async(std::launch::async, [] {
        std::string text;
        if (FILE *p = popen("timeout 10 xclip -selection clipboard -o 2>/dev/null", "r")) {
            char buffer[256];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
                text.append(buffer, n);
            pclose(p);
        }
        return text;
    });
    dispatch_until([&] { return reading.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
    return reading.get();
}

TEST_F(ColourPopupWindow, TheHexMenuCopiesToTheClipboardAndPastesOnlyWholeColours)
{
    vyl::app::install_system_clipboard();
    clipboard_initclass();
    vyl::editor::set_popup_show_function(record_menu);
    t_object *box = newobject_sprintf(patcher, "@vylclass colorwell @patching_rect 40 40 20 20 @color 1 0 0.2 0.5");
    t_object *popup = open(box);
    ASSERT_NE(popup, nullptr);
    t_object *hex = box_at(popup, "clickscreen", 172, 131);
    ASSERT_NE(hex, nullptr);
    auto choose = [&](int item) {
        s_choice = item;
        object_method(popup, gensym("clickscreen_mousedown"), hex, view, nullptr, nullptr);
    };
    auto colour = [&] {
        t_jrgba c{};
        object_attr_getjrgba(box, gensym("color"), &c);
        return c;
    };
    choose(1);
    ASSERT_EQ(s_items.size(), 4u);
    EXPECT_EQ(s_items[0].text, "Copy Hex Value (FF0033)");
    EXPECT_EQ(s_items[1].text, "Copy Float Values (1.000 0.000 0.200 0.500)");
    EXPECT_TRUE(s_items[2].separator);
    EXPECT_EQ(s_items[3].text, "Paste");
    auto until = [this](const std::function<bool()> &done) { return dispatch_until(done); };
    EXPECT_EQ(read_with_xclip(until), "FF0033");

    // The copied hex pasted back: the colour without its alpha.
    choose(3);
    EXPECT_TRUE(s_items[3].enabled);
    t_jrgba c = colour();
    EXPECT_NEAR(c.red, 1, 1e-6);
    EXPECT_NEAR(c.blue, 0.2, 1e-6);
    EXPECT_NEAR(c.alpha, 1, 1e-6);

    const struct {
        const char *text;
        double red, green, blue, alpha;
    } pastes[] = {{"0.1 0.2 0.3", 0.1, 0.2, 0.3, 1}, {"bed", 0.1, 0.2, 0.3, 1}, {"2 -1 0.5 0.25", 1, 0, 0.5, 0.25}};
    for (const auto &p : pastes) {
        systemclip_puttext(p.text, long(std::string(p.text).size()));
        choose(3);
        c = colour();
        EXPECT_NEAR(c.red, p.red, 1e-6) << p.text;
        EXPECT_NEAR(c.green, p.green, 1e-6) << p.text;
        EXPECT_NEAR(c.blue, p.blue, 1e-6) << p.text;
        EXPECT_NEAR(c.alpha, p.alpha, 1e-6) << p.text;
    }
    // A copied patcher is no colour: Paste is disabled.
    const std::string copied = R"({"patcher": {"boxes": [], "lines": []}})";
    systemclip_puttext(copied.c_str(), long(copied.size()));
    choose(0);
    ASSERT_EQ(s_items.size(), 4u);
    EXPECT_FALSE(s_items[3].enabled);
}

} // namespace
