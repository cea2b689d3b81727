// The image, video and snippet categories over fixture rows and real
// files: collection tabs and the built-in option, pictures that cannot be
// read and movies under lessons left out, the moving preview's states on
// a stand-in movie class, the snippets each kind of patcher lists, their
// drag names and their removal.
#include <filesystem>
#include <map>

#include "categories_fixtures.h"
#include "console_rows.h"
#include "vyl/attribute.h"
#include "vyl/internal/browser_hooks.h"
#include "vyl/internal/snippets.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/string_object.h"

namespace categoriestest {

/* A pane that answers "getnthresult" from the model's last results and
   counts what owners ask of it. */
struct ResultPane {
    // Has to come first, because the object system takes a pointer to the pane as a pointer to its
    // t_object. The other members point to containers of the test, which must outlive the pane;
    // object_alloc runs no C++ constructors, so the containers cannot live inside it.
    t_object ob;
    std::vector<t_dictionary *> *results;
    std::map<std::string, long> *asked;
};

void *resultpane_getnthresult(ResultPane *x, t_atom_long row, t_dictionary **result)
{
    *result = row >= 0 && size_t(row) < x->results->size() ? (*x->results)[size_t(row)] : nullptr;
    return nullptr;
}

// The three messages come without their name, so the template number tells them apart:
// count_asked<1> adds to "updatefiltertabs". The numbers used at registration must match the order
// of names.
template <int N>
void *count_asked(ResultPane *x)
{
    static const char *const names[] = {"sendquery", "updatefiltertabs", "refreshpreview"};
    ++(*x->asked)[names[N]];
    return nullptr;
}

t_class *resultpane_class()
{
    // A static local runs its initializer once, so the class is registered on the first call and
    // later calls get the same one.
    static t_class *c = [] {
        t_class *made = class_new("categories_test_resultpane", nullptr, nullptr, sizeof(ResultPane), nullptr, 0);
        class_addmethod(made, as_method(resultpane_getnthresult), "getnthresult", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(count_asked<0>), "sendquery", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(count_asked<1>), "updatefiltertabs", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(count_asked<2>), "refreshpreview", ATOMTYPE_CANT, 0);
        // Registered outside the "box" namespace, as the pane is not a box to be made in a
        // patcher.
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* The stand-in movie: its attributes and the messages it was sent. */
struct Movie {
    // First for the same reason as in the pane. The remaining fields are reached from outside
    // through the attributes that movie_class ties to their offsets.
    t_object ob;
    t_atom_long isplaying, adapt, vol, loop, autostart, output_texture;
    double duration, time;
    t_atom_long dim[2], moviedim[2];
    t_symbol *engine, *out_name;
    std::vector<std::string> *heard;
};
// Global, because the movie is created by its class name inside the code under test and the test
// never holds a pointer to it.
std::vector<std::string> g_movie_heard;
std::map<std::string, std::pair<long, long>> g_movie_sizes; /* file to size; absent: unreadable */

void *movie_new(t_symbol *, long, t_atom *)
{
    // Looks the class up by name on creation, so it depends on movie_class having registered it
    // under "box" before.
    auto *m = static_cast<Movie *>(object_alloc(class_findbyname(gensym("box"), gensym("qiv.movie"))));
    m->heard = &g_movie_heard;
    m->engine = gensym("qt");
    return m;
}

// One handler serves the five messages and tells them apart by the selector in s. A symbol as
// first argument is added to the line, so a read is heard as "read big.mov" and a start as
// "start".
void movie_say(Movie *m, t_symbol *s, long argc, t_atom *argv)
{
    std::string line = s->s_name;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        line += std::string(" ") + atom_getsym(argv)->s_name;
    m->heard->push_back(line);
    // A listed file gets a duration of 1000 and its size, so big.mov becomes 1920 by 1080. An
    // unlisted one gets zeros for both, which is how this movie shows that it could not be read.
    if (s == gensym("read")) {
        auto found = g_movie_sizes.find(atom_getsym(argv)->s_name);
        m->duration = found == g_movie_sizes.end() ? 0 : 1000;
        m->moviedim[0] = found == g_movie_sizes.end() ? 0 : found->second.first;
        m->moviedim[1] = found == g_movie_sizes.end() ? 0 : found->second.second;
        m->dim[0] = m->moviedim[0];
        m->dim[1] = m->moviedim[1];
    }
    if (s == gensym("start"))
        m->isplaying = 1;
    if (s == gensym("stop"))
        m->isplaying = 0;
}

void movie_class()
{
    // Called for each test of the fixture, while a class stays registered for the whole process,
    // so a later call has to leave it alone.
    if (class_findbyname(gensym("box"), gensym("qiv.movie")))
        return;
    t_class *c = class_new("qiv.movie", as_method(movie_new), nullptr, sizeof(Movie), nullptr, ATOMTYPE_GIMME, 0);
    for (const char *name : {"read", "start", "stop", "dispose", "asyncread"})
        class_addmethod(c, as_method(movie_say), name, ATOMTYPE_GIMME, 0);
    // Ties attribute names to fields by offset. The type given must match the field: "long" for
    // t_atom_long, "float64" for double, "symbol" for a symbol pointer. A count of 2 marks the
    // width and height pairs.
    const struct {
        const char *name, *type;
        size_t offset;
        long count;
    } attrs[] = {{"movie_isplaying", "long", offsetof(Movie, isplaying), 1}, {"adapt", "long", offsetof(Movie, adapt), 1},
                 {"vol", "long", offsetof(Movie, vol), 1},         {"loop", "long", offsetof(Movie, loop), 1},
                 {"autostart", "long", offsetof(Movie, autostart), 1},
                 {"output_texture", "long", offsetof(Movie, output_texture), 1},
                 {"duration", "float64", offsetof(Movie, duration), 1}, {"time", "float64", offsetof(Movie, time), 1},
                 {"engine", "symbol", offsetof(Movie, engine), 1},  {"out_name", "symbol", offsetof(Movie, out_name), 1},
                 {"dim", "long", offsetof(Movie, dim), 2},          {"movie_dim", "long", offsetof(Movie, moviedim), 2}};
    // Single values and pairs are made by different functions, so the count picks the one to call.
    for (const auto &a : attrs)
        class_addattr(c, a.count == 1 ? attr_offset_new(a.name, gensym(a.type), 0, nullptr, nullptr, long(a.offset))
                                      : attr_offset_array_new(a.name, gensym(a.type), a.count, 0, nullptr, nullptr,
                                                              0, long(a.offset)));
    class_register(gensym("box"), c);
}

class MediaCategories : public Categories {
protected:
    // Lays out the files behind the rows that the tests insert. Rows and files are independent, so
    // a test can also list something that was never written to disk.
    void prepare() override
    {
        user_snippets = home.folder(std::string("Documents/") + path_uservylfoldername() + "/snippets");
        other_snippets = home.folder("package/snippets");
        folder = search;
        // Lies inside the search folder, so taught.mov can be left out for its folder alone, not
        // for being out of reach.
        lessons = home.folder("search/lesson 1");
        png("mine.png");
        file("broken.png", "not a picture at all");
        file("clip.mov", "");
        file("lesson 1/taught.mov", "");
        // file() works from the search folder, so "../" climbs to the home to reach the two
        // snippet folders.
        file("../Documents/" + std::string(path_uservylfoldername()) + "/snippets/own.vylsnip", "{}");
        file("../package/snippets/shipped.vylsnip", "{}");
        movie_class();
        // The list is global and would otherwise bring the messages of an earlier test into the
        // comparisons.
        g_movie_heard.clear();
        // As the application does: the drawing layer tries each picture.
        g_browser_hooks.image_readable = [](const char *name, short path) -> long {
            // Whether the picture loads is the whole answer, so the surface is destroyed at once.
            // broken.png holds plain text, gives no surface and is reported unreadable.
            t_jsurface *surface = jgraphics_image_surface_create_from_file(name, path);
            if (surface)
                jgraphics_surface_destroy(surface);
            return surface != nullptr;
        };
    }

    void TearDown() override
    {
        // The hook is global too and is cleared here so that it does not stay set for tests of
        // other fixtures.
        g_browser_hooks = t_browser_hooks{};
        Categories::TearDown();
    }

    void png(const char *name)
    {
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
        ASSERT_NE(s, nullptr);
        // Writes a real picture, since the hook decodes the content and does not go by the suffix.
        ASSERT_EQ(jgraphics_image_surface_writepng(s, name, filedbtest::folder_id(search), 72), 0);
        jgraphics_surface_destroy(s);
    }

    // Writes a collection to the user's folder and drops the object, leaving just the file. An
    // owner knows of it after it has read the collections again.
    static void save(const char *name, const Names &files)
    {
        std::vector<t_atom> atoms(files.size());
        for (size_t i = 0; i < files.size(); ++i)
            atom_setsym(&atoms[i], gensym(files[i].c_str()));
        t_collection *c = collection_new(gensym(name), COLLECTION_FILELIST, long(atoms.size()), atoms.data());
        EXPECT_EQ(collection_write(c, collection_userfolder(true)), 0);
        object_free(c);
    }

    std::string user_snippets, other_snippets, folder, lessons;
};

TEST_F(MediaCategories, ImagesAreTabbedByCollectionsAndTheBuiltInOptionSwitchesTheList)
{
    // wuz.png gets a row in a folder under "Wuz:" but no file, so it stays out of the list while
    // its collection still gives a tab.
    insert({{"mine.png", folder.c_str(), "mine", "imagefile"},
            {"broken.png", folder.c_str(), "broken", "imagefile"},
            {"wuz.png", "Wuz:/media", "wuz", "imagefile"}});
    save("Builtins", {"wuz.png"});
    save("Mine", {"mine.png", "broken.png"});
    // Has to follow the two saves and come before the first listing, or the owner would be asked
    // for tabs it has not read yet.
    categoryowner_reinitializecollections();
    EXPECT_EQ(listed("browser_images", ""), Names{"mine"}); // the broken one is never listed
    t_object *owner = owner_of("browser_images");
    EXPECT_EQ(tab_labels(owner), (Names{"All", "Builtins", "Mine"}));
    std::map<std::string, long> asked;
    std::vector<t_dictionary *> none;
    auto *pane = static_cast<ResultPane *>(object_alloc(resultpane_class()));
    // No results are needed here; the pane is there to count what the option makes the owner ask
    // for.
    pane->results = &none;
    pane->asked = &asked;
    t_object *patcher = new_patcher();
    t_rect r{0, 0, 200, 30};
    object_method(owner, gensym("option_layout"), pane, patcher, nullptr, &r);
    std::vector<t_object *> checks = boxes_of(patcher, "radiogroup");
    ASSERT_EQ(checks.size(), 1u);
    // Setting the value stands in for a click. Turning the option off must renew both tabs and
    // list, once each, and takes the "Builtins" tab away.
    t_atom value;
    atom_setlong(&value, 0);
    object_setvalueof(checks[0], 1, &value);
    EXPECT_EQ(asked["updatefiltertabs"], 1);
    EXPECT_EQ(asked["sendquery"], 1);
    EXPECT_EQ(tab_labels(owner), (Names{"All", "Mine"}));
    // Turned on again, the tab comes back in its old position.
    atom_setlong(&value, 1);
    object_setvalueof(checks[0], 1, &value);
    EXPECT_EQ(tab_labels(owner), (Names{"All", "Builtins", "Mine"}));
    // A collection saved while the owner is open leaves its tabs until it
    // closes; closed, the next base pass reads them again.
    save("Zeta", {"mine.png"});
    object_method(browsermodel_shared(), gensym("basequery"), gensym("browser_images"), space);
    EXPECT_EQ(tab_labels(owner), (Names{"All", "Builtins", "Mine"}));
    // Closing makes the owner let go of its tabs, so the same base query that changed nothing
    // before now brings in "Zeta".
    object_method(owner, gensym("close"));
    object_method(browsermodel_shared(), gensym("basequery"), gensym("browser_images"), space);
    EXPECT_EQ(tab_labels(owner), (Names{"All", "Builtins", "Mine", "Zeta"}));
    object_free(patcher);
    object_free(pane);
}

TEST_F(MediaCategories, MoviesUnderLessonsAreNeverListedAndThePreviewFollowsItsStates)
{
    // Three reasons decide: clip.mov exists and is listed, taught.mov lies under a lesson folder,
    // and gone.mov has a folder that does not exist.
    insert({{"clip.mov", folder.c_str(), "clip", "moviefile"},
            {"taught.mov", lessons.c_str(), "taught", "moviefile"},
            {"gone.mov", "/nowhere/at/all", "gone", "moviefile"}});
    EXPECT_EQ(listed("browser_video", ""), Names{"clip"});
    t_object *owner = owner_of("browser_video");
    // Starts as a pointer that is not null and must never be followed, so that finding null
    // afterwards proves the owner wrote to it.
    t_jsurface *picture = reinterpret_cast<t_jsurface *>(1);
    object_method(owner, gensym("supplyimage"), nullptr, const_cast<char *>("clip.mov"), nullptr, &picture);
    EXPECT_EQ(picture, nullptr);
    object_method(owner, gensym("results_customize"), nullptr);
    std::map<std::string, long> asked;
    std::vector<t_dictionary *> none;
    auto *grid = static_cast<ResultPane *>(object_alloc(resultpane_class()));
    grid->results = &none;
    grid->asked = &asked;
    g_movie_sizes = {{"big.mov", {1920, 1080}}, {"small.mov", {100, 80}}};
    // Messages pass their arguments as pointers, so the on or off flag is widened to pointer size
    // and cast.
    auto play = [&](const char *file, long on) {
        object_method(owner, gensym("playpreview"), grid, nullptr, const_cast<char *>(file), nullptr,
                      reinterpret_cast<void *>(t_atom_long(on)));
    };
    play("big.mov", 1);
    // The order matters: whatever was loaded is disposed of before the new file is read, and
    // playing starts after the read.
    EXPECT_EQ(g_movie_heard, (std::vector<std::string>{"dispose", "read big.mov", "start"}));
    // The refreshes come with time and not from the call itself, so events are run until two have
    // arrived or five seconds are over. Two show that the refresh repeats; the check after it
    // catches a timeout.
    watchtest::pump([&] { return asked["refreshpreview"] >= 2; }, std::chrono::seconds(5));
    EXPECT_GE(asked["refreshpreview"], 2);
    play("big.mov", 0);
    play("big.mov", 1); // paused: it goes on, without reading again
    EXPECT_EQ(g_movie_heard, (std::vector<std::string>{"dispose", "read big.mov", "start", "stop", "start"}));
    g_movie_heard.clear();
    // Another file cannot go on from the paused one, so the full sequence of dispose, read and
    // start is due again.
    play("small.mov", 1);
    EXPECT_EQ(g_movie_heard, (std::vector<std::string>{"dispose", "read small.mov", "start"}));
    g_movie_heard.clear();
    // Without a length there is nothing to play, so the sequence ends after the read and no
    // "start" is heard.
    play("unreadable.mov", 1);
    EXPECT_EQ(g_movie_heard, (std::vector<std::string>{"dispose", "read unreadable.mov"}));
    // Closed before the grid is freed, because a running preview keeps sending refreshpreview to
    // it.
    object_method(owner, gensym("close"));
    object_free(grid);
}

TEST_F(MediaCategories, EachKindOfPatcherListsItsOwnSnippetsAndOnlyTheUsersCanBeRemoved)
{
    // The snippet's type sits in the tenth column, so five nulls fill the ones between. Just own
    // and shipped have files behind them; the other three exist as rows alone.
    insert({{"own.vylsnip", user_snippets.c_str(), "own", "snippetfile"},
            {"shipped.vylsnip", other_snippets.c_str(), "shipped", "snippetfile"},
            {"factory.vylsnip", "Wuz:/snippets/basics", "factory", "snippetfile"},
            {"audio.vylsnip", user_snippets.c_str(), "audio", "snippetfile", nullptr, nullptr, nullptr, nullptr, nullptr,
             R"({ "type" : "zyvaudio" })"},
            {"matrix.vylsnip", user_snippets.c_str(), "matrix", "snippetfile", nullptr, nullptr, nullptr, nullptr,
             nullptr, R"({ "type" : "zyvvorlem" })"}});
    // A patcher of the kind "dsp.zyv" gets the snippet typed "zyvaudio". With no kind given, the
    // typed ones are left out, and so is the one under "Wuz:".
    EXPECT_EQ(listed("browser_snippet", "", nullptr, "dsp.zyv"), Names{"audio"});
    EXPECT_EQ(listed("browser_snippet", "", nullptr), (Names{"own", "shipped"}));
    // The order fixes the row numbers used from here on: 0 is own, 1 is shipped. The pane goes on
    // answering from this copy after the file is removed.
    std::vector<t_dictionary *> results = last_results();
    ASSERT_EQ(results.size(), 2u);
    std::map<std::string, long> asked;
    auto *pane = static_cast<ResultPane *>(object_alloc(resultpane_class()));
    pane->results = &results;
    pane->asked = &asked;
    t_object *owner = owner_of("browser_snippet");
    t_symbol *name = nullptr;
    object_method(owner, gensym("getname"), pane, reinterpret_cast<void *>(0), gensym("default"), &name);
    // The drag name is the full path, put together from the folder and file name of the row.
    EXPECT_EQ(std::string(name->s_name), user_snippets + "/own.vylsnip");
    // Row 5 is beyond the two results, so the pane answers with null and the owner has to fall
    // back on the default it was given.
    object_method(owner, gensym("getname"), pane, reinterpret_cast<void *>(5), gensym("default"), &name);
    EXPECT_STREQ(name->s_name, "default");
    // The package's snippet offers no removal; the user's offers one.
    t_atom_long count = -1;
    t_symbol **items = nullptr;
    object_method(owner, gensym("getcontextmenu"), pane, reinterpret_cast<void *>(1), &count, &items);
    // The count began at -1, so 0 shows that the owner did answer, with an empty menu.
    EXPECT_EQ(count, 0);
    object_method(owner, gensym("getcontextmenu"), pane, reinterpret_cast<void *>(0), &count, &items);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(items[0]->s_name, "Remove own");
    // The array belongs to the caller and is freed here; the symbols in it are shared and stay.
    sysmem_freeptr(items);
    // The last argument is the chosen item counted from one, so 1 means "Remove own", which is
    // items[0].
    object_method(owner, gensym("contextmenu"), pane, reinterpret_cast<void *>(0), reinterpret_cast<void *>(1));
    EXPECT_FALSE(std::filesystem::exists(user_snippets + "/own.vylsnip"));
    EXPECT_FALSE(console_has("could not remove")) << console_joined();
    // Removed again, while the database still lists it: the console says so.
    object_method(owner, gensym("contextmenu"), pane, reinterpret_cast<void *>(0), reinterpret_cast<void *>(1));
    EXPECT_TRUE(console_has("snippet: could not remove own.vylsnip")) << console_joined();
    // The menu offered nothing for this row, but the message can still be sent. The owner has to
    // check the folder itself, and the file must still be there.
    object_method(owner, gensym("contextmenu"), pane, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1));
    EXPECT_TRUE(std::filesystem::exists(other_snippets + "/shipped.vylsnip"));
    object_free(pane);
}

} // namespace categoriestest
