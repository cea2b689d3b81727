// Hover help for code-generation operators without a display: operator
// file names, the domain's document asked of the application, a help
// patcher that opens instead of the popup, the popup's height, and the
// text the popup shows.
#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/internal/helpover.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/types.h"

namespace {

std::vector<std::string> &docs_asked()
{
    static std::vector<std::string> said;
    return said;
}

/* Stands for the application object: writes down each "showdoc". */
t_object *new_application()
{
    static t_class *c = [] {
        t_class *made = class_new("thelpoverapp", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(+[](t_object *, t_symbol *, long argc, t_atom *argv) {
                            std::string said = "showdoc";
                            for (long k = 0; k < argc; ++k)
                                said += std::string(" [") + atom_getsym(argv + k)->s_name + "]";
                            docs_asked().push_back(said);
                        }),
                        "showdoc", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

class HelpOver : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        helpover_initclass();
        g_vyl_mirrortoconsole = 1;
        app = new_application();
        saved_app = gensym("vyl")->s_thing;
        gensym("vyl")->s_thing = app;
        docs_asked().clear();
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        box = newobject_sprintf(patcher, "@vylclass newobj @text \"t b\" @patching_rect 10 10 40 20");
        ASSERT_NE(box, nullptr);
    }

    void TearDown() override
    {
        object_free(patcher);
        gensym("vyl")->s_thing = saved_app;
        object_free(app);
        RefpageTest::TearDown();
    }

    t_object *help(const char *name, const char *description)
    {
        return static_cast<t_object *>(object_new(gensym("nobox"), gensym("helpover"), nullptr, gensym("dsp"), box,
                                                  gensym(name), description));
    }

    t_object *app = nullptr, *saved_app = nullptr, *patcher = nullptr, *box = nullptr;
};

TEST_F(HelpOver, OperatorsHaveFileNames)
{
    const std::pair<const char *, const char *> names[] = {
        {"+", "plus"}, {"-", "minus"}, {"*", "times"}, {"/", "div"},   {"%", "mod"},  {">", "gt"},
        {"<", "lt"},   {"==", "eq"},   {"!=", "noteq"}, {"<=", "lte"}, {">=", "gte"}, {"foo", "foo"},
    };
    for (const auto &[name, file] : names)
        EXPECT_STREQ(file, map_objectname_to_filename(gensym(name))->s_name) << name;
    EXPECT_STREQ("", zyv_class_info_get_domain(nullptr)->s_name);
}

// An operator without class information is of the domain "common": its
// link asks for the common operators' document, and the help goes.
TEST_F(HelpOver, TheLinkOpensTheDomainsDocumentAndTheHelpGoes)
{
    t_object *x = help("clip", "Limits a value.");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(gensym("helpover"), object_classname(x));
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(x, gensym("isvisible"))));
    object_method(x, gensym("linkaction"));
    sched_dequeue();
    EXPECT_EQ(docs_asked(), std::vector<std::string>{"showdoc [zyv_common_operators.vylvig.xml]"});
}

// Freeing the box frees its help.
TEST_F(HelpOver, TheBoxTakesItsHelpWithIt)
{
    LogCapture log;
    ASSERT_NE(help("clip", "Limits a value."), nullptr);
    object_free(box); // the sanitizer build sees a help left behind
    box = nullptr;
    sched_dequeue();
    EXPECT_TRUE(docs_asked().empty());
}

// An operator with a help patcher of its namespace opens that instead.
TEST_F(HelpOver, AHelpPatcherOpensInsteadOfThePopup)
{
    temp->file("dsp-plus.vylhelp", printing_patcher("plushelp"));
    LogCapture log;
    auto *opened = help("+", "Adds.");
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(gensym("helpover"), object_classname(opened));
    EXPECT_EQ(tags_printed(log, "plushelp"), std::vector<std::string>{"plushelp"});
    object_free(opened);
}

// The popup is three line heights and 32 high for a one-line text, more
// for a longer one; tags are left out of the text shown, and text that is
// no markup is shown escaped.
TEST_F(HelpOver, ThePopupFitsTheTextItShows)
{
    using namespace vyl::learning;
    const double one = helpover_height("Limits."), two = helpover_height("Limits.\nClips.");
    EXPECT_DOUBLE_EQ(one, two) << "at least two lines";
    const double line = (one - 32) / 3;
    EXPECT_GT(line, 8);
    EXPECT_GE(helpover_height("Limits a value to a range, the lower bound first, then the upper bound, each of "
                              "them given as an argument or through the inlets on the right."),
              one + line - 1);
    const struct {
        const char *description, *shown;
    } texts[] = {
        {"Adds <m>two</m> values.", "Adds  two  values."}, // the texts joined by blanks
        {"a < b & c", "a &lt; b &amp; c"},
        {"<b>unclosed", "&lt;b&gt;unclosed"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(std::string("<a href=\"doc\" title=\"Open Operator Documentation\">&lt;=</a><br /><br />") +
                      t.shown + "<br />",
                  helpover_markup(gensym("<="), t.description))
            << t.description;
}

} // namespace
