// The about window without a display: its place on a work area, the
// version text, the patcher built from the panel boxes (the hidden message box
// the button bangs reaches the application object, here a recording
// stand-in), and a closed window built again when asked for once more.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/sysabout.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// The start-up runs once for the suite, so its tests share one application and whatever state the
// earlier ones left in it.
class AboutWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        startup_application();
        panelboxes_initclass(); // as the application's start-up makes them
    }
    static void TearDownTestSuite() { home.reset(); }

    // Walks the patcher's boxes and answers the first one with this scripting name, or null. Names
    // are compared as symbol pointers, not as text.
    static t_object *named(t_object *patcher, const char *name)
    {
        for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box))
            if (jbox_get_varname(box) == gensym(name))
                return box;
        return nullptr;
    }

    static std::unique_ptr<TempHome> home;
};

std::unique_ptr<TempHome> AboutWindow::home;

// The object header comes first, so the pointer from object_alloc can be used as a Recorder and
// &recorder->ob can stand as the application object.
struct Recorder {
    t_object ob;
};

// Nothing empties this list, so the comparison with a one-element vector also proves that the bang
// sent a single message.
std::vector<std::string> &heard()
{
    static std::vector<std::string> messages;
    return messages;
}

// Keeps only the message name; arguments are ignored.
void recorder_anything(Recorder *, t_symbol *s, long, t_atom *)
{
    heard().push_back(s->s_name);
}

TEST(AboutPlacement, TheWindowIsCentredOnTheWorkArea)
{
    // Each case gives a work area and the expected corner of a 492 by 444 window. First case: x =
    // (1440 - 492) / 2 = 474 and y = 25 + (875 - 444) / 2 = 240.5, so halves are not rounded. The
    // second area fits exactly; the third starts at x = 1920, which must be added to the offset of
    // 394.
    struct Case {
        t_rect area;
        double x, y;
    } const cases[] = {
        {{0, 25, 1440, 875}, 474, 240.5},
        {{0, 0, 492, 444}, 0, 0},
        {{1920, 0, 1280, 1024}, 2314, 290},
    };
    for (const Case &c : cases) {
        t_rect r{};
        sysabout_windowrect(&c.area, &r);
        EXPECT_DOUBLE_EQ(r.x, c.x);
        EXPECT_DOUBLE_EQ(r.y, c.y);
        EXPECT_DOUBLE_EQ(r.width, 492);
        EXPECT_DOUBLE_EQ(r.height, 444);
    }
    EXPECT_LE(std::strlen(sysabout_credits()), 1023u);
    EXPECT_NE(std::string(sysabout_credits()).find("JUCE"), std::string::npos);
}

TEST_F(AboutWindow, ItShowsTheVersionAndItsButtonReachesTheApplication)
{
    char version[256];
    sysabout_getversion(version);
    EXPECT_STREQ(version, "Version " VYL_TESTS_VERSION " (64-bit linux)");
    ASSERT_NE(sysabout_show(), nullptr);
    t_object *patcher = sysabout_patcher();
    ASSERT_NE(patcher, nullptr);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("locked")), 1);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("noedit")), 1);
    t_object *button = named(patcher, "about_tb"), *message = named(patcher, "about_mm");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(object_attr_getlong(message, gensym("hidden")), 1);
    EXPECT_NE(jpatcher_getpatchline(patcher, button, 0, message, 0), nullptr) << "the hidden cord";
    // Searches the text of all boxes, so the test does not depend on the name or position of the
    // box that holds the version.
    bool shows_version = false;
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box))
        if (t_symbol *text = object_attr_getsym(box, gensym("text")); text && std::string(text->s_name) == version)
            shows_version = true;
    EXPECT_TRUE(shows_version);

    static t_class *c = class_new("w52recorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
    class_addmethod(c, as_method(recorder_anything), "anything", ATOMTYPE_GIMME, 0);
    auto *recorder = static_cast<Recorder *>(object_alloc(c));
    // The recorder takes the place of the application object only for the one bang. The old
    // pointer goes back before the recorder is freed, so the symbol never points to a dead object.
    t_object *app = gensym("vyl")->s_thing;
    gensym("vyl")->s_thing = &recorder->ob;
    // The bang goes straight to the message box; that the button is wired to it is covered by the
    // patch cord check above.
    object_method(message, gensym("bang"));
    gensym("vyl")->s_thing = app;
    object_free(recorder);
    EXPECT_EQ(heard(), std::vector<std::string>{"copysupportinfotoclipboard"});
}

TEST_F(AboutWindow, AClosedWindowIsBuiltAgain)
{
    t_object *about = sysabout_show();
    ASSERT_NE(sysabout_patcher(), nullptr);
    // Freeing the patcher stands in for closing the window. The about object itself must survive
    // this, which the comparison with the earlier pointer checks.
    object_free(sysabout_patcher());
    EXPECT_EQ(sysabout_patcher(), nullptr) << "the instance forgot the freed patcher";
    EXPECT_EQ(sysabout_show(), about) << "one instance";
    ASSERT_NE(sysabout_patcher(), nullptr);
    EXPECT_NE(named(sysabout_patcher(), "about_tb"), nullptr);
    // Leaves no open patcher behind for whatever runs next.
    object_free(sysabout_patcher());
}

} // namespace
