// Every saver of a whole file replaces it the one way: patchers, the
// workspace, device files, zip archives, preferences, object defaults, the
// crash-recovery log, text preference files and dictionary files, each on
// a read-only file, through a symbolic link, on a full disk and killed in
// the middle of its write (the checks: whole_file_savers.h).
#include "whole_file_savers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/internal/zip.h"
#include "vyl/textpreferences.h"
#include "vyl/vyl.h"

namespace {

using namespace whole_file_savers;

// What the savers work on, made once per test: a folder in a temporary
// home, a patcher with one box, a zip object.
struct SavedDocuments {
    // The start-up call comes first because the symbols, the patcher and the class lookups after
    // it need the library running. home is already built by then, since members are initialised
    // before this body runs.
    SavedDocuments()
    {
        startup_application();
        char rest[MAX_PATH_CHARS] = "";
        path_frompathname((home.path() + "/").c_str(), &folder, rest);
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        // d belongs to this constructor: the box is made from it, then it is freed, so only box is
        // kept.
        t_dictionary *d = dictionary_fromjson(R"({"box":{"id":"obj-1","vylclass":"newobj","text":"print"}})");
        box = newobject_fromdictionary(patcher, d);
        object_free(d);
        zip_initclass();
        zip = static_cast<t_object *>(object_new_imp(gensym("nobox"), gensym("vylzlib"), nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    // The body frees the objects first, and home is destroyed after it as a member, so the
    // temporary folder outlasts everything that might still refer to it. box gets no free of its
    // own, having been made inside the patcher.
    ~SavedDocuments()
    {
        object_free(zip);
        object_free(patcher);
    }
    std::string at(const std::string &name) const { return home.path() + "/" + name; }
    // A file of the settings folder.
    static std::string setting(const char *name)
    {
        // If either path call fails the result is an empty string, so a caller sees an empty path
        // rather than a half-filled buffer.
        short path = 0;
        char out[MAX_PATH_CHARS] = "";
        if (preferences_path("", 1, &path) != 0 || path_toabsolutesystempath(path, name, out) != 0)
            return "";
        return out;
    }
    // A text long enough to outgrow the full disk's few bytes.
    static std::string text_of(int n) { return "generation " + std::string(64, char('a' + n)); }

    TempHome home;
    t_pathid folder = 0;
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    t_object *zip = nullptr;
};

// The savers are handed only a generation number, so they reach the current test's documents
// through this pointer. It is null outside the span from SetUp to TearDown.
SavedDocuments *g_documents = nullptr;

// There is no null check, so call this only while a test is running, never from a static
// initialiser.
SavedDocuments &docs()
{
    return *g_documents;
}

// The generation goes into the window's position, so successive saves differ in content: n = 1
// writes the rect 1, 1, 400, 300, and n = 2 writes 2, 2, 400, 300.
bool save_patcher(int n)
{
    t_atom rect[4];
    atom_setfloat(rect, n);
    atom_setfloat(rect + 1, n);
    atom_setfloat(rect + 2, 400);
    atom_setfloat(rect + 3, 300);
    object_attr_setvalueof(docs().patcher, gensym("rect"), 4, rect);
    return jpatcher_saveto(docs().patcher, nullptr, "song.vylpat", static_cast<short>(docs().folder), 0) == 0;
}

bool save_workspace(int n)
{
    t_object *workspace = vylworkspace_getglobal();
    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("generation"), SavedDocuments::text_of(n).c_str());
    vylworkspace_adddata(workspace, gensym("whole-file-savers"), d);
    return vylworkspace_writetodisk(workspace) == 0;
}

std::string workspace_file()
{
    char path[MAX_PATH_CHARS] = "";
    vylworkspace_filepath(path, sizeof path);
    return path;
}

// "makeavyd" wraps the patcher file in a device file beside it.
void write_device_source(int)
{
    std::ofstream(docs().at("device.vylpat"), std::ios::binary) << R"({"patcher":{"boxes":[]}})";
}

// The generation travels as the last argument, because the source patcher is the same for every n.
// The method's result is not examined, so the return value is true even when the file was not
// written.
bool save_device(int n)
{
    t_atom args[4];
    atom_setsym(args, gensym("midi"));
    atom_setsym(args + 1, gensym("device.vylpat"));
    atom_setlong(args + 2, docs().folder);
    atom_setsym(args + 3, gensym(SavedDocuments::text_of(n).c_str()));
    object_method_typed(gensym("vyl")->s_thing, gensym("makeavyd"), 4, args, nullptr);
    return true;
}

// The generation lives in the archived file, so this has to run before save_archive for the new
// archive to differ from the last. Creating a folder that already exists is no error, so repeated
// calls are fine.
void write_archive_source(int n)
{
    std::filesystem::create_directories(docs().at("Pkg"));
    std::ofstream(docs().at("Pkg/a.txt"), std::ios::binary) << SavedDocuments::text_of(n);
}

// The archive path is passed without its extension, which is a separate argument: "pkg" and ".zip"
// give the pkg.zip named in the table. A null result counts as success.
bool save_archive(int)
{
    const std::string folder = docs().at("Pkg"), archive = docs().at("pkg");
    return object_method(docs().zip, gensym("zipext"), folder.c_str(), archive.c_str(), ".zip") == nullptr;
}

bool save_preferences(int n)
{
    preferences_setlong("wiggletime", 100 + n);
    preferences_savenow();
    return true;
}

// An object default of a test-only class, saved as start-up's end does.
bool save_defaults(int n)
{
    // Class registration lasts for the whole process while the documents are remade for each test,
    // so the static makes this run once. The attribute sits directly after the object header,
    // which is why the instance size is the header plus one long.
    static bool registered = [] {
        t_class *c = class_new("saverclass", nullptr, nullptr, sizeof(t_object) + sizeof(t_atom_long), nullptr, 0);
        class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, sizeof(t_object)));
        class_attr_addattr_parse(c, "level", "defaultname", gensym("long"), 0, "5");
        class_register(gensym("nobox"), c);
        defaults_startup();
        return true;
    }();
    (void)registered;
    // The name joins class and attribute with an underscore. Values start at 10 for n = 0, so none
    // from there up equals the declared default of 5.
    object_attr_setlong(defaults_getinstance(), gensym("saverclass_level"), 10 + n);
    defaults_shutdown();
    return true;
}

// An edit past the saved state, which the queue writes into the log.
bool save_log(int n)
{
    // The clock moves on by 1000 per generation, 1000 for n = 0 and 2000 for n = 1, before the
    // edit is made. Draining the queue at the end makes the log write happen inside this call
    // rather than at some later point.
    systimer_settime(1000.0 * (n + 1));
    t_atom target, value;
    atom_setobj(&target, docs().box);
    atom_setsym(&value, gensym(SavedDocuments::text_of(n).c_str()));
    jpatchercontroller_setattr(jpatcher_get_controller(docs().patcher), 1, &target, gensym("hint"), -1, 1, &value);
    sched_dequeue();
    return true;
}

// The controller is asked for the location on each call. A folder still 0 afterwards, or a failed
// conversion, gives an empty string.
std::string log_file()
{
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS] = "";
    char out[MAX_PATH_CHARS] = "";
    jpatchercontroller_getlogfilepath(jpatcher_get_controller(docs().patcher), &folder, name);
    return folder && path_toabsolutesystempath(folder, name, out) == 0 ? out : "";
}

bool save_text_preferences(int n)
{
    void *doc = textpreferences_open();
    textpreferences_add(doc, "ss", gensym("generation"), gensym(SavedDocuments::text_of(n).c_str()));
    return textpreferences_close(doc, "prefs.txt", static_cast<short>(docs().folder)) == 0;
}

// The result is kept in a local so that d is freed whether or not the write succeeded.
bool save_dictionary(int n)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("generation"), SavedDocuments::text_of(n).c_str());
    const bool saved = dictionary_write(d, "data.json", static_cast<short>(docs().folder)) == 0;
    object_free(d);
    return saved;
}

// Paths are given as functions, not strings, because the temporary home does not exist when this
// table is initialised and changes with each test. The four entries marked false are those whose
// saver returns true unconditionally, so their result says nothing about failure. The last field,
// where present, prepares the input file that the saver reads.
const WholeFileSaver kSavers[] = {
    {"patcher", [] { return docs().at("song.vylpat"); }, save_patcher},
    {"workspace", workspace_file, save_workspace},
    {"device_file", [] { return docs().at("device.avyd"); }, save_device, false, write_device_source},
    {"zip_archive", [] { return docs().at("pkg.zip"); }, save_archive, true, write_archive_source},
    {"preferences", [] { return SavedDocuments::setting("vylpreferences.vylpref"); }, save_preferences, false},
    {"object_defaults", [] { return SavedDocuments::setting("defaults.vyldefaults"); }, save_defaults, false},
    {"crash_recovery_log", log_file, save_log, false},
    {"text_preferences", [] { return docs().at("prefs.txt"); }, save_text_preferences},
    {"dictionary_file", [] { return docs().at("data.json"); }, save_dictionary},
};

// Each test gets its own documents and home, so a file left read-only, linked or half written by
// one check cannot reach the next.
class WholeFileSavers : public ::testing::TestWithParam<WholeFileSaver> {
protected:
    void SetUp() override { g_documents = new SavedDocuments; }
    void TearDown() override
    {
        delete g_documents;
        g_documents = nullptr;
    }
};

TEST_P(WholeFileSavers, ARefusedReadOnlyFileIsLeftAsItWas)
{
    check_read_only(GetParam());
}

TEST_P(WholeFileSavers, ALinkStaysAndTheFileItNamesIsReplaced)
{
    check_link(GetParam());
}

TEST_P(WholeFileSavers, AFullDiskKeepsTheOldFileWhole)
{
    check_full_disk(GetParam());
}

TEST_P(WholeFileSavers, AKilledSaveKeepsTheOldFileAndTheNextSaveSweepsItsLeftover)
{
    check_killed_mid_write(GetParam());
}

// Four tests over nine savers make 36 cases. The saver's name becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EverySaver, WholeFileSavers, ::testing::ValuesIn(kSavers),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
