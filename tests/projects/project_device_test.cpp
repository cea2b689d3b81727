// Device projects: a device patcher writes its embedded project into its
// document (without a name) and a patcher read from that document gets the
// project back; the patcher frees the project it owns; a project exports
// as a device only with exactly one top-level patcher, saved where the
// user chooses; a device's project is not duplicated; a device project's
// snapshot is its device file made again from its frozen form.
#include "project_fixtures.h"

#include <cstring>
#include <filesystem>

#include "dictionary_text.h"
#include "project_internal.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/zip.h"

namespace {

using namespace projecttest;

class ProjectDevice : public ProjectTest {
protected:
    // Two entries in the patcher's obex make it a device here: the mark and the device's name. The
    // name is needed to read a project for it, as the patcher without one shows at the end of the
    // first test.
    static t_object *device_patcher(const char *name)
    {
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        object_obex_storelong(patcher, gensym("##avyd##"), 1);
        object_obex_storesym(patcher, gensym("##devicename##"), gensym(name));
        return patcher;
    }
};

// The round trip goes from device to document to a second patcher. Three things must come through:
// the added item, the browser text, and the device itself as a patcher item although the document
// does not list it.
TEST_F(ProjectDevice, APatcherWritesAndReadsItsProject)
{
    t_object *device = device_patcher("Bass.avyd");
    // Stored before the project is made, since the project is expected to show this folder as its
    // own pluginvol.
    object_obex_storelong(device, gensym("###pluginvol###"), folder("Devices"));
    t_object *x = project_newfromdevicepatcher(gensym("Bass.avyd"), device);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_attr_getobj(device, gensym("project")), x);
    EXPECT_EQ(object_attr_getlong(x, gensym("pluginvol")), folder("Devices"));
    EXPECT_EQ(answer(object_method(x, gensym("dupeproject"))), 0) << "a device's project is not duplicated";
    object_attr_setsym(x, gensym("browsertext"), gensym("a bass"));
    // No loop.wav is made on disk in this test; the item is only a record, and that is all the
    // document has to carry.
    t_dataspec *loop = project_create_dataspec(reinterpret_cast<t_project *>(x), gensym("loop.wav"),
                                               gensym("audiofile"), 1, 1, 0, 0);
    ASSERT_EQ(project_add_dataspec(reinterpret_cast<t_project *>(x), loop), 0);

    t_dictionary *document = dictionary_new();
    ASSERT_EQ(jpatcher_appendtodictionary(device, document), 0);
    // The project sits two levels down, in the "project" entry of the "patcher" dictionary, and
    // both are asserted before anything is read from them.
    t_object *inner = nullptr, *project = nullptr;
    dictionary_getdictionary(document, gensym("patcher"), &inner);
    ASSERT_NE(inner, nullptr);
    dictionary_getdictionary(reinterpret_cast<t_dictionary *>(inner), gensym("project"), &project);
    ASSERT_NE(project, nullptr) << compact_json(reinterpret_cast<t_object *>(document));
    auto *saved = reinterpret_cast<t_dictionary *>(project);
    // The name is left out of the document; on reading, the patcher that receives the project
    // supplies it.
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("name")));
    const std::string text = compact_json(project);
    EXPECT_NE(text.find("\"loop.wav\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Bass.avyd\""), std::string::npos) << "the device itself is no saved item: " << text;

    // A second patcher of the same name plays the one read from the document, while the first
    // still lives with its own project.
    t_object *again = device_patcher("Bass.avyd");
    t_object *read = project_newfrompatcherdictionary(again, saved);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(object_attr_getobj(again, gensym("project")), read);
    EXPECT_EQ(items(read, "patchers"), std::vector<std::string>{"Bass.avyd"});
    EXPECT_EQ(items(read, "media"), std::vector<std::string>{"loop.wav"});
    EXPECT_STREQ(object_attr_getsym(read, gensym("browsertext"))->s_name, "a bass");
    // saved points into this document, so it may be freed only after the second project has been
    // read from it.
    object_free(document);
    /* Each patcher frees the project it owns. */
    object_free(again);
    // The two projects are not freed here or handed to the fixture, because they go with their
    // patchers; freeing them as well would free them twice.
    object_free(device);

    // A plain patcher without the device entries: no project comes back, and the console says why.
    t_object *nameless = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    EXPECT_EQ(project_newfrompatcherdictionary(nameless, nullptr), nullptr);
    EXPECT_TRUE(console_has("device project: device patcher has no name!"));
    object_free(nameless);
}

// Enabling and exporting are checked separately: with two top-level patchers the first answers 0
// and the second fails with -1 and a message.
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
    // Clearing the mark on one patcher leaves a.vylpat as the only top-level one, which is enough
    // to enable the export.
    b->toplevel = 0;
    EXPECT_EQ(answer(object_method(x, gensym("exportavydenable_internal"))), 1);
}

// What the export's save panel was shown, and where it answers (nowhere:
// cancelled).
struct ExportPanel {
    std::string proposed, prompt;
    uint32_t type = 0;
    // Zero means the panel is cancelled; any other value is the folder the panel answers with.
    t_pathid answer = 0;
} g_export_panel;

// Stands in for the save dialog and follows its convention: 1 for cancelled, 0 with name and path
// filled in for a choice. The type is recorded and left as it came.
long scripted_export_panel(char *name, short *path, uint32_t *type, const uint32_t *, short, short,
                           const char *defaultname, const char *prompt, const char *, long)
{
    // A std::string must not be made from a null pointer, so a missing text is recorded as empty.
    g_export_panel.proposed = defaultname ? defaultname : "";
    g_export_panel.prompt = prompt ? prompt : "";
    g_export_panel.type = *type;
    if (!g_export_panel.answer)
        return 1;
    std::strcpy(name, "Out.avyd");
    *path = static_cast<short>(g_export_panel.answer);
    return 0;
}

// The export loads the top-level patcher, asks where the device goes and
// saves it there carrying the rest of the project; a cancelled panel
// writes nothing.
TEST_F(ProjectDevice, ExportSavesTheTopLevelPatcherAsADeviceWhereTheUserChooses)
{
    // One top-level patcher and one data file: the first must turn into the device and the second
    // must travel inside it.
    home.file("Song/patchers/main.vylpat", R"({"patcher":{"rect":[0,0,100,100],"boxes":[]}})");
    home.file("Song/data/notes.txt", "notes");
    write_project("Song", R"({"autoorganize":0,"contents":{
        "patchers":{"main.vylpat":{"kind":"patcher","local":1,"toplevel":1}},
        "data":{"notes.txt":{"kind":"textfile","local":1}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // An ordinary project may be duplicated, in contrast to the device's project in the first
    // test.
    EXPECT_EQ(answer(object_method(x, gensym("dupeproject"))), 1);
    const auto saved_load = g_projects_hooks.fileload;
    const auto saved_panel = g_files_hooks.dialog_savefile;
    // The hook ignores the file and returns an empty jpatcher, so what the device file holds of
    // the project was put there by the export and not read from main.vylpat.
    g_projects_hooks.fileload = [](char *, short, uint32_t) {
        return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    };
    g_files_hooks.dialog_savefile = scripted_export_panel;
    home.folder("Out");

    // With no answer folder set the panel cancels. The export still answers 0, so cancelling does
    // not count as an error.
    g_export_panel = {};
    EXPECT_EQ(answer(object_method(x, gensym("exportavyd_internal"))), 0);
    EXPECT_EQ(g_export_panel.proposed, "Song.avyd");
    EXPECT_EQ(g_export_panel.prompt, "Export as Vyl for Sorn Device...");
    EXPECT_EQ(g_export_panel.type, vyl_fourcc("avyd"));
    EXPECT_TRUE(console_has("No Vyl for Sorn device type specified in the Project Inspector, exporting as Audio Effect"));
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Out/Out.avyd")) << "cancelled";

    // The same export again, now with a folder to answer with; the panel names the file Out.avyd.
    g_export_panel.answer = folder("Out");
    EXPECT_EQ(answer(object_method(x, gensym("exportavyd_internal"))), 0) << console_joined();
    const std::string device = file_contents(home.path() + "/Out/Out.avyd");
    EXPECT_NE(device.find("\"project\""), std::string::npos) << device << console_joined();
    EXPECT_NE(device.find("notes.txt"), std::string::npos) << "the rest of the project goes along";
    // Listing the patcher as an item too would make the device contain itself, yet the open
    // project must still list it, as the next check shows.
    EXPECT_EQ(device.find("main.vylpat"), std::string::npos) << "the top-level item is the device itself";
    EXPECT_EQ(items(x, "patchers"), std::vector<std::string>{"main.vylpat"}) << "the project is unchanged";
    // The checks since the hooks were swapped are all EXPECTs, which carry on after a failure, so
    // these two lines are reached even then.
    g_projects_hooks.fileload = saved_load;
    g_files_hooks.dialog_savefile = saved_panel;
}

// What the device patcher's saver gives as its frozen form in the
// snapshot test (null: nothing, as the patcher's own saver).
const char *g_frozen_form = nullptr;

void *test_device_saver(t_object *, t_handle *out)
{
    // With nothing to give, out is left untouched. Otherwise the handle gets exactly the length of
    // the text, without a terminating zero, since the block's length is counted from it.
    if (g_frozen_form && out) {
        *out = sysmem_newhandle(t_ptr_int(std::strlen(g_frozen_form)));
        std::memcpy(**out, g_frozen_form, std::strlen(g_frozen_form));
    }
    return nullptr;
}

// A block is its tag, the data's length in four bytes with the lowest first, then the data. "name"
// with "beat" gives the tag, 04 00 00 00 and the four letters, 12 bytes in all; a length of 300
// would be written 2c 01 00 00.
std::string device_block(const std::string &tag, const std::string &data)
{
    const auto n = uint32_t(data.size());
    return tag + std::string{char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff), char(n >> 24 & 0xff)} + data;
}

// A device project's snapshot makes its device file again, the blocks
// before 'ptch' kept from the file on disk and the 'ptch' block from the
// patcher's frozen form, and packs it alone; without a frozen form, or
// with a header past its 128 bytes, no archive is written.
TEST_F(ProjectDevice, TheSnapshotMakesTheDeviceFileAgainFromItsFrozenForm)
{
    zip_initclass();
    // Two blocks of 12 bytes each, so the header takes 24 bytes and stays well inside its 128.
    const std::string header = device_block("ampf", "aaaa") + device_block("name", "beat");
    home.file("Devices/Beat.avyd", header + device_block("ptch", "the old patcher"));
    t_object *device = device_patcher("Beat.avyd");
    // Ties the patcher to the file on disk, from which the blocks before 'ptch' are to be kept.
    jpatcher_filename(device, "Beat.avyd", short(folder("Devices")));
    t_object *x = project_newfromdevicepatcher(gensym("Beat.avyd"), device);
    ASSERT_NE(x, nullptr);
    auto *project = reinterpret_cast<t_project *>(x);
    home.folder("Out");
    g_frozen_form = nullptr;
    EXPECT_EQ(project_freezedevice_and_ziptofile(project, "Beat_snap.avyd", folder("Out"), "Snap.zip"), -1);
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Out/Snap.zip")) << "the patcher's own saver gives nothing";

    t_class *patchers = object_class(device);
    // The method is replaced on the class and so for all its patchers, not just this one; the old
    // one is kept to be put back at the end.
    const method saver = zgetfn(device, gensym("savesorndevicetohandle"));
    class_replacemethod(patchers, as_method(test_device_saver), "savesorndevicetohandle", ATOMTYPE_CANT, 0);
    g_frozen_form = "the frozen patcher";
    EXPECT_EQ(project_freezedevice_and_ziptofile(project, "Beat_snap.avyd", folder("Out"), "Snap.zip"), 0)
        << console_joined();
    auto *zip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
    char archive[MAX_PATH_CHARS], into[MAX_PATH_CHARS];
    ASSERT_EQ(path_topathname(folder("Out"), "Snap.zip", archive), 0);
    ASSERT_EQ(path_topathname(folder("Unpacked"), "", into), 0);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(zip, gensym("unzip"), archive, into)), 0);
    object_free(zip);
    // The file must match byte for byte: the header as it was on disk, and a 'ptch' block whose
    // length has gone from 15 to 18 with the new text.
    EXPECT_EQ(file_contents(home.path() + "/Unpacked/Beat_snap.avyd"),
              header + device_block("ptch", "the frozen patcher"));

    // A header past its room is no device header.
    home.file("Devices/Beat.avyd", device_block("ampf", std::string(130, 'h')) + device_block("ptch", "x"));
    // The archive from the successful run has to go first, or the check below would find that one.
    // The new header block takes 4 + 4 + 130 = 138 bytes, more than the 128 allowed.
    std::filesystem::remove(home.path() + "/Out/Snap.zip");
    EXPECT_EQ(project_freezedevice_and_ziptofile(project, "Beat_snap.avyd", folder("Out"), "Snap.zip"), -1);
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Out/Snap.zip"));
    // The class outlives this test's patcher, so its own saver is put back before other tests use
    // it.
    class_replacemethod(patchers, saver, "savesorndevicetohandle", ATOMTYPE_CANT, 0);
    g_frozen_form = nullptr;
    // This also frees the project, which belongs to the device patcher.
    object_free(device);
}

} // namespace
