// The external loader: bundles and plain libraries found by the class
// factory, their entry functions, the reasons a broken file gives (once
// per main-thread pass), the interface version an external records, and
// the properties and factory version check of bundle property lists.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "factory_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/external.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/locatefile.h"
#include "vyl/pathlist.h"

using factorytest::FactoryTest;
using factorytest::PostRecorder;
using factorytest::rows;

namespace fs = std::filesystem;

namespace {

// Makes a bare 64-byte header with nothing behind it, enough for a loader that looks at class and
// machine before anything else. The 64-bit layout serves the 32-bit case too, because the
// identification bytes, the type and the machine lie at the same offsets in both classes.
std::string elf_header(unsigned char elf_class, unsigned short machine)
{
    Elf64_Ehdr h{};
    std::memcpy(h.e_ident, ELFMAG, SELFMAG);
    h.e_ident[EI_CLASS] = elf_class;
    h.e_ident[EI_DATA] = ELFDATA2LSB;
    h.e_ident[EI_VERSION] = EV_CURRENT;
    h.e_type = ET_DYN;
    h.e_machine = machine;
    return std::string(reinterpret_cast<const char *>(&h), sizeof h);
}

// The returned pointer leads into one static string that the next call overwrites, so the text
// must be written out before another is made. An empty argument leaves its key out altogether,
// which is different from a key with an empty value.
const char *info_plist(const std::string &version, const std::string &properties)
{
    static std::string text;
    text = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>com.example.test</string>
)";
    if (!version.empty())
        text += "  <key>CFBundleVersion</key><string>" + version + "</string>\n";
    if (!properties.empty())
        text += "  <key>WuzObjectProperties</key><dict>" + properties + "</dict>\n";
    // A key with an array value stands at the end so that the reader also meets a kind of value it
    // has no use for.
    text += "  <key>Other</key><array><string>passed over</string></array>\n</dict></plist>\n";
    return text.c_str();
}

// The folder is on the search path while this lives.
class SearchedFolder {
public:
    explicit SearchedFolder(const std::string &folder)
    {
        char name[MAX_PATH_CHARS];
        if (path_frompathname(folder.c_str(), &path_, name) == 0)
            path_addpath(path_, 0, 0);
        locatefile_setcompletesearching(1); // no path cache: walk the search path itself
    }
    // Runs when the test's local variable goes out of scope, before the fixture is torn down, so
    // later tests search neither this folder nor without the path cache.
    ~SearchedFolder()
    {
        locatefile_setcompletesearching(0);
        path_removepath(path_);
    }
    // A copy would take the folder off the search path a second time, or while the first object
    // still needs it.
    SearchedFolder(const SearchedFolder &) = delete;
    SearchedFolder &operator=(const SearchedFolder &) = delete;

private:
    short path_ = 0;
};

class Externals : public FactoryTest {
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        // The loader remembers failures for a while and does not repeat their messages. Without
        // clearing them, a failure in one test could silence the message another test counts.
        external_loadfailclear();
    }

    // A bundle folder holding a copy of the library, optionally described.
    std::string bundle(const std::string &name, const char *library, const char *plist = nullptr)
    {
        // The library inside takes the bundle's name, whatever the file it is copied from is
        // called: name.vyo/Contents/Linux/name.so. Without a plist no Info.plist is written.
        const std::string dir = folder + "/" + name + ".vyo";
        fs::create_directories(dir + "/Contents/Linux");
        fs::copy_file(library, dir + "/Contents/Linux/" + name + ".so", fs::copy_options::overwrite_existing);
        if (plist)
            std::ofstream(dir + "/Contents/Info.plist") << plist;
        return dir;
    }
    // Here name.vyo is the library file itself, not a folder around it.
    std::string plain(const std::string &name, const char *library)
    {
        const std::string file = folder + "/" + name + ".vyo";
        fs::copy_file(library, file, fs::copy_options::overwrite_existing);
        return file;
    }
    // What loading the file at its full path answers.
    short load(const std::string &file, const char *classname)
    {
        t_symbol *name = gensym(classname);
        // The loader is given a buffer of its own. strncpy adds no closing zero when it fills the
        // buffer, so the last byte is set by hand.
        char path[MAX_PATH_CHARS];
        std::strncpy(path, file.c_str(), sizeof path - 1);
        path[sizeof path - 1] = 0;
        return external_load(path, 0, &name);
    }
    // Counts only rows of kind 1, while rows_saying counts rows of every kind. The rows are filled
    // while a PostRecorder lives, and each new recorder empties them first.
    static long errors_saying(const std::string &text)
    {
        long n = 0;
        for (const auto &r : rows())
            n += r.kind == 1 && r.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(Externals, ABoxOfAnExternalsNameLoadsItsBundleAndRunsExtMainOnly)
{
    bundle("vyltest_both", VYL_TEST_BUNDLE_both_entries);
    SearchedFolder searched(folder);
    PostRecorder posts;
    t_object *made = create("vyltest_both");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_classname(made), gensym("vyltest_both"));
    // The text "main ran" is also part of "ext_main ran", so 0 means that neither was posted. That
    // the library was entered shows in the class of the made object.
    EXPECT_EQ(factorytest::FactoryTest::rows_saying("main ran"), 0);
    EXPECT_EQ(gensym("#I")->s_thing, nullptr) << "the loading class is unbound after the entry function";
}

// Asking for a class that is not loaded loads the bundle of that name on
// the search path, and only a bundle: a patcher of the name is an
// abstraction, and a broken bundle answers with the loader's failure.
TEST_F(Externals, ClassLoadLoadsOnlyTheBundleNamedByTheClass)
{
    // The three files put a bundle, a patcher and an empty file with the bundle extension side by
    // side, so each way of finding a name is tried; the fourth name has no file.
    bundle("vyltest_both", VYL_TEST_BUNDLE_both_entries);
    write("vyltest_patch.vylpat", R"({"patcher": {}})");
    write("vyltest_broken.vyo", "");
    SearchedFolder searched(folder);
    struct Case {
        const char *name;
        long result;
        const char *error; // posted once, or nothing posted
    };
    const Case cases[] = {
        {"vyltest_both", 0, nullptr},
        {"vyltest_nowhere", -1, nullptr},
        {"vyltest_patch", -1, nullptr},
        {"vyltest_broken", -1, "vyltest_broken: unable to load object bundle executable"},
    };
    for (const Case &c : cases) {
        // A recorder for each case starts the count from zero, so the two rows of a failure belong
        // to that case alone.
        PostRecorder posts;
        EXPECT_EQ(class_load(gensym(c.name)), c.result) << c.name;
        EXPECT_EQ(rows().size(), c.error ? 2u : 0u) << c.name; // the reason follows the failure
        if (c.error) {
            EXPECT_EQ(errors_saying(c.error), 1) << c.name;
        }
    }
    EXPECT_NE(class_getifloaded(gensym("box"), gensym("vyltest_both")), nullptr) << "its entry function ran";
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("vyltest_patch")), nullptr);
}

// A bundle opened or dropped on the application loads from where it lies,
// off the search path, under the class name its file gives; one that
// fails says why through the loader.  Either way the drop is taken.
TEST_F(Externals, ADroppedBundleLoadsFromItsFolder)
{
    // The bundle is named "vyltest_dropped", but its library announces itself as
    // "vyltest_mainonly". The expected text therefore shows that the name comes from the library,
    // not from the file dropped.
    bundle("vyltest_dropped", VYL_TEST_BUNDLE_main_only);
    // The folder has the extension but no Contents inside, so no bundle can be made of it.
    fs::create_directories(folder + "/vyltest_hollow.vyo/Linux");
    short path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname((folder + "/").c_str(), &path, rest), 0);
    struct Case {
        const char *file;
        const char *said;
    } cases[] = {
        {"vyltest_dropped.vyo", "vyltest_mainonly: main ran"},
        {"vyltest_hollow.vyo", "vyltest_hollow: unable to create object bundle"},
    };
    for (const Case &c : cases) {
        PostRecorder posts;
        char name[MAX_PATH_CHARS];
        std::strncpy(name, c.file, sizeof name);
        // The answer is 1 for the hollow folder as well: it says that the drop was handled, not
        // that the load succeeded.
        EXPECT_EQ(dropload(name, path), 1) << c.file;
        EXPECT_EQ(rows_saying(c.said), 1) << c.file;
        EXPECT_EQ(rows_saying("not available"), 0) << c.file;
    }
}

TEST_F(Externals, APlainLibraryWithOnlyMainLoads)
{
    const std::string file = plain("vyltest_mainonly", VYL_TEST_BUNDLE_main_only);
    PostRecorder posts;
    EXPECT_EQ(load(file, "vyltest_mainonly"), 0);
    EXPECT_EQ(rows_saying("vyltest_mainonly: main ran"), 1);
}

TEST_F(Externals, BrokenFilesSayWhyAndNeverCrash)
{
    struct Case {
        const char *name;
        std::string content;
        const char *reason;
    };
    // The bytes of a real library are read in so that it passes through the same loop as the
    // invented files.
    std::ifstream undefined_in(VYL_TEST_BUNDLE_undefined_symbol, std::ios::binary);
    const std::string undefined((std::istreambuf_iterator<char>(undefined_in)), std::istreambuf_iterator<char>());
    // Each file gets one step further than a plain refusal needs: a good header for another
    // machine, a header of the wrong width, no bytes, no header, and a real library that fails
    // only when its symbols are bound. The length 26 is two bytes, 22 characters of text and two
    // bytes more.
    const Case cases[] = {
        {"vyltest_arm", elf_header(ELFCLASS64, EM_AARCH64), "built for another machine (aarch64)"},
        {"vyltest_bits", elf_header(ELFCLASS32, EM_386), "32-bit"},
        {"vyltest_empty", "", "the file is empty"},
        {"vyltest_random", std::string("\x13\x37 not a library at all \xff\xfe", 26), "no ELF header"},
        {"vyltest_undefined", undefined, "undefined symbol: vyltest_nobody_defines_this"},
    };
    for (const Case &c : cases) {
        const std::string file = write(std::string(c.name) + ".vyo", c.content);
        PostRecorder posts;
        EXPECT_EQ(load(file, c.name), -1) << c.name;
        // A failure posts two errors, the general one with the file's name and the reason found;
        // each must appear exactly once.
        EXPECT_EQ(errors_saying(std::string(c.name) + ": unable to load object bundle executable"), 1) << c.name;
        EXPECT_EQ(errors_saying(c.reason), 1) << c.name;
    }
}

TEST_F(Externals, AFileWithoutEntryIsReportedOncePerMainThreadPass)
{
    const std::string file = plain("vyltest_noentry", VYL_TEST_BUNDLE_no_entry);
    const std::string message = "vyltest_noentry: unable to load extern, object has no function named 'ext_main' or 'main'";
    SearchedFolder searched(folder);
    PostRecorder posts;
    // Ten boxes in one pass of the main thread try the same broken file, yet one message is
    // expected because the failure is remembered.
    for (int box = 0; box < 10; ++box)
        EXPECT_EQ(create("vyltest_noentry"), nullptr);
    EXPECT_EQ(errors_saying(message), 1);
    sched_dequeue(); // the next pass of the main thread forgets the failure
    // One recorder covers both passes, so the count goes from 1 to 2 when the file is reported
    // anew.
    EXPECT_EQ(load(file, "vyltest_noentry"), -1);
    EXPECT_EQ(errors_saying(message), 2);
}

TEST_F(Externals, FoldersThatAreNotBundlesOrOfAnotherKind)
{
    fs::create_directories(folder + "/vyltest_hollow.vyo/Linux");
    fs::create_directories(folder + "/vyltest_app.app/Contents");
    PostRecorder posts;
    EXPECT_EQ(load(folder + "/vyltest_hollow.vyo", "vyltest_hollow"), -1);
    EXPECT_EQ(errors_saying("vyltest_hollow: unable to create object bundle"), 1);
    EXPECT_EQ(load(folder + "/vyltest_app.app", "vyltest_app"), -1);
    // The single row is the one from the hollow folder above, so the .app folder added none.
    EXPECT_EQ(rows().size(), 1u) << "another kind of bundle is refused without a message";
    EXPECT_EQ(load(write("vyltest_text.txt", "hello"), "vyltest_text"), -1);
    EXPECT_EQ(errors_saying("vyltest_text.txt: unknown external object type"), 1);
}

TEST_F(Externals, AnExternalOfANewerInterfaceIsRefused)
{
    const std::string file = plain("vyltest_newer", VYL_TEST_BUNDLE_newer_interface);
    PostRecorder posts;
    EXPECT_EQ(load(file, "vyltest_newer"), -1);
    EXPECT_EQ(errors_saying("vyltest_newer: built for plug-in interface 2.0; this application has 1.1"), 1);
    // The interface version is compared before the entry function is called, so a refused external
    // has run none of its own start-up code.
    EXPECT_EQ(rows_saying("ext_main ran"), 0);
}

TEST_F(Externals, FactoryExternalsCompareTheirVersionPartByPart)
{
    const char *factory = "<key>wuzfactoryexternal</key><string>yes</string>";
    struct Case {
        const char *version;
        long expected;
        const char *said;
    };
    // The first part that differs decides, against 8.1.11. In 8.2.0 the 2 beats the 1 although 0
    // is less than 11; in 8.0.15 the 0 loses to the 1 although 15 is more than 11. An empty
    // version leaves the key out and is read as 0.0.0.
    const Case cases[] = {
        {"8.1.11", 0, nullptr},
        {"8.2.0", 1, "a newer version of 'counter' (8.2.0)"},
        {"8.0.15", -1, "an older version of 'counter' (8.0.15) than was shipped with Vyl 8.1.11."},
        {"8.0.27", -1, "an older version of 'counter' (8.0.27)"},
        {"", -1, "an older version of 'counter' (0.0.0)"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case has a bundle name of its own because the properties of a file stay cached; a
        // reused name would bring back the version of the case before.
        const std::string name = "vyltest_factory" + std::to_string(n++);
        // The library has no entry function, which does no harm here: the check needs only the
        // property list and does not load the code.
        bundle(name, VYL_TEST_BUNDLE_no_entry, info_plist(c.version, factory));
        short path = 0;
        char file[256];
        ASSERT_EQ(path_frompathname(folder.c_str(), &path, file), 0);
        PostRecorder posts;
        EXPECT_EQ(classfilename_verify_version((name + ".vyo").c_str(), path, "counter", 1), c.expected) << c.version;
        EXPECT_EQ(rows_saying("Please verify your installation and your search paths."), c.said ? 1 : 0) << c.version;
        if (c.said) {
            EXPECT_EQ(rows_saying(c.said), 1) << c.version;
        }
    }
}

TEST_F(Externals, PropertiesAreReadOnceAndAbsentOnesStayAbsent)
{
    bundle("vyltest_props", VYL_TEST_BUNDLE_no_entry,
           info_plist("1.0.0", "<key>wuzexcludefromcollectives</key><string>yes</string>"));
    // This list has no properties dictionary at all, and the answer must be null, not an empty
    // symbol.
    bundle("vyltest_bare", VYL_TEST_BUNDLE_no_entry, info_plist("1.0.0", ""));
    short path = 0;
    char name[256];
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, name), 0);
    t_symbol *key = gensym("wuzexcludefromcollectives");
    EXPECT_EQ(classfilename_getproperty_forfile(gensym("vyltest_props.vyo"), path, key), gensym("yes"));
    EXPECT_EQ(classfilename_getproperty_forfile(gensym("vyltest_bare.vyo"), path, key), nullptr);
    // Version 1.0.0 is older than the application's, but without the factory key it is not
    // compared, so the answer is 0.
    EXPECT_EQ(classfilename_verify_version("vyltest_props.vyo", path, "props", 1), 0) << "not a factory external";
    // Deleting the bundle after the first read proves that the second answer does not come from
    // the disk.
    fs::remove_all(folder + "/vyltest_props.vyo");
    EXPECT_EQ(classfilename_getproperty_forfile(gensym("vyltest_props.vyo"), path, key), gensym("yes"))
        << "the properties stay cached for the run";
}

TEST_F(Externals, OldEntryPoints)
{
    PostRecorder posts;
    Install();
    // Install must leave no row, so the four rows counted at the end come from the calls below.
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(force_install(), 0);
    EXPECT_EQ(qtimage_open(nullptr, 0, nullptr, nullptr), -1);
    EXPECT_EQ(qti_extra_flags_set(nullptr, 0), 0);
    EXPECT_EQ(qti_extra_new(), nullptr);
    EXPECT_EQ(rows_saying("force_install: no longer supported"), 1);
    EXPECT_EQ(rows_saying("qtimage_open: unsupported in this version"), 1);
    EXPECT_EQ(rows_saying("qti_extra_flags_set: unsupported in this version"), 1);
    // Three of the four rows are matched by their text above; the count covers the remaining one
    // and rules out further messages.
    EXPECT_EQ(rows().size(), 4u);
}

} // namespace
