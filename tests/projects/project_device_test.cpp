// Device projects: a device patcher writes its embedded project into its
// document (without a name) and a patcher read from that document gets the
// project back; the patcher frees the project it owns; a project exports
// as a device only with exactly one top-level patcher.
#include "project_fixtures.h"

#include "dictionary_text.h"
#include "project_internal.h"
#include "vyl/internal/obex.h"

namespace {

using namespace projecttest;

class ProjectDevice : public ProjectTest {
protected:
    static t_object *device_patcher(const char *name)
    {
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        object_obex_storelong(patcher, gensym("##avyd##"), 1);
        object_obex_storesym(patcher, gensym("##devicename##"), gensym(name));
        return patcher;
    }
};

TEST_F(ProjectDevice, APatcherWritesAndReadsItsProject)
{
    t_object *device = device_patcher("Bass.avyd");
    object_obex_storelong(device, gensym("###pluginvol###"), folder("Devices"));
    t_object *x = project_newfromdevicepatcher(gensym("Bass.avyd"), device);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_attr_getobj(device, gensym("project")), x);
    EXPECT_EQ(object_attr_getlong(x, gensym("pluginvol")), folder("Devices"));
    object_attr_setsym(x, gensym("browsertext"), gensym("a bass"));
    t_dataspec *loop = project_create_dataspec(reinterpret_cast<t_project *>(x), gensym("loop.wav"),
                                               gensym("audiofile"), 1, 1, 0, 0);
    ASSERT_EQ(project_add_dataspec(reinterpret_cast<t_project *>(x), loop), 0);

    t_dictionary *document = dictionary_new();
    ASSERT_EQ(jpatcher_appendtodictionary(device, document), 0);
    t_object *inner = nullptr, *project = nullptr;
    dictionary_getdictionary(document, gensym("patcher"), &inner);
    ASSERT_NE(inner, nullptr);
    dictionary_getdictionary(reinterpret_cast<t_dictionary *>(inner), gensym("project"), &project);
    ASSERT_NE(project, nullptr) << compact_json(reinterpret_cast<t_object *>(document));
    auto *saved = reinterpret_cast<t_dictionary *>(project);
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("name")));
    const std::string text = compact_json(project);
    EXPECT_NE(text.find("\"loop.wav\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Bass.avyd\""), std::string::npos) << "the device itself is no saved item: " << text;

    t_object *again = device_patcher("Bass.avyd");
    t_object *read = project_newfrompatcherdictionary(again, saved);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(object_attr_getobj(again, gensym("project")), read);
    EXPECT_EQ(items(read, "patchers"), std::vector<std::string>{"Bass.avyd"});
    EXPECT_EQ(items(read, "media"), std::vector<std::string>{"loop.wav"});
    EXPECT_STREQ(object_attr_getsym(read, gensym("browsertext"))->s_name, "a bass");
    object_free(document);
    /* Each patcher frees the project it owns. */
    object_free(again);
    object_free(device);

    t_object *nameless = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    EXPECT_EQ(project_newfrompatcherdictionary(nameless, nullptr), nullptr);
    EXPECT_TRUE(console_has("device project: device patcher has no name!"));
    object_free(nameless);
}

TEST_F(ProjectDevice, ExportNeedsExactlyOneTopLevelPatcher)
{
    home.file("Song/patchers/a.vylpat", "{}");
    home.file("Song/patchers/b.vylpat", "{}");
    write_project("Song", R"({"contents":{"patchers":{"a.vylpat":{"kind":"patcher","local":1,"toplevel":1},
                                                      "b.vylpat":{"kind":"patcher","local":1,"toplevel":1}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(answer(object_method(x, gensym("exportavydenable_internal"))), 0);
    EXPECT_EQ(answer(object_method(x, gensym("exportavyd_internal"))), -1);
    EXPECT_TRUE(console_has("Project needs to have exactly one top-level patcher."));
    t_dataspec *b = project_spec_from_cat_item_impl(reinterpret_cast<t_project *>(x), project_category_named("patchers"),
                                                    gensym("b.vylpat"), 0);
    ASSERT_NE(b, nullptr);
    b->toplevel = 0;
    EXPECT_EQ(answer(object_method(x, gensym("exportavydenable_internal"))), 1);
}

} // namespace
