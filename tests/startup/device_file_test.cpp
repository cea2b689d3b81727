// Device files: the block reader over hand-made block sequences (tags
// big-endian, sizes little-endian, broken and oversized blocks refused),
// the kind recorded in the device-load context, the patcher made from a
// JSON block or from a frozen device's collective with the device's
// extension record, and a device the version check refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/device_project.h"
#include "vyl/internal/project.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/path_names.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/qelem.h"

namespace {

// Shifting gives the low byte first on a machine of any byte order: 256 becomes 00 01 00 00. The
// braces build the string from four characters, so zero bytes are kept and the length is 4 for
// every value.
std::string le32(uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// Packs the tag with its first character in the highest byte, so "ptch" gives 0x70746368. An empty
// tag gives 0, which the block reader's test passes to ask for a block of any tag.
unsigned long code(const std::string &tag)
{
    unsigned long made = 0;
    // Without the cast to uint8_t a character above 127 could be sign-extended and overwrite the
    // bytes already packed.
    for (char c : tag)
        made = made << 8 | uint8_t(c);
    return made;
}

// The size counts the data alone, not the eight bytes of tag and size before it, and no padding
// follows: block("ptch", "x") is nine bytes long.
std::string block(const std::string &tag, const std::string &data)
{
    return tag + le32(uint32_t(data.size())) + data;
}

// No class has the name in the box's text, so building the box posts that name to the console. The
// tests look for it there to learn whether the boxes of a device were made at all.
const std::string k_patcher =
    R"({"patcher":{"rect":[0,0,100,100],"boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"nosuchdevicebox"}}]}})";

/* The answer of a stand-in for the application's version check. */
long g_refuse = 0;
long g_major_asked = 0;
// The answer travels as a number in a pointer-sized result: 0 lets the patcher load, and 1 makes
// the whole load return null.
void *refusing_check(t_object *, t_atom_long major)
{
    g_major_asked = long(major);
    return reinterpret_cast<void *>(g_refuse);
}

// The application is started once for the suite, while each test has its own home folder. Classes,
// symbols and the console therefore carry over from one test to the next, and a test that changes
// them must put them back.
class DeviceFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        program_temp_home();
        startup_application();
    }

    void SetUp() override
    {
        // Rows of an earlier test would otherwise satisfy or spoil the console_has checks of this
        // one.
        vyl::console::clear();
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, name), 0);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a loader opens it. Binary mode keeps the block bytes as they are, and a file of the
    // same name is replaced.
    void write(const std::string &name, const std::string &bytes)
    {
        std::ofstream(home.path() + "/" + name, std::ios::binary) << bytes;
    }
    // Takes a device through the whole load, from the file on disk to the finished patcher. The
    // caller owns the patcher and must free it; a refused device gives null.
    t_object *load(const std::string &name, const std::string &bytes)
    {
        write(name, bytes);
        char file[MAX_PATH_CHARS];
        std::snprintf(file, sizeof file, "%s", name.c_str());
        return lowload_type(file, folder, vyl_fourcc("avyd"), 0, nullptr, 0);
    }
    // The bytes of a collective of a main patcher and one abstraction,
    // written as the named file in the home folder.
    std::string collective(const std::string &file, const std::string &main_patcher, const std::string &abstraction_name,
                           const std::string &abstraction)
    {
        // A gtest ASSERT cannot be used in a function that returns a value, so a failed start
        // returns an empty string, and the callers assert that the result is not empty.
        t_xpcoll *w = nullptr;
        EXPECT_EQ(xpcoll_beginwrite(file.c_str(), folder, &w), 0);
        if (!w)
            return "";
        // The flags set the main patcher's entry (0x11) apart from the other one (0). Both are
        // stored with the type JSON whatever their text is.
        for (const auto &[name, flags, text] : {std::tuple{std::string("main.vylpat"), 0x11, main_patcher},
                                                std::tuple{abstraction_name, 0, abstraction}}) {
            // The handle holds exactly the text, with no closing zero. It remains this function's
            // own after xpcoll_addhandle, so it is freed in each round.
            t_handle h = sysmem_newhandle(t_ptr_int(text.size()));
            std::memcpy(*h, text.data(), text.size());
            EXPECT_NE(xpcoll_addhandle(w, h, name.c_str(), vyl_fourcc("JSON"), 0, 0, uint64_t(flags), 0), nullptr);
            sysmem_freehandle(h);
        }
        // The file is read back only after the writing has been ended and the writer freed, so the
        // returned bytes are those of a finished collective.
        EXPECT_EQ(xpcoll_endwrite(w), 0);
        object_free(&w->c_ob);
        return file_contents(home.path() + "/" + file);
    }

    TempHome home;
    short folder = 0;
};

TEST_F(DeviceFiles, TheBlockReaderFindsBlocksByTagAndRefusesBrokenOnes)
{
    // 256 shows a wrong byte order at once: its bytes 00 01 00 00 read high byte first would mean
    // 65536.
    const std::string big(256, 'b');
    // The size of a 256-byte block is stored low byte first.
    EXPECT_EQ(block("abcd", big).substr(4, 4), std::string("\x00\x01\x00\x00", 4));
    struct Case {
        const char *what;
        std::string bytes;
        // Empty asks for the next block whatever its tag is; the tag found then comes back through
        // the type argument.
        const char *wanted;
        long result;
        const char *tag;
        std::string data;
    };
    // Of the 14 bytes of the "abcdef" block 10 are kept, which leaves two of its six data bytes.
    // The size 0xfffffff0 would be -16 as a signed 32-bit number, and 0x7fffffff is the largest
    // signed one. The latter sits on a block to be skipped, and the skip must fail rather than
    // arrive at the good block behind it.
    const std::vector<Case> cases = {
        {"the first block of any tag", block("ampf", "aaaa") + block("ptch", "x"), "", 0, "ampf", "aaaa"},
        {"a later block by its tag", block("zzzz", "123") + block("ptch", big), "ptch", 0, "ptch", big},
        {"an empty block", block("ptch", ""), "ptch", 0, "ptch", ""},
        {"no block of the tag", block("ampf", "aaaa"), "ptch", -1, "", ""},
        {"a file ending inside a size", "ptch\x01\x00", "ptch", -1, "", ""},
        {"a file ending inside the data", block("ptch", "abcdef").substr(0, 10), "ptch", -1, "", ""},
        {"a size past the end", "ptch" + le32(0xfffffff0u) + "abc", "ptch", -1, "", ""},
        {"a skipped size past the end", "zzzz" + le32(0x7fffffffu) + block("ptch", "x"), "ptch", -1, "", ""},
        {"an empty file", "", "", -1, "", ""},
    };
    for (const Case &c : cases) {
        t_handle memory = sysmem_newhandle(t_ptr_int(c.bytes.size()));
        if (!c.bytes.empty())
            std::memcpy(*memory, c.bytes.data(), c.bytes.size());
        t_filehandle file = nullptr;
        // SYSFILE_OWNED hands the memory over to the file, so the loop closes the file and does
        // not free the handle itself.
        ASSERT_EQ(sysfile_openhandle(memory, SYSFILE_OWNED, &file), KERNEL_ERR_NONE);
        // The type goes in as the wanted tag and comes out as the found one. The size starts at 99
        // so that the 0 expected after a failure must have been written by the reader.
        unsigned long type = code(c.wanted), size = 99;
        t_handle data = nullptr;
        EXPECT_EQ(loader_loadavyd_nextblock_oftype(file, &type, &size, &data), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(type, code(c.tag)) << c.what;
            // The string is built from the pointer and the size because the block's data has no
            // closing zero to stop at.
            EXPECT_EQ(std::string(*data, size), c.data) << c.what;
            // A block that was found belongs to the caller; after a failure the handle is null and
            // there is nothing to free.
            sysmem_freehandle(data);
        } else {
            EXPECT_EQ(data, nullptr) << c.what;
            EXPECT_EQ(size, 0u) << c.what;
        }
        sysfile_close(file);
    }
}

TEST_F(DeviceFiles, TheKindIsRecordedAndThePatcherBlockMustFollowIt)
{
    struct Case {
        const char *what;
        std::string bytes;
        long result;
        long avydtype; /* 0: none recorded */
    };
    // The reader moves forward only. With the patcher first, the search for the kind passes over
    // it, so the kind is recorded and the patcher is then not found. An unknown kind still loads
    // but records nothing, and of the eight bytes "iiii0000" only the first four make the kind.
    const std::vector<Case> cases = {
        {"audio", block("ampf", "aaaa") + block("ptch", k_patcher), 0, long(vyl_fourcc("aaaa"))},
        {"midi, a block between", block("ampf", "mmmm") + block("note", "x") + block("ptch", k_patcher), 0,
         long(vyl_fourcc("mmmm"))},
        {"instrument", block("ampf", "iiii0000") + block("ptch", k_patcher), 0, long(vyl_fourcc("iiii"))},
        {"an unknown kind", block("ampf", "qqqq") + block("ptch", k_patcher), 0, 0},
        {"patcher before kind", block("ptch", k_patcher) + block("ampf", "aaaa"), -1, long(vyl_fourcc("aaaa"))},
        {"no kind", block("ptch", k_patcher), -1, 0},
    };
    for (const Case &c : cases) {
        write("k.avyd", c.bytes);
        t_dictionary *info = dictionary_new();
        t_dictionary *recorded = dictionary_new(); // any object: only the record is asked for
        t_handle data = nullptr;
        long result = 0;
        {
            // While this scope lives, the running event is a device load whose record is info; the
            // loader writes the kind there. The inner braces end it before info is freed and
            // before the check outside a load at the end of the test.
            vyl::EventScope device(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_AVYD, 0, info);
            // Besides answering 1, the call enters the object in the event's record under
            // "patcher". The check after the load looks at whether that entry is still there.
            EXPECT_EQ(fileutils_is_lowload_avyd(&recorded->d_ob), 1);
            char name[] = "k.avyd";
            result = loader_loadavyd_tohandle(name, folder, &data);
            // Reading a device kind cleared the record of the patcher.
            EXPECT_EQ(dictionary_hasentry(info, gensym("patcher")), c.avydtype == 0) << c.what;
        }
        EXPECT_EQ(result, c.result) << c.what;
        if (result == 0) {
            EXPECT_EQ(std::string(*data, size_t(sysmem_handlesize(data))), k_patcher) << c.what;
        }
        // Starts at 0 and is expected to stay so when the record has no "avydtype" entry, which is
        // how the cases write "none recorded".
        t_atom_long kind = 0;
        dictionary_getlong(info, gensym("avydtype"), &kind);
        EXPECT_EQ(kind, c.avydtype) << c.what;
        if (data)
            sysmem_freehandle(data);
        object_free(info);
        object_free(recorded);
    }
    EXPECT_EQ(fileutils_is_lowload_avyd(nullptr), 0); // outside a device load
}

TEST_F(DeviceFiles, AJsonDeviceLoadsWithTheDevicesExtensionRecord)
{
    t_object *patcher = load("Dev.avyd", block("ampf", "aaaa") + block("ptch", k_patcher));
    ASSERT_NE(patcher, nullptr) << console_joined();
    EXPECT_STREQ(object_attr_getsym(patcher, gensym("toolbarid"))->s_name, "projectpatcher");
    t_symbol *file = nullptr;
    // Starts at -1 so that a lookup that stored nothing could not pass for the folder's number.
    t_atom_long vol = -1;
    EXPECT_EQ(object_obex_lookupsym(patcher, gensym("###pluginfilename###"), &file), KERNEL_ERR_NONE);
    EXPECT_EQ(file, gensym("Dev.avyd"));
    EXPECT_EQ(object_obex_lookuplong(patcher, gensym("###pluginvol###"), &vol), KERNEL_ERR_NONE);
    EXPECT_EQ(vol, folder);
    EXPECT_TRUE(console_has("nosuchdevicebox")); // its box was made
    // The device has a project of its own, named after its file.
    t_object *project = object_attr_getobj(patcher, gensym("project"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(object_classname(project), gensym("project"));
    EXPECT_STREQ(object_attr_getsym(project, gensym("name"))->s_name, "Dev.avyd");
    object_free(patcher); // and frees it with itself
    // Here the document describes a project itself. The device must take over that description,
    // which the browsertext shows, and not get a project made only from its file name.
    const std::string with_project =
        R"({"patcher":{"rect":[0,0,100,100],"boxes":[],"project":{"browsertext":"from the file"}}})";
    patcher = load("Kept.avyd", block("ampf", "aaaa") + block("ptch", with_project));
    ASSERT_NE(patcher, nullptr) << console_joined();
    project = object_attr_getobj(patcher, gensym("project"));
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(object_attr_getsym(project, gensym("browsertext"))->s_name, "from the file");
    object_free(patcher);
    // The prototype was the device's only: a patcher made afterwards has none.
    EXPECT_EQ(jpatcher_getnextobexprototype(), nullptr);

    // The block claims 100 bytes and has one. Both this and a device without a kind must fail the
    // whole load with null, not give an empty patcher.
    EXPECT_EQ(load("broken.avyd", block("ampf", "aaaa") + "ptch" + le32(100) + "{"), nullptr);
    EXPECT_EQ(load("nokind.avyd", block("ptch", k_patcher)), nullptr);
}

TEST_F(DeviceFiles, AFrozenDeviceLoadsFromItsCollective)
{
    // The collective: the main patcher and an abstraction it names.
    const std::string main_patcher =
        R"({"patcher":{"rect":[0,0,100,100],"boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"frozenabs"}}]}})";
    const std::string abstraction = R"({"patcher":{"rect":[0,0,100,100],"boxes":[]}})";
    // The collective is first written as a file of its own, and its bytes then become the data of
    // the patcher block. JSON and a collective share the tag "ptch", so the loader has to tell
    // them apart by content.
    const std::string frozen = collective("frozen.vyf", main_patcher, "frozenabs.vylpat", abstraction);
    ASSERT_FALSE(frozen.empty());

    t_object *patcher = load("f.avyd", block("ampf", "iiii") + block("ptch", frozen));
    ASSERT_NE(patcher, nullptr) << console_joined();
    // From here on the local name hides the fixture's collective method, so the frozen bytes have
    // to be made above.
    auto *collective = static_cast<t_object *>(object_attr_getobj(patcher, gensym("collective")));
    ASSERT_NE(collective, nullptr);
    // The number is copied because the collective goes away with the patcher; after the free only
    // the number may still be used to ask for it. The patcher's "vol" must be this number and not
    // that of the folder holding the device.
    const short volume = xpcoll_getvol(reinterpret_cast<t_xpcoll *>(collective));
    EXPECT_GE(volume, 10);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("vol")), volume);
    t_atom_long frozen_flag = 0;
    EXPECT_EQ(object_obex_lookuplong(patcher, gensym("frozen"), &frozen_flag), KERNEL_ERR_NONE);
    EXPECT_EQ(frozen_flag, 1);
    // The abstraction was found inside the collective.
    EXPECT_FALSE(console_has("frozenabs: No such object")) << console_joined();
    // The patcher holds the collective; it closes with the patcher.
    EXPECT_EQ(xpcoll_fromvolid(volume), reinterpret_cast<t_xpcoll *>(collective));
    object_free(patcher);
    EXPECT_EQ(xpcoll_fromvolid(volume), nullptr);

    // A patcher block that only looks like a collective.
    EXPECT_EQ(load("bad.avyd", block("ampf", "aaaa") + block("ptch", frozen.substr(0, 20))), nullptr);
}

TEST_F(DeviceFiles, AFrozenDeviceIsUnfrozenIntoItsProjectFolderOnceLoaded)
{
    // The project folder is named after the device file.
    const struct {
        // Only what follows the last dot is dropped before " Project" is added: "two dots.v1.avyd"
        // gives "two dots.v1 Project", and a name without a dot is used whole.
        const char *file;
        const char *folder;
    } names[] = {{"Bass.avyd", "Bass Project"}, {"two dots.v1.avyd", "two dots.v1 Project"}, {"noext", "noext Project"}};
    for (const auto &n : names) {
        const t_pathid project = project_devicefolder_make(gensym(n.file), folder);
        ASSERT_NE(project, 0) << n.file;
        char name[MAX_PATH_CHARS] = {};
        t_pathid parent = 0;
        path_getname(project, name, &parent);
        EXPECT_STREQ(name, n.folder);
        EXPECT_EQ(project_devicefolder_make(gensym(n.file), folder), project) << "the folder is made once";
    }

    // The "loadbang" text marks this abstraction, so the file found in the project folder later
    // can be recognised as the one the collective carried.
    const std::string abstraction = R"({"patcher":{"rect":[0,0,100,100],"boxes":[{"box":{"id":"obj-1",)"
                                    R"("vylclass":"newobj","text":"loadbang"}}]}})";
    const std::string main_patcher = R"({"patcher":{"rect":[0,0,100,100],"title":"carried title",)"
                                     R"("boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"thawedabs"}}]}})";
    const std::string frozen = collective("thawed.vyf", main_patcher, "thawedabs.vylpat", abstraction);
    ASSERT_FALSE(frozen.empty());

    t_object *patcher = load("Thawed.avyd", block("ampf", "aaaa") + block("ptch", frozen));
    ASSERT_NE(patcher, nullptr) << console_joined();
    EXPECT_EQ(object_attr_getsym(patcher, gensym("filename")), gensym("Thawed.avyd")) << "the device's own file";
    EXPECT_EQ(object_attr_getsym(patcher, gensym("title")), gensym("")) << "the document's title is dropped";
    // While loading the device stays frozen: the unfreeze waits for the load's end.
    auto *carried = reinterpret_cast<t_xpcoll *>(object_attr_getobj(patcher, gensym("collective")));
    ASSERT_NE(carried, nullptr);
    // The entry was written as "main.vylpat"; finding it under the device's name shows that the
    // load renamed it.
    const t_xpcentry *main_entry = xpcoll_getnamedentry(carried, gensym("Thawed.avyd"));
    ASSERT_NE(main_entry, nullptr) << "the main entry is named after the device file";
    EXPECT_TRUE(main_entry->e_flags & XPCENTRY_MAIN);
    EXPECT_FALSE(console_has("unfreezing device")) << console_joined();
    // Runs the waiting unfreeze. All checks of the carried collective and its main entry stand
    // above this call, because afterwards the patcher has no collective.
    sched_dequeue();
    EXPECT_TRUE(console_has("unfreeze complete")) << console_joined();
    EXPECT_EQ(object_attr_getobj(patcher, gensym("collective")), nullptr);
    char project[MAX_PATH_CHARS] = {};
    // Asking for the folder again returns the one the unfreeze used, since a second call for the
    // same device makes no new folder.
    ASSERT_EQ(path_topathname(project_devicefolder_make(gensym("Thawed.avyd"), folder), "", project), 0);
    char posix[MAX_PATH_CHARS] = {};
    path_nameconform(project, posix, PATH_STYLE_SLASH, PATH_TYPE_BOOT);
    EXPECT_NE(file_contents(std::string(posix) + "/thawedabs.vylpat").find("\"loadbang\""), std::string::npos)
        << posix;
    // Unfrozen in an event of the device's own project: what it carried is
    // the project's own.
    t_object *own = object_attr_getobj(patcher, gensym("project"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(object_method(own, gensym("filewantsglobal"), gensym("thawedabs.vylpat")), nullptr);
    object_free(patcher);
}

// A device whose own project names a development folder is unfrozen there.
TEST_F(DeviceFiles, AFrozenDeviceWithADevelopmentFolderUnfreezesIntoIt)
{
    // The folder exists before the load, and the device's project names it only as "Held"; the
    // file expected below shows that the name is resolved to this folder in the home.
    home.folder("Held");
    const std::string main_patcher =
        R"({"patcher":{"rect":[0,0,100,100],"boxes":[],"project":{"devpathtype":1,"devpath":"Held"}}})";
    // The second entry is plain text, not a patcher, and must come out of the collective byte for
    // byte.
    const std::string frozen = collective("held.vyf", main_patcher, "carried.txt", "carried");
    ASSERT_FALSE(frozen.empty());
    t_object *patcher = load("Held.avyd", block("ampf", "iiii") + block("ptch", frozen));
    ASSERT_NE(patcher, nullptr) << console_joined();
    sched_dequeue();
    EXPECT_TRUE(console_has("unfreeze complete")) << console_joined();
    EXPECT_EQ(file_contents(home.path() + "/Held/carried.txt"), "carried");
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Held Project")) << "not the folder of a device without one";
    object_free(patcher);
}

TEST_F(DeviceFiles, ADeviceTheVersionCheckRefusesMakesNoBox)
{
    t_class *app = object_class(vylapp_get());
    // The class is shared by the whole suite, so the application's own method is kept here and put
    // back below.
    method original = zgetfn(vylapp_get(), gensym("checkpatcherversion"));
    ASSERT_NE(original, nullptr);
    class_replacemethod(app, as_method(refusing_check), "checkpatcherversion", ATOMTYPE_CANT, 0);
    const std::string versioned = R"({"patcher":{"appversion":{"major":99,"minor":0},"rect":[0,0,10,10],)"
                                  R"("boxes":[{"box":{"id":"obj-1","vylclass":"newobj","text":"nosuchdevicebox"}}]}})";
    g_refuse = 1;
    EXPECT_EQ(load("new.avyd", block("ampf", "aaaa") + block("ptch", versioned)), nullptr);
    EXPECT_EQ(g_major_asked, 99);
    // The refusal has to come before any box is built, or the box's name would be on the console.
    EXPECT_FALSE(console_has("nosuchdevicebox")) << console_joined();
    g_refuse = 0;
    t_object *accepted = load("new.avyd", block("ampf", "aaaa") + block("ptch", versioned));
    EXPECT_NE(accepted, nullptr);
    if (accepted)
        object_free(accepted);
    class_replacemethod(app, original, "checkpatcherversion", ATOMTYPE_CANT, 0);

    // The application's own check warns about a newer major version and
    // refuses nothing.
    vyl::console::clear();
    accepted = load("new.avyd", block("ampf", "aaaa") + block("ptch", versioned));
    ASSERT_NE(accepted, nullptr);
    EXPECT_TRUE(console_has("saved by version 99")) << console_joined();
    object_free(accepted);
}

} // namespace
