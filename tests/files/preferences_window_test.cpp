// The application object answers the single inspector's questions, which
// make it the Preferences window.
#include <gtest/gtest.h>

#include "vyl/internal/loader.h"
#include "vyl/vyl.h"

namespace {

// The inspector asks by sending messages to the application object. Most answers come back through
// pointers passed along with the message, so each is checked in the variable it was to fill.
TEST(PreferencesWindow, TheInspectorsQuestionsAreAnswered)
{
    vylapp_initclass();
    t_object *app = vylapp_get();
    ASSERT_NE(app, nullptr);
    double x = 0, y = 0, w = 0, h = 0;
    object_method(app, gensym("inspector_rect"), &x, &y, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(x, 0) << "the inspector places the window";

    struct Question {
        const char *message;
        const char *answer;
    };
    for (const Question &q : {Question{"inspector_title", "Preferences"}, Question{"inspector_clueclass", "vyl"},
                              Question{"inspector_toolbarid", "preferenceswindow_group"},
                              Question{"inspector_getcommontabname", "Patching"}}) {
        // Null again for each question, so a message that is not answered cannot pass with the
        // previous answer.
        t_symbol *got = nullptr;
        object_method(app, gensym(q.message), &got);
        ASSERT_NE(got, nullptr) << q.message;
        EXPECT_STREQ(got->s_name, q.answer) << q.message;
    }
    t_symbol *name = nullptr, *size = nullptr, *face = nullptr;
    object_method(app, gensym("inspector_fontattr"), &name, &size, &face);
    EXPECT_EQ(name, gensym("default_fontname"));
    EXPECT_EQ(size, gensym("default_fontsize"));
    EXPECT_EQ(face, gensym("default_fontface"));

    // This answer is the method's return value, which object_method hands back as a pointer, so it
    // is cast to a number: 1 for a command that can be chosen, 0 for one that cannot.
    auto enabled = [app](const char *command) {
        return reinterpret_cast<t_atom_long>(object_method(app, gensym("command_enable"), gensym(command), nullptr));
    };
    EXPECT_EQ(enabled("showprefsfolder"), 1);
    EXPECT_EQ(enabled("loadskin"), 0);
}

} // namespace
