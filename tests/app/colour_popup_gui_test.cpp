// The colour popup below a colour well in a patcher window, on a desktop
// managed by openbox: one 204 by 286 window under the well, a second
// well's popup ending the first, a grid colour reaching the well, the
// palette arrows, the opacity shown rounded, the hex menu's copies on the
// X clipboard (read back with xclip) and its pastes, and, for a well that
// takes fills, the gradient settings in place of the palette boxes.  With the
// real pointer: a Shift-click storing the colour shown in a user palette's
// cell (and nothing in a read-only palette), a click on a cell setting a
// well's colour, a click in the shade field reaching the well through the
// cords, and the opacity slider dragged; the screen is read back with a
// tolerance until it shows what is asked.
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
#include "display_waits.h"
#include "toolkit_application.h"
#include "vyl/atomarray.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/colorpopup.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/colourboxes.h"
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
#include "vyl/simpleprefs.h"
#include "vyl/qelem.h"

namespace {

// The menus: the items of the last one, and the item it answers.
struct MenuItem {
    std::string text;
    bool enabled, separator, ticked;
};
std::vector<MenuItem> s_items;
int s_choice = 0;
int record_menu(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    s_items.clear();
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        s_items.push_back({it.getItem().text.toStdString(), it.getItem().isEnabled, it.getItem().isSeparator,
                           it.getItem().isTicked});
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
                          colourboxes_initclass, colorpopup_initclass})
            init();
        colorpopup_initpalettes(); // the class builds them once; each test frees them
        vyl::editor::panels::comment_initclass();
        patcher = open_patcher_window("@defrect 200 150 500 400", &view);
        ASSERT_NE(patcher, nullptr);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (t_object *popup = colorpopup_current())
            object_method(popup, gensym("clickinscreen"));
        object_free(patcher);
        colorpopup_freepalettes();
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
    // The grid shows the well's colour.
    long count = 0;
    t_atom *shown = nullptr;
    object_method(grid, gensym("getcolorinfo"), nullptr, &count, &shown);
    ASSERT_EQ(count, 11);
    EXPECT_NEAR(atom_getfloat(shown + 4), 1, 1e-6);
    EXPECT_NEAR(atom_getfloat(shown + 6), 0.2, 1e-6);
    EXPECT_NEAR(atom_getfloat(shown + 7), 0.29, 1e-6);
    sysmem_freeptr(shown);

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

unsigned long web_screen_pixel(int x, int y);

namespace {

// What a well tells its clients.
struct WellClient {
    t_object ob;
    std::vector<std::string> *heard;
};
t_class *well_client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("colourpopupwellclient", nullptr, nullptr, sizeof(WellClient), nullptr, 0);
        class_addmethod(made, as_method(+[](WellClient *x, t_symbol *, t_symbol *msg, void *, void *) {
                            const std::string m = msg->s_name;
                            if (m == "colorchange" || m.rfind("colorwell_", 0) == 0)
                                x->heard->push_back(m);
                        }),
                        "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The popup of a plain well: caption mode, the grid at (3, 203), 198 by 58.
class ColourPopupPointer : public ColourPopupWindow {
protected:
    void TearDown() override
    {
        if (client) {
            for (t_object *b : watched)
                object_detach_byptr(client, b);
            object_free(client);
        }
        ColourPopupWindow::TearDown();
    }
    // The well's popup, once it shows on the screen at its place: the hue
    // strip's left end is red (the strip's brightness is 0.9).
    t_object *opened(t_object *box, double height = 286)
    {
        t_object *popup = open(box);
        if (popup) {
            dispatch_until([&] { return rect_of(colorpopup_patcherview(popup)).height == height; });
            const double strip = height == 286 ? 59 : 85;
            until([&] { return editorsupport::pixel_near(pixel(popup, 5, strip), 0xE60000, 30); });
        }
        return popup;
    }
    // The pointer's action, again (three times at most) when what it
    // should bring has not come: a loaded machine loses a click now and
    // then.  Only for actions that may be repeated.
    bool act_until(const std::string &xdotool_args, const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            editorsupport::xdotool(xdotool_args);
            if (until(done))
                return true;
        }
        return false;
    }
    // The screen point at (x, y) of the popup's patcher.
    static std::string at(t_object *popup, double x, double y)
    {
        const t_rect r = rect_of(colorpopup_patcherview(popup));
        return std::to_string(int(r.x + x)) + " " + std::to_string(int(r.y + y));
    }
    // Until done() holds, with the main queue's passes (the boxes' redraws)
    // run as the application's pump runs them.
    static bool until(const std::function<bool()> &done)
    {
        return dispatch_until([&] {
            sched_dequeue();
            return done();
        });
    }
    static unsigned long pixel(t_object *popup, double x, double y)
    {
        const t_rect r = rect_of(colorpopup_patcherview(popup));
        return web_screen_pixel(int(r.x + x), int(r.y + y));
    }
    // The middle of the grid's cell of a slot.
    static double cell_x(long slot) { return 3 + (double(slot % 10) + 0.5) * 19.8; }
    static double cell_y(long slot) { return 203 + (double(slot / 10) + 0.5) * 58.0 / 3.0; }
    static t_jrgba colour(t_object *box)
    {
        t_jrgba c{};
        object_attr_getjrgba(box, gensym("color"), &c);
        return c;
    }
    // The "colorinfo" of a palette's slot, empty when the slot has none.
    static std::vector<t_atom> slot_info(t_dictionary *palette, long slot)
    {
        long count = 0, n = 0;
        t_atom *slots = nullptr, *info = nullptr;
        if (!palette || dictionary_getatoms(palette, gensym("usercolors"), &count, &slots) != KERNEL_ERR_NONE ||
            slot >= count)
            return {};
        auto *d = reinterpret_cast<t_dictionary *>(atom_getobj(slots + slot));
        if (dictionary_getatoms(d, gensym("colorinfo"), &n, &info) != KERNEL_ERR_NONE)
            return {};
        return std::vector<t_atom>(info, info + n);
    }
    void listen_to(t_object *box)
    {
        if (!client) {
            client = static_cast<WellClient *>(object_alloc(well_client_class()));
            client->heard = &heard;
        }
        object_attach_byptr_register(client, box, gensym("box"));
        watched.push_back(box);
    }

    WellClient *client = nullptr;
    std::vector<t_object *> watched;
    std::vector<std::string> heard;
};

std::string atoms_text(const std::vector<t_atom> &atoms)
{
    std::string text;
    for (const t_atom &a : atoms) {
        char one[64];
        if (a.a_type == ATOMTYPE_SYM)
            std::snprintf(one, sizeof one, "\"%s\"", a.a_w.w_sym->s_name);
        else
            std::snprintf(one, sizeof one, "%g", atom_getfloat(&a));
        text += (text.empty() ? "" : " ") + std::string(one);
    }
    return text;
}

TEST_F(ColourPopupPointer, AShiftClickStoresTheColourShownInAUserPaletteOnlyAndItIsKept)
{
    t_object *box = newobject_sprintf(patcher, "@vylclass colorwell @patching_rect 40 40 20 20 @color 1 0 0 1");
    ASSERT_NE(box, nullptr);
    colorpopup_setcurrentpalette(0);
    t_object *popup = opened(box);
    ASSERT_NE(popup, nullptr);
    ASSERT_STREQ(colorpopup_palettename(0)->s_name, "user palette 1");
    // An empty cell shows its frame over the popup's background.
    const unsigned long empty = pixel(popup, cell_x(4), cell_y(4));
    const std::string shift_click = "mousemove " + at(popup, cell_x(4), cell_y(4)) + " keydown shift click 1 keyup shift";
    ASSERT_TRUE(act_until(shift_click, [&] { return !slot_info(colorpopup_palette(0), 4).empty(); }))
        << "nothing stored";
    EXPECT_EQ(atoms_text(slot_info(colorpopup_palette(0), 4)), "1 0 0 1 1 0 0 1 \"mix with black\" 0 0");
    EXPECT_TRUE(until([&] { return editorsupport::pixel_near(pixel(popup, cell_x(4), cell_y(4)), 0xFF0000); }))
        << std::hex << pixel(popup, cell_x(4), cell_y(4)) << " was " << empty;
    // Control+Shift empties the cell again; Shift stores it once more.
    ASSERT_TRUE(act_until("mousemove " + at(popup, cell_x(4), cell_y(4)) + " keydown ctrl+shift click 1 keyup ctrl+shift",
                          [&] { return slot_info(colorpopup_palette(0), 4).empty(); }))
        << "not emptied";
    ASSERT_TRUE(act_until(shift_click, [&] { return !slot_info(colorpopup_palette(0), 4).empty(); }));

    // The labels let clicks through to their click screens: the hex menu
    // opens, and the arrows step to the second palette and back.
    vyl::editor::set_popup_show_function(record_menu);
    s_items.clear();
    s_choice = 0;
    ASSERT_TRUE(act_until("mousemove " + at(popup, 185, 137) + " click 1", [] { return !s_items.empty(); }))
        << "no hex menu";
    EXPECT_EQ(s_items[0].text, "Copy Hex Value (FF0000)");
    EXPECT_TRUE(act_until("mousemove " + at(popup, 28, 270) + " click 1",
                          [] { return colorpopup_currentpalette() == 1; }))
        << colorpopup_currentpalette();
    EXPECT_TRUE(act_until("mousemove " + at(popup, 11, 270) + " click 1",
                          [] { return colorpopup_currentpalette() == 0; }))
        << colorpopup_currentpalette();

    // Ending the popup keeps the user palettes in the preferences.
    object_method(popup, gensym("clickinscreen"));
    t_object *stored = nullptr;
    ASSERT_EQ(dictionary_getdictionary(simpleprefs_dictionary(), gensym("userpalettes"), &stored), KERNEL_ERR_NONE);
    long count = 0;
    t_atom *palettes = nullptr;
    ASSERT_EQ(dictionary_getatoms(reinterpret_cast<t_dictionary *>(stored), gensym("palettes"), &count, &palettes),
              KERNEL_ERR_NONE);
    ASSERT_GE(count, 1);
    EXPECT_EQ(atoms_text(slot_info(reinterpret_cast<t_dictionary *>(atom_getobj(palettes)), 4)),
              "1 0 0 1 1 0 0 1 \"mix with black\" 0 0");

    // In a read-only palette a Shift-click stores nothing; the plain click
    // after it shows the click came through.
    long readonly = -1;
    for (long i = 0; i < colorpopup_palettecount() && readonly < 0; ++i)
        if (std::string(colorpopup_palettename(i)->s_name) == "Style Colors")
            readonly = i;
    ASSERT_GE(readonly, 0);
    colorpopup_setcurrentpalette(readonly);
    const std::vector<t_atom> before = slot_info(colorpopup_palette(readonly), 4);
    ASSERT_FALSE(before.empty()) << "the style has five colours";
    const t_jrgba blue = {0, 0, 1, 1};
    object_attr_setjrgba(box, gensym("color"), &blue);
    popup = opened(box);
    ASSERT_NE(popup, nullptr);
    editorsupport::xdotool("mousemove " + at(popup, cell_x(4), cell_y(4)) + " keydown shift click 1 keyup shift");
    const t_jrgba cell = {atom_getfloat(&before[4]), atom_getfloat(&before[5]), atom_getfloat(&before[6]), 1};
    ASSERT_TRUE(act_until("mousemove " + at(popup, cell_x(4), cell_y(4)) + " click 1", [&] {
        const t_jrgba c = colour(box);
        return std::fabs(c.red - cell.red) < 0.01 && std::fabs(c.green - cell.green) < 0.01 &&
               std::fabs(c.blue - cell.blue) < 0.01;
    })) << "the plain click never came";
    EXPECT_EQ(atoms_text(slot_info(colorpopup_palette(readonly), 4)), atoms_text(before));
}

TEST_F(ColourPopupPointer, ACellTheShadeFieldAndTheOpacitySliderReachTheWell)
{
    const t_jrgba red = {1, 0, 0, 1};
    colorpopup_store(colorpopup_palette(0), 4, &red);
    colorpopup_setcurrentpalette(0);
    t_object *box = newobject_sprintf(patcher, "@vylclass colorwell @patching_rect 40 40 20 20 @color 0 0 1 1");
    ASSERT_NE(box, nullptr);
    listen_to(box);
    t_object *popup = opened(box);
    ASSERT_NE(popup, nullptr);
    // The field shows the well's hue: at three quarters across and a quarter
    // down, three quarters saturated and bright.
    const double fx = 3 + 198 * 0.75, fy = 77 + 54 * 0.25;
    EXPECT_TRUE(until([&] { return editorsupport::pixel_near(pixel(popup, fx, fy), 0x3030BF, 24); }))
        << std::hex << pixel(popup, fx, fy);

    // A cell: the well turns red and tells its clients.
    ASSERT_TRUE(act_until("mousemove " + at(popup, cell_x(4), cell_y(4)) + " click 1",
                          [&] { return colour(box).red > 0.99 && colour(box).blue < 0.01; }))
        << colour(box).red << " " << colour(box).blue;
    EXPECT_NE(std::find(heard.begin(), heard.end(), "colorchange"), heard.end());
    EXPECT_TRUE(until([&] { return editorsupport::pixel_near(pixel(popup, fx, fy), 0xBF3030, 24); }))
        << "the field follows the cell: " << std::hex << pixel(popup, fx, fy);

    // The middle of the field: half saturation, half brightness, through the
    // row and the grid.
    ASSERT_TRUE(act_until("mousemove " + at(popup, 3 + 99, 77 + 27) + " click 1", [&] {
        const t_jrgba c = colour(box);
        return std::fabs(c.red - 0.5) < 0.03 && std::fabs(c.green - 0.25) < 0.03 && std::fabs(c.blue - 0.25) < 0.03;
    })) << colour(box).red << " " << colour(box).green << " " << colour(box).blue;

    // The slider, dragged from its right end to its middle: half opaque, the
    // drag one transaction.
    heard.clear();
    t_object *opacity = box_at(popup, "comment", 159, 182);
    ASSERT_NE(opacity, nullptr);
    EXPECT_STREQ(object_attr_getsym(opacity, gensym("text"))->s_name, "100%");
    ASSERT_TRUE(act_until("mousemove " + at(popup, 149, 193) + " mousedown 1 mousemove " + at(popup, 125, 193) +
                              " mousemove " + at(popup, 102.5, 193) + " mouseup 1",
                          [&] { return std::fabs(colour(box).alpha - 0.5) < 0.02; }))
        << colour(box).alpha;
    EXPECT_TRUE(dispatch_until([&] {
        return !heard.empty() && heard.back() == "colorwell_endtransaction";
    }));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "colorwell_begintransaction");
    const long percent = std::lround(colour(box).alpha * 100);
    EXPECT_EQ(std::string(object_attr_getsym(opacity, gensym("text"))->s_name), std::to_string(percent) + "%");
    // The knob (12 pixels round on a 105-pixel track) is drawn where the value
    // puts it, and has left the right end.
    const double knob = 50 + 6 + 93 * double(percent) / 100;
    EXPECT_TRUE(until([&] { return editorsupport::pixel_near(pixel(popup, knob, 193), 0x999999, 16); }))
        << "the knob at " << knob << ": " << std::hex << pixel(popup, knob, 193);
    EXPECT_FALSE(editorsupport::pixel_near(pixel(popup, 149, 193), 0x999999, 16)) << std::hex << pixel(popup, 149, 193);
}

TEST_F(ColourPopupPointer, TheVariationAndFillMenusChooseThePickerLeadsAndAGradientDragIsOneChange)
{
    vyl::editor::set_popup_show_function(record_menu);
    t_object *box = newobject_sprintf(patcher, "@vylclass colorwell @patching_rect 40 40 20 20 @color 1 0 0 1 "
                                               "@isfillattr 1");
    ASSERT_NE(box, nullptr);
    listen_to(box);
    t_object *popup = opened(box, 312);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(rect_of(colorpopup_patcherview(popup)).height, 312);
    // With the toolbar everything lies 26 lower: the variation label at 159.
    t_object *row = box_at(popup, "sw4", 3, 179), *label = box_at(popup, "comment", 3, 159);
    ASSERT_TRUE(row && label);
    s_items.clear();
    s_choice = 2;
    ASSERT_TRUE(act_until("mousemove " + at(popup, 30, 166) + " click 1", [] { return !s_items.empty(); }))
        << "no variation menu";
    ASSERT_EQ(s_items.size(), 2u);
    EXPECT_EQ(s_items[0].text, "mix with black");
    EXPECT_TRUE(s_items[0].ticked);
    EXPECT_EQ(s_items[1].text, "mix with white");
    EXPECT_EQ(object_attr_getsym(row, gensym("transform")), gensym("mix with white"));
    EXPECT_STREQ(object_attr_getsym(label, gensym("text"))->s_name, "mix with white  \xE2\x96\xBE");

    // The owner's picker colour becomes the colour edited.
    const t_jrgba green = {0, 1, 0, 1};
    object_attr_setjrgba(box, gensym("pickercolor"), &green);
    EXPECT_NEAR(colour(box).green, 1, 1e-6);
    EXPECT_NEAR(colour(box).red, 0, 1e-6);

    // The fill-type menu makes it a gradient: the toolbar's icons show.
    s_items.clear();
    s_choice = 2;
    ASSERT_TRUE(act_until("mousemove " + at(popup, 40, 56) + " click 1", [] { return !s_items.empty(); }))
        << "no fill-type menu";
    ASSERT_EQ(s_items.size(), 2u);
    EXPECT_TRUE(s_items[0].ticked) << s_items[0].text;
    EXPECT_EQ(object_attr_getlong(box, gensym("filltype")), 1);
    t_object *settings = box_at(popup, "svgcolor", 178, 46), *editor = box_at(popup, "filldemo", 3, 68);
    ASSERT_TRUE(settings && editor);
    EXPECT_EQ(jbox_get_hidden(settings), 0);

    // The settings icon shows the gradient editor; a drag in it is one
    // change between the well's begin and end.
    ASSERT_TRUE(act_until("mousemove " + at(popup, 186, 54) + " click 1", [&] { return jbox_get_hidden(editor) == 0; }))
        << "the editor stays hidden";
    heard.clear();
    ASSERT_TRUE(act_until("mousemove " + at(popup, 100, 160) + " mousedown 1 mousemove " + at(popup, 120, 170) +
                              " mousemove " + at(popup, 140, 180) + " mouseup 1",
                          [&] { return !heard.empty() && heard.back() == "colorwell_endtransaction"; }))
        << heard.size();
    EXPECT_EQ(heard.front(), "colorwell_begintransaction");
}

} // namespace
