// The interface colour editor: one attribute per named colour, a second
// labelled "(off)" for a colour with an off colour, the style's default
// colours; saving under a typed name and loading back every kind; the off
// colour changed silently; names that would leave the folder refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Listens for colour notifications. heard points into the fixture, so the recorder must be
// detached and freed before the fixture goes.
struct Recorder {
    t_object ob;
    std::vector<std::string> *heard;
};

// The text the next dialog answers with. An empty string is still a confirmed answer, not a
// cancel.
std::string s_typed;

// The answer goes into a new sysmem block that includes the closing zero, as the result is handed
// over by pointer. Returning 1 confirms the dialog.
long answer_dialog(const char *, const char *, long, char **result)
{
    *result = sysmem_newptr(static_cast<t_ptr_size>(s_typed.size() + 1));
    std::memcpy(*result, s_typed.c_str(), s_typed.size() + 1);
    return 1;
}

class ColorEditor : public ::testing::Test {
protected:
    // Runs for every test, so steps that must happen only once guard themselves: the colours by a
    // lookup, the recorder class by a static.
    void SetUp() override
    {
        startup_application();
        jcolor_initclass();
        style_initclass();
        const t_jrgba on = {0.1, 0.2, 0.3, 1}, off = {0.4, 0.5, 0.6, 1};
        // Made once: the editor's attributes are those of the first editor.
        if (!jcolor_lookup(gensym("editortest_alone"))) {
            // One colour is made without an off colour but with label and category, the other with
            // an off colour and neither text, so the tests can see both the given values and the
            // fallbacks.
            jcolor_new(gensym("editortest_alone"), &on, nullptr, JCOLOR_FLAG_NOOFFCOLOR, "Alone", "Tests");
            jcolor_new(gensym("editortest_pair"), &on, &off, 0, nullptr, nullptr);
        }
        coloreditor_initclass();
        editor_ = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("coloreditor"), 0, nullptr));
        ASSERT_NE(editor_, nullptr);
        static t_class *recorder = [] {
            t_class *c = class_new("editortestrecorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
            // The plus sign turns the lambda into a plain function pointer for as_method. The
            // entry is the message and the symbol passed as data, so a changed colour reads
            // "color_modified editortest_pair".
            class_addmethod(c, as_method(+[](Recorder *x, t_symbol *, t_symbol *msg, void *, void *data) {
                                x->heard->push_back(std::string(msg->s_name) + " " +
                                                    (data ? static_cast<t_symbol *>(data)->s_name : ""));
                            }),
                            "notify", ATOMTYPE_CANT, 0);
            class_register(gensym("nobox"), c);
            return c;
        }();
        recorder_ = static_cast<Recorder *>(object_alloc(recorder));
        // Set before attaching, since a notification could arrive from then on and would write
        // through it.
        recorder_->heard = &heard_;
        object_attach_byptr_register(recorder_, gensym("jcolor_id2color")->s_thing, gensym("nobox"));
        // The whole toolkit is kept, though only the text dialog is replaced, and TearDown copies
        // it back.
        saved_toolkit_ = g_jdialog_toolkit;
        g_jdialog_toolkit.textdialog = answer_dialog;
    }
    void TearDown() override
    {
        g_jdialog_toolkit = saved_toolkit_;
        // Detached while both objects still exist, then freed.
        object_detach_byptr(recorder_, gensym("jcolor_id2color")->s_thing);
        object_free(&recorder_->ob);
        object_free(editor_);
    }
    // Reads an attribute of an attribute, such as its label. "(none)" means the editor has no such
    // attribute, while an empty string means the value is there but isn't a symbol.
    std::string attr_text(const char *attr, const char *which)
    {
        t_object *a = static_cast<t_object *>(object_attr_get(editor_, gensym(attr)));
        if (!a)
            return "(none)";
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(a, gensym(which), &count, &atoms);
        std::string out = count > 0 && atom_gettype(atoms) == ATOMTYPE_SYM ? atom_getsym(atoms)->s_name : "";
        sysmem_freeptr(atoms);
        return out;
    }
    // An empty vector means the attribute couldn't be read. The atoms come back in memory that the
    // caller must free.
    std::vector<double> value(const char *attr)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<double> out;
        if (object_attr_getvalueof(editor_, gensym(attr), &count, &atoms) == KERNEL_ERR_NONE)
            for (long i = 0; i < count; i++)
                out.push_back(atom_getfloat(atoms + i));
        sysmem_freeptr(atoms);
        return out;
    }
    // Passes on as many atoms as it is given, so a test can also send a colour that is too short.
    void set(const char *attr, std::vector<double> values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t i = 0; i < values.size(); i++)
            atom_setfloat(&atoms[i], values[i]);
        object_attr_setvalueof(editor_, gensym(attr), static_cast<long>(atoms.size()), atoms.data());
    }
    // Unlike a suite-wide home this one is made for each test, before SetUp starts the
    // application, so saved colour files don't carry over.
    TempHome home_;
    t_object *editor_ = nullptr;
    Recorder *recorder_ = nullptr;
    std::vector<std::string> heard_;
    t_jdialog_toolkit saved_toolkit_ = {};
};

TEST_F(ColorEditor, OneAttributePerColourAndASecondForAnOffColour)
{
    EXPECT_EQ(attr_text("editortest_alone", "label"), "Alone");
    EXPECT_EQ(attr_text("editortest_alone", "category"), "Tests");
    EXPECT_EQ(attr_text("editortest_alone", "style"), "rgba");
    EXPECT_EQ(attr_text("editortest_alone_off", "label"), "(none)") << "no off colour, no second attribute";
    EXPECT_EQ(attr_text("editortest_pair", "label"), "editortest_pair") << "no label: the id";
    EXPECT_EQ(attr_text("editortest_pair_off", "label"), "editortest_pair (off)");
    EXPECT_EQ(value("editortest_pair_off"), (std::vector<double>{0.4, 0.5, 0.6, 1}));
    EXPECT_EQ(attr_text("bgcolor", "category"), "Style");
    EXPECT_EQ(attr_text("bgfillcolor_color1", "label"), "(none)") << "the default fill is no colour of its own";
    // The editor can be found under this name, and it is the one made last by SetUp.
    EXPECT_EQ(gensym("__coloreditor__")->s_thing, editor_);
}

TEST_F(ColorEditor, TheOnColourIsAnnouncedTheOffColourIsNot)
{
    set("editortest_pair", {1, 0, 0, 1});
    set("editortest_pair_off", {0, 1, 0, 1});
    set("editortest_pair", {1, 0});
    // Three values were set, but only the first is heard: the off colour changes silently, and the
    // two-number colour is refused as a whole.
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0], "color_modified editortest_pair");
    t_jrgba on, off;
    ASSERT_EQ(jcolor_getcolor(gensym("editortest_pair"), &on, &off), 0);
    EXPECT_EQ(on.red, 1);
    EXPECT_EQ(off.green, 1);
    EXPECT_EQ(on.green, 0) << "two atoms change nothing";
}

TEST_F(ColorEditor, SavedColoursComeBackAndNamesThatLeaveTheFolderAreRefused)
{
    set("editortest_pair", {0.25, 0.25, 0.25, 1});
    set("editortest_pair_off", {0.5, 0.5, 0.5, 1});
    set("bgcolor", {0.75, 0.75, 0.75, 1});
    s_typed = "mine";
    // The name isn't an argument here. It comes from the text dialog, which answers with s_typed.
    object_method(editor_, gensym("savecolors"));
    short folder = 0;
    ASSERT_EQ(preferences_path("customized-interfaces", 0, &folder), 0);
    t_dictionary *saved = nullptr;
    // The extension is added by the editor, since only "mine" was typed.
    ASSERT_EQ(dictionary_read("mine.vylcolors", folder, &saved), KERNEL_ERR_NONE);
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("editortest_pair_off")));
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("bgcolor")));
    object_free(saved);

    set("editortest_pair", {1, 1, 1, 1});
    set("editortest_pair_off", {1, 1, 1, 1});
    set("bgcolor", {1, 1, 1, 1});
    // All three kinds were turned white just before, so the values found afterwards can only come
    // from the file.
    object_method(editor_, gensym("loadcolorfile"), gensym("mine"));
    EXPECT_EQ(value("editortest_pair"), (std::vector<double>{0.25, 0.25, 0.25, 1}));
    EXPECT_EQ(value("editortest_pair_off"), (std::vector<double>{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(value("bgcolor"), (std::vector<double>{0.75, 0.75, 0.75, 1}));

    // A step upward, both kinds of slash and a leading dot. Each is tried both ways, typed for
    // saving and passed as the argument for loading.
    for (const char *bad : {"../out", "a/b", "a\\b", ".hidden"}) {
        s_typed = bad;
        object_method(editor_, gensym("savecolors"));
        object_method(editor_, gensym("loadcolorfile"), gensym(bad));
    }
    EXPECT_FALSE(std::filesystem::exists(home_.path() + "/.config/out.vylcolors"));
    // Counted through the whole home, so a file written into any other folder below it would be
    // found as well.
    size_t files = 0;
    for (const auto &e : std::filesystem::recursive_directory_iterator(home_.path()))
        files += e.path().extension() == ".vylcolors";
    EXPECT_EQ(files, 1u) << "only mine.vylcolors was written";

    s_typed = "";
    object_method(editor_, gensym("savecolors"));
    // The suppression lasts until it is set back, so it encloses just the one save.
    dialog_setsuppress(1);
    object_method(editor_, gensym("savecolors"));
    dialog_setsuppress(0);
    set("editortest_pair", {1, 1, 1, 1});
    object_method(editor_, gensym("loadcolorfile"), gensym("missing"));
    EXPECT_EQ(value("editortest_pair"), (std::vector<double>{1, 1, 1, 1})) << "an unreadable file changes nothing";
}

} // namespace
