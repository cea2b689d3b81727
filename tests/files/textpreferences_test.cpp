// Text preference files: the lines the writer puts down, and reading one
// back, each line going to the receiver it names (an unbound receiver's
// line skipped), only from the preferences folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/textpreferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/types.h"

namespace {

// Checks the writer by the exact text of the settings file and the reader by the messages that
// reach a test object. That object notes each message here as one line, and SetUp empties the list
// before each test. A line finds its receiver through the s_thing of the symbol it begins with, so
// the object is bound there before the read and unbound after it.
std::vector<std::string> g_heard;

void receiver_anything(t_object *, t_symbol *s, long ac, t_atom *av)
{
    std::string line = s->s_name;
    for (long i = 0; i < ac; ++i)
        line += " " + std::to_string(atom_getlong(av + i));
    g_heard.push_back(line);
}

t_object *test_receiver()
{
    // Made on the first call and then kept, so the class is registered only once.
    static t_object *x = [] {
        t_class *c = class_new("testpref_receiver", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(receiver_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(_sym_(nobox), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return x;
}

class TextPreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_heard.clear();
        // The fixture's members exist before SetUp runs, so the temporary home is in place when
        // the folder is looked up.
        ASSERT_EQ(preferences_path("", 1, &folder), 0);
    }
    std::string text_of(const char *name)
    {
        std::ifstream in(home.path() + "/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TempHome home;
    short folder = 0;
};

TEST_F(TextPreferences, WritesOneLinePerMessage)
{
    void *doc = textpreferences_open();
    // Each letter of the format stands for one argument: s a symbol, l an integer, f a float. A
    // symbol with a space is written in quotes.
    textpreferences_add(doc, "slss", gensym("setsearchpath"), 5, gensym("/tmp/my patches"), gensym("mine"));
    textpreferences_addoption(doc, "sl", gensym("assistance"), 1);
    textpreferences_addrect(doc, "cluewindow_rect", 10, 20, 300, 400);
    // Unlike the other calls, this one puts no "vyl" in front of the line.
    textpreferences_addraw(doc, "sf", gensym("other"), 0.5);
    ASSERT_EQ(textpreferences_close(doc, "testprefs.txt", folder), 0);
    EXPECT_EQ(text_of("testprefs.txt"), "vyl setsearchpath 5 \"/tmp/my patches\" mine;\n"
                                        "vyl setoption assistance 1;\n"
                                        "vyl cluewindow_rect 10 20 300 400;\n"
                                        "other 0.5;\n");
}

TEST_F(TextPreferences, ReadingSendsEachLineToItsReceiver)
{
    test_receiver();
    gensym("testpref_bound")->s_thing = test_receiver();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(home.path() + "/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/replay.txt")
        << "testpref_bound first 1 2;\ntestpref_unbound lost 3;\ntestpref_bound second 4;\n";
    EXPECT_EQ(textpreferences_read("replay.txt", 0, 0), 0);
    // The unbound line in the middle is passed over without ending the read.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first 1 2", "second 4"}));
    gensym("testpref_bound")->s_thing = nullptr;
}

TEST_F(TextPreferences, ReadingElsewhereOrAMissingFile)
{
    // Another folder is no error but is ignored, while a missing file gives -1.
    EXPECT_EQ(textpreferences_read("replay.txt", folder, 0), 0) << "only the preferences folder is read";
    EXPECT_EQ(textpreferences_read("nosuchfile.txt", 0, 0), -1);
    // Longer than the 255 bytes Linux file systems commonly allow for a name.
    EXPECT_EQ(textpreferences_read(std::string(300, 'x').c_str(), 0, 0), -1);
    EXPECT_TRUE(g_heard.empty());
}

} // namespace
