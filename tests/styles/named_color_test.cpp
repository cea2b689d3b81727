// Named interface colours: reading colour entries, the off colour, the
// listeners that keep attributes in step, themes written and read back,
// the theme list and its preference, and the "themecolor" box class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Sets up the colour and listener classes after the application startup. The temporary home is a
// member, so it is constructed before SetUp runs and is there when startup begins.
class NamedColors : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        jcolor_initclass();
        jcolorlistener_initclass();
    }
    // Makes the folder under the temporary home and turns its name into a path id. A failed
    // conversion is reported without ending the test, and the id then cannot be relied on.
    t_pathid folder(const std::string &relative)
    {
        std::string made = home_.folder(relative);
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname(made.c_str(), &path, rest), 0);
        return path;
    }
    // The caller owns the dictionary and must free it. The JSON text is printed when parsing
    // fails.
    static t_dictionary *parse(const char *json)
    {
        t_dictionary *d = nullptr;
        EXPECT_EQ(dictobj_dictionaryfromstring(&d, json, 1, nullptr), 0) << json;
        return d;
    }
    TempHome home_;
};

TEST_F(NamedColors, AnEntryWithoutOffColourHasNoneAndIntegersCountIn255ths)
{
    t_dictionary *entry = parse(R"({"id": "colortest_orange", "oncolor": [255, 128, 0], "label": "Orange"})");
    ASSERT_EQ(jcolor_fromdictionary(entry), 0);
    object_free(entry);
    // The entry's dictionary is already freed here, so the colour must hold what it needs by
    // itself.
    t_jcolor *c = jcolor_lookup(gensym("colortest_orange"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->flags, JCOLOR_FLAG_NOOFFCOLOR);
    EXPECT_STREQ(c->label->s_name, "Orange");
    EXPECT_EQ(c->category, nullptr);

    // The same colour given as floats is the reference for the integer entry: 128 has to come out
    // as 128 / 255, about 0.502, just as it is given here.
    t_atom floats[3];
    atom_setfloat(floats, 1.0);
    atom_setfloat(floats + 1, 128.0 / 255.0);
    atom_setfloat(floats + 2, 0.0);
    t_jrgba from_floats;
    jcolor_atoms2color(3, floats, &from_floats);
    t_jrgba on;
    // 0.25 is in neither the entry nor any default, so it shows whether the off buffer was
    // written.
    t_jrgba off = {0.25, 0.25, 0.25, 0.25};
    ASSERT_EQ(jcolor_getcolor(gensym("colortest_orange"), &on, &off), 0);
    // 255 128 0 reads as 1.0 0.5 0.0 with alpha 1.
    EXPECT_NEAR(on.red, from_floats.red, 1e-9);
    EXPECT_NEAR(on.green, from_floats.green, 1e-9);
    EXPECT_NEAR(on.blue, from_floats.blue, 1e-9);
    EXPECT_NEAR(on.alpha, from_floats.alpha, 1e-9);
    EXPECT_DOUBLE_EQ(off.red, 0.25) << "no off colour: the buffer is left alone";
    t_jrgba new_off = {1, 1, 1, 1};
    // Null stands for the half of the colour that is not being set or asked for. The on colour is
    // therefore left out of both calls.
    jcolor_setcolor(gensym("colortest_orange"), nullptr, &new_off);
    jcolor_getcolor(gensym("colortest_orange"), nullptr, &off);
    EXPECT_DOUBLE_EQ(off.red, 0.25) << "nor does a new off colour stick";

    // The first float is 1.0, so a red of 0 shows that a short list is dropped whole and not
    // filled up from what is there.
    t_jrgba black;
    jcolor_atoms2color(2, floats, &black);
    EXPECT_DOUBLE_EQ(black.red, 0.0);
    EXPECT_DOUBLE_EQ(black.alpha, 1.0) << "fewer than three numbers give opaque black";
    EXPECT_EQ(jcolor_getcolor(gensym("colortest_nosuch"), &on, nullptr), -1);
    t_dictionary *noid = parse(R"({"oncolor": [1, 1, 1]})");
    EXPECT_NE(jcolor_fromdictionary(noid), 0);
    object_free(noid);
}

// An object with a colour attribute that follows a named colour.
struct Client {
    t_object ob;
    // Four floats match the "float32" attribute of size 4 declared below. Change the type or the
    // count in both places together.
    float colour[4];
    void *obex;
};

t_class *client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("colortestclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_obexoffset_set(made, static_cast<long>(offsetof(Client, obex)));
        // No getter or setter is given, so the attribute's values are read and stored straight at
        // this offset.
        class_addattr(made, attr_offset_array_new("colour", gensym("float32"), 4, 0, nullptr, nullptr, 0,
                                                  static_cast<long>(offsetof(Client, colour))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(NamedColors, ALinkedAttributeFollowsTheOnColour)
{
    const t_jrgba blue = {0, 0, 1, 1};
    jcolor_new(gensym("colortest_linked"), &blue, nullptr, JCOLOR_FLAG_NOOFFCOLOR, nullptr, nullptr);
    auto *client = static_cast<Client *>(object_alloc(client_class()));
    // Linking copies the present on colour at once, without waiting for a change: blue is 1 right
    // after the call.
    jcolor_linkcolor(&client->ob, gensym("colortest_linked"), gensym("colour"));
    EXPECT_FLOAT_EQ(client->colour[2], 1.0f);
    const t_jrgba red = {1, 0, 0, 1};
    jcolor_setcolor(gensym("colortest_linked"), &red, nullptr);
    EXPECT_FLOAT_EQ(client->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(client->colour[2], 0.0f);
    // Writing the field directly plants a value that neither blue nor red has, so a write made by
    // the next link would be seen.
    client->colour[0] = 0.5f;
    jcolor_linkcolor(&client->ob, gensym("colortest_notyet"), gensym("colour"));
    EXPECT_FLOAT_EQ(client->colour[0], 0.5f) << "an unknown name leaves the attribute as it is";
    object_free(client); // its listener goes with it
    // Changing the colour once more after the client is gone would reach freed memory if its
    // listener were still registered.
    jcolor_setcolor(gensym("colortest_linked"), &blue, nullptr);
}

// Each test runs in a process of its own, where no colour is defined yet.
TEST_F(NamedColors, SavingWithoutColoursWritesNothing)
{
    long count = 0;
    t_symbol **ids = nullptr;
    // The name array is handed to the caller, who frees it with sysmem_freeptr. Here only the
    // count matters.
    jcolor_getnames(&count, &ids);
    sysmem_freeptr(ids);
    if (count > 0)
        GTEST_SKIP() << "colours were defined before this test in the same process";
    EXPECT_EQ(jcolor_create_current_theme_dictionary(0), nullptr);
    EXPECT_EQ(jcolor_savetheme("empty.vyltheme", folder("interfaces/themes"), 0), -1);
    EXPECT_FALSE(std::filesystem::exists(home_.path() + "/interfaces/themes/empty.vyltheme"));
}

TEST_F(NamedColors, ASavedThemeReadsBackEqual)
{
    // The entries are given as b before a, so the order in the saved text comes from sorting and
    // not from insertion. Entry b has three off numbers and flags 4, to test the default alpha and
    // the dropped flags.
    t_dictionary *entries[] = {
        parse(R"({"id": "colortest_b", "oncolor": [0.1, 0.2, 0.3, 0.4], "offcolor": [0.5, 0.6, 0.7],
                  "category": "Tests", "label": "B", "flags": 4})"),
        parse(R"({"id": "colortest_a", "oncolor": [0.9, 0.8, 0.7]})"),
    };
    for (t_dictionary *d : entries) {
        jcolor_fromdictionary(d);
        object_free(d);
    }
    // A style default has to exist for the "styledefaults" part of the saved theme to have
    // something to hold.
    t_dictionary *defaults = parse(R"({"textcolor": [0.1, 0.1, 0.1, 1.0]})");
    style_defaultcolors_fromdictionary(defaults);
    object_free(defaults);
    t_pathid themes = folder("interfaces/themes");
    ASSERT_EQ(jcolor_savetheme("saved.vyltheme", themes, JCOLOR_THEME_STYLEDEFAULTS), 0);
    const std::string text = file_contents(home_.path() + "/interfaces/themes/saved.vyltheme");
    EXPECT_LT(text.find("colortest_a"), text.find("colortest_b")) << "entries are sorted by id";
    EXPECT_EQ(text.find("\"flags\""), std::string::npos) << "flags are not written";
    EXPECT_NE(text.find("styledefaults"), std::string::npos);

    const t_jrgba white = {1, 1, 1, 1};
    // Both colours are overwritten in memory first, so the values checked after loading can only
    // come from the file. Entry a has no off colour, hence the null.
    jcolor_setcolor(gensym("colortest_b"), &white, &white);
    jcolor_setcolor(gensym("colortest_a"), &white, nullptr);
    EXPECT_EQ(jcolor_loadtheme("saved.vyltheme", themes, JCOLOR_THEME_STYLEDEFAULTS), 0);
    t_jcolor *b = jcolor_lookup(gensym("colortest_b"));
    EXPECT_DOUBLE_EQ(b->oncolor.green, 0.2);
    EXPECT_DOUBLE_EQ(b->offcolor.blue, 0.7);
    // The file's off colour began as three numbers, so its alpha was filled in as 1 and not taken
    // from the on colour's 0.4.
    EXPECT_DOUBLE_EQ(b->offcolor.alpha, 1.0);
    EXPECT_EQ(b->flags, 0) << "flags other than 1 are not kept";
    EXPECT_STREQ(b->category->s_name, "Tests");
    t_jcolor *a = jcolor_lookup(gensym("colortest_a"));
    EXPECT_DOUBLE_EQ(a->oncolor.red, 0.9);
    EXPECT_EQ(a->flags, JCOLOR_FLAG_NOOFFCOLOR);
}

TEST_F(NamedColors, LoadingReportsTheLastLookupAndAMissingFileChangesNothing)
{
    // The theme has colours but no "styledefaults", so one file can be loaded both with and
    // without the style flag and give different results.
    home_.file("interfaces/themes/plain.vyltheme", R"({"colors": [{"id": "colortest_plain", "oncolor": [0, 255, 0]}]})");
    t_pathid themes = folder("interfaces/themes");
    EXPECT_NE(jcolor_loadtheme("plain.vyltheme", themes, JCOLOR_THEME_STYLEDEFAULTS), 0)
        << "without \"styledefaults\" the style lookup fails";
    ASSERT_NE(jcolor_lookup(gensym("colortest_plain")), nullptr) << "the colours are applied all the same";
    // Without the flag the style part is not asked for, so the same file now succeeds.
    EXPECT_EQ(jcolor_loadtheme("plain.vyltheme", themes, 0), 0);
    EXPECT_NE(jcolor_loadtheme("missing.vyltheme", themes, 0), 0);
    // Green is 1.0 because 255 counts in 255ths, and it is still there after the failed load.
    EXPECT_DOUBLE_EQ(jcolor_lookup(gensym("colortest_plain"))->oncolor.green, 1.0);
}

TEST_F(NamedColors, ThemesOfTheInterfacesFolderAreListedAndChoosingOneOnlyStoresIt)
{
    // Two themes and one file with another extension: only the themes may appear in the list. The
    // default theme defines a colour so that loading it can be detected.
    home_.file("interfaces/themes/default.vyltheme",
               R"({"colors": [{"id": "colortest_default", "oncolor": [0, 0, 1]}], "styledefaults": {}})");
    home_.file("interfaces/themes/Dark.vyltheme", R"({"colors": []})");
    home_.file("interfaces/themes/notes.txt", "not a theme");
    // The argument is the interfaces folder itself; the theme files are found in its "themes"
    // subfolder.
    jcolor_initthemes(folder("interfaces"));
    char *names = nullptr;
    // The names come back as one string parted by spaces, without the extension, and the caller
    // frees it.
    jcolor_theme_getenumstring(&names);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names, "Dark default");
    sysmem_freeptr(names);
    EXPECT_NE(jcolor_lookup(gensym("colortest_default")), nullptr) << "the default theme is loaded";
    EXPECT_EQ(preferences_getsym("colortheme"), gensym("default"));

    const t_jrgba grey = {0.5, 0.5, 0.5, 1};
    // The default theme has red 0 for this colour. Changing it to 0.5 makes a reload of that theme
    // visible.
    jcolor_setcolor(gensym("colortest_default"), &grey, nullptr);
    preferences_setsym("colortheme", gensym("Dark"));
    EXPECT_EQ(preferences_getsym("colortheme"), gensym("Dark"));
    EXPECT_DOUBLE_EQ(jcolor_lookup(gensym("colortest_default"))->oncolor.red, 0.5) << "no colour is reloaded";
}

// ---- "themecolor" ----

struct Heard {
    t_object ob;
    // A pointer and not a vector, because object_alloc hands out raw memory and runs no C++
    // constructors. The log belongs to the fixture and must outlive this object.
    std::vector<std::string> *log;
};

t_class *heard_class()
{
    static t_class *c = [] {
        t_class *made = class_new("colortestheard", nullptr, nullptr, sizeof(Heard), nullptr, 0);
        // The unary plus turns the lambda into a plain function pointer, which as_method can
        // convert. That works only while the lambda captures nothing.
        class_addmethod(made, as_method(+[](Heard *x) { x->log->push_back("bang"); }), "bang", 0);
        class_addmethod(made, as_method(+[](Heard *x, t_symbol *, long argc, t_atom *argv) {
                            std::string s = "list";
                            // std::to_string writes six decimals, and four characters keep two of
                            // them: 0.2 gives "0.200000" and then "0.20". The cut truncates, and
                            // it fits numbers from 0 up to below 10.
                            for (long i = 0; i < argc; ++i)
                                s += " " + std::to_string(atom_getfloat(argv + i)).substr(0, 4);
                            x->log->push_back(s);
                        }),
                        "list", ATOMTYPE_GIMME, 0);
        return made;
    }();
    return c;
}

class ThemeColor : public NamedColors {
protected:
    void SetUp() override
    {
        NamedColors::SetUp();
        // The folder is new and empty, so no theme file supplies colours and the two made below
        // have known values.
        jcolor_initthemes(folder("nothemes"));
        heard = static_cast<Heard *>(object_alloc(heard_class()));
        heard->log = &log;
        const t_jrgba c = {0.2, 0.4, 0.6, 1};
        // One colour is for boxes created with a name. The other is the one a box without a name
        // listens to, and it must exist under exactly this name.
        jcolor_new(gensym("colortest_box"), &c, nullptr, 1, nullptr, nullptr);
        jcolor_new(gensym("toolbar_background_active"), &c, nullptr, 1, nullptr, nullptr);
    }
    // The boxes go first because their outlets are connected to the receiver.
    void TearDown() override
    {
        for (t_object *o : made)
            object_free(o);
        object_free(heard);
    }
    // An empty name creates the box with no arguments at all, not with an empty symbol. The box is
    // remembered in the list for TearDown to free.
    t_object *themecolor(const char *name)
    {
        t_atom arg;
        atom_setsym(&arg, gensym(name));
        auto *x = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("themecolor"), *name ? 1 : 0, &arg));
        EXPECT_NE(x, nullptr);
        // Both outlets lead to the same receiver, so the log also shows the order in which the two
        // outlets fire.
        outlet_add(outlet_nth(x, 0), &heard->ob);
        outlet_add(outlet_nth(x, 1), &heard->ob);
        made.push_back(x);
        return x;
    }
    // The selector may be a message such as "bang" or the name of a colour. With no numbers the
    // count is 0.
    void send(t_object *x, const char *selector, std::vector<double> numbers)
    {
        std::vector<t_atom> atoms(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i)
            atom_setfloat(&atoms[i], numbers[i]);
        object_method_typed(x, gensym(selector), static_cast<long>(atoms.size()), atoms.data(), nullptr);
    }
    Heard *heard = nullptr;
    std::vector<std::string> log;
    std::vector<t_object *> made;
};

TEST_F(ThemeColor, ReportsSetsAndFollowsItsColour)
{
    t_object *x = themecolor("colortest_box");
    send(x, "bang", {});
    EXPECT_EQ(log, std::vector<std::string>{"list 0.20 0.40 0.60 1.00"});
    log.clear();
    send(x, "list", {1, 0, 0});
    EXPECT_TRUE(log.empty()) << "a list of three does nothing";
    // Setting the named colour comes back to the box through its listener: first the bang for the
    // change, then the new colour as a list.
    send(x, "list", {1, 0, 0, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"bang", "list 1.00 0.00 0.00 1.00"})) << "the change is heard";
    log.clear();
    send(x, "colortest_nosuch", {});
    EXPECT_TRUE(log.empty()) << "an unknown colour sends nothing";
    // A known colour's name as the message switches the box to it. The values are those from SetUp
    // and not the red just set, so the box really reads the other colour.
    send(x, "toolbar_background_active", {});
    EXPECT_EQ(log, std::vector<std::string>{"list 0.20 0.40 0.60 1.00"});
}

TEST_F(ThemeColor, WithoutANameItBangsWhenTheToolbarBackgroundChanges)
{
    themecolor("");
    const t_jrgba c = {0, 0, 0, 1};
    // A change to a colour the box does not follow must stay silent, which gives the bang below
    // its meaning.
    jcolor_setcolor(gensym("colortest_box"), &c, nullptr);
    EXPECT_TRUE(log.empty());
    jcolor_setcolor(gensym("toolbar_background_active"), &c, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"bang"});
}

} // namespace
