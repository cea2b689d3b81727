// The package registry: package folders named by their information files,
// the platform checks, domains and the choice between copies, enabling and
// disabling with the search path and the folder lists, extensions of
// disabled packages, "Package:/" path names, the files of one suffix, the
// "packages" class, the translation overlay, safe mode, and the watcher's
// one rebuild for a burst of changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "log_capture.h"
#include "packages_fixtures.h"
#include "watch_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/extras.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/path_names.h"

namespace fs = std::filesystem;

namespace {

using packagestest::BoundCounter;

// Matches a whole line including its newline, where the log's holds() is also used with fragments.
bool has_line(const LogCapture &log, const std::string &line)
{
    const std::vector<std::string> lines = log.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A missing dictionary, a missing key and a value that is not a string all give "(none)", so a
// failed lookup shows up in the comparison instead of crashing. The text is copied, so it stays
// valid after the dictionary is freed.
std::string text(t_dictionary *d, const char *key)
{
    const char *value = nullptr;
    return d && dictionary_getstring(d, gensym(key), &value) == 0 ? value : "(none)";
}

TEST_F(PackagesTest, FoldersArePackagesNamedByTheirInformationFiles)
{
    package(factory("Foo"), R"({"name": "foo", "version": "1.2.0", "website": "kept"})");
    package(factory("Qux"), R"({"name": "foo2"})");
    // With no information file, the folder's own name becomes the package name. The loose file
    // beside it must not become a package.
    home.folder("app/resources/packages/Bar");
    home.file("app/resources/packages/loose.txt", "not a package");
    LogCapture log;
    packages_path_build();

    // Registry keys are case-sensitive and come from the information file, so the folder's
    // spelling finds nothing.
    EXPECT_EQ(info("Foo"), nullptr);
    ASSERT_NE(info("foo"), nullptr);
    EXPECT_FALSE(log.holds("(foo) is different")) << "names are compared without regard to case";
    EXPECT_TRUE(has_line(log, "packages: package name (foo2) is different from folder name (Qux)\n"));
    EXPECT_NE(info("foo2"), nullptr);
    EXPECT_EQ(text(info("Bar"), "name"), "Bar");
    EXPECT_EQ(info("loose.txt"), nullptr);

    const t_pathid foo = id(factory("Foo"));
    EXPECT_EQ(value("foo", "vol"), foo);
    EXPECT_EQ(text(info("foo"), "path"), PATH_BOOT_VOLUME_NAME ":" + factory("Foo"));
    EXPECT_EQ(text(info("foo"), "website"), "kept");
    EXPECT_EQ(text(info("foo"), "type"), "package");
    // Base entries belong to packages overlaid by a translation; a plain package has none.
    EXPECT_FALSE(dictionary_hasentry(info("foo"), gensym("basepath")));
    for (const char *name : {"foo", "Bar"}) {
        EXPECT_EQ(value(name, "domain"), PACKAGE_DOMAIN_FACTORY) << name;
        // "domain" names the copy in use, while "domains" collects a bit for each place that has
        // one. They agree here because only the factory root holds these packages.
        EXPECT_EQ(value(name, "domains"), PACKAGE_DOMAIN_FACTORY) << name;
        EXPECT_EQ(value(name, "wuzinstall"), 1) << name;
        EXPECT_EQ(value(name, "removable"), 0) << name;
        EXPECT_EQ(value(name, "enable"), 1) << name;
    }
    for (const char *builtin : {"Vyl", "Qex", "Vorlem", "Vyl for Sorn", "Zyv"}) {
        EXPECT_EQ(value(builtin, "domain"), PACKAGE_DOMAIN_BUILTIN) << builtin;
        EXPECT_EQ(value(builtin, "vol"), -99) << builtin << " has no folder";
    }

    EXPECT_EQ(packages_getpackagepath("foo"), foo);
    // The plain lookup wants the exact spelling; the next two calls fold case and lead back to the
    // registered name.
    EXPECT_EQ(packages_getpackagepath("FOO"), 0);
    EXPECT_EQ(packages_getpackagepath_caseinsensitive("FOO"), foo);
    EXPECT_EQ(packages_verifypackagename(gensym("FOO")), gensym("foo"));
    // An unknown name comes back unchanged from this call, whereas packages_verifypackagename()
    // rejects it and logs a line.
    EXPECT_EQ(packages_checkduplicatepackagename(gensym("nope")), gensym("nope"));
    EXPECT_EQ(packages_verifypackagename(gensym("nope")), gensym(""));
    EXPECT_TRUE(has_line(log, "packages: unknown package root found: 'nope'\n"));

    // With 1 as its argument the clone maps each package name to its version instead of to its
    // full record. The caller owns it and frees it.
    t_dictionary *versions = packages_cloneinfo(1);
    t_symbol *version = nullptr;
    EXPECT_EQ(dictionary_getsym(versions, gensym("foo"), &version), 0);
    // Symbols are unique for their text, so comparing the pointers compares the strings.
    EXPECT_EQ(version, gensym("1.2.0"));
    EXPECT_FALSE(dictionary_hasentry(versions, gensym("Zyv"))) << "factory names without a version are left out";
    object_free(versions);
}

TEST_F(PackagesTest, PlatformRequirementsAcceptOrRefuseAPackage)
{
    // An "os" entry has to be a dictionary with a "linux" key; the bare string "linux" is refused.
    // A "platform" list, once given, must contain the running architecture, so an empty list
    // refuses as well. A "min_version" refuses only when it reads as a version above the system's:
    // "9999.0" does, while "none" and "not a version" are no hindrance.
    struct Case {
        const char *info;
        const char *warning; // null: the package loads
    } cases[] = {
        {R"({"os": {"macintosh": {}}})", "Could not load package 'p', unsupported platform 'linux'."},
        {R"({"os": "linux"})", "Could not load package 'p', unsupported platform 'linux'."},
        {R"({"os": {"linux": {"platform": []}}})", "Could not load package 'p', 64-bit architecture unsupported."},
        {R"({"os": {"linux": {"platform": ["arm64"]}}})",
         "Could not load package 'p', 64-bit architecture unsupported."},
        {R"({"os": {"linux": {"min_version": "9999.0"}}})", "Could not load package 'p', OS version unsupported."},
        {R"({"os": {"linux": {"platform": ["arm64", "x64"]}}})", nullptr},
        {R"({"os": {"linux": {"min_version": "none"}}})", nullptr},
        {R"({"os": {"linux": {"min_version": "0.9"}}})", nullptr},
        {R"({"os": {"linux": {"min_version": "not a version"}}})", nullptr},
        {R"({"os": {"linux": {}}})", nullptr},
    };
    for (const Case &c : cases) {
        package(factory("p"), c.info);
        // Several cases share a warning text, so the console is emptied to keep an earlier case's
        // line from satisfying this one. Each build also replaces the previous result for "p",
        // which takes its name from its folder.
        vyl::console::clear();
        packages_path_build();
        EXPECT_EQ(info("p") != nullptr, c.warning == nullptr) << c.info;
        if (c.warning) {
            EXPECT_TRUE(console_has(c.warning)) << c.info;
        }
        EXPECT_NE(info("Vyl"), nullptr) << "a refused package leaves the others";
    }
}

TEST_F(PackagesTest, TheUsersCopyReplacesTheFactorysUnlessTheFactorysIsNewer)
{
    package(factory("dup"), R"({"name": "dup", "version": "1.0.0"})");
    package(user("dup"), R"({"name": "dup", "version": "2.0.0"})");
    package(factory("old"), R"({"name": "old", "version": "3.0.0"})");
    package(user("old"), R"({"name": "old", "version": "2.0.0"})");
    packages_path_build();
    EXPECT_EQ(value("dup", "domain"), PACKAGE_DOMAIN_USER);
    EXPECT_EQ(value("dup", "removable"), 1);
    EXPECT_EQ(value("dup", "vol"), id(user("dup")));
    // Both bits are set even though one copy is in use, so the registry still knows of the other.
    EXPECT_EQ(value("dup", "domains"), PACKAGE_DOMAIN_USER | PACKAGE_DOMAIN_FACTORY);
    EXPECT_EQ(value("old", "domain"), PACKAGE_DOMAIN_FACTORY) << "the factory's copy is newer";
    EXPECT_EQ(value("old", "domains"), PACKAGE_DOMAIN_USER | PACKAGE_DOMAIN_FACTORY);
    t_dictionary *newer = nullptr;
    // The copy in use is the factory's own 3.0.0, and an equal version is not newer, hence 0.
    // Measured against 2.5.0 the same copy is newer, which gives 1 and hands its information to
    // the caller, who must free it.
    EXPECT_EQ(packages_is_domain_newer_than_info(gensym("old"), PACKAGE_DOMAIN_FACTORY, info("old"), &newer), 0);
    t_dictionary *mine = dictionary_sprintf("@version 2.5.0");
    ASSERT_EQ(packages_is_domain_newer_than_info(gensym("old"), PACKAGE_DOMAIN_FACTORY, mine, &newer), 1);
    EXPECT_EQ(text(newer, "version"), "3.0.0");
    object_free(newer);
    object_free(mine);
}

TEST_F(PackagesTest, DisablingTakesThePackagesFoldersOutAndEnablingLoadsItsInitFolder)
{
    home.folder("app/resources/packages/Foo/patchers/lib");
    home.folder("app/resources/packages/Foo/help");
    home.folder("app/resources/packages/Foo/snippets");
    package(factory("Foo"), R"({"name": "foo"})");
    // Loading this file sends "hello" to the bound counter, which makes the loading of the init
    // folder countable.
    home.file("app/resources/packages/Foo/init/hello.txt", "vyl int 1;\npkgtest_receiver hello;\n");
    BoundCounter receiver("pkgtest_receiver");
    packages_path_build();
    const t_pathid patchers = id(factory("Foo/patchers")), help = id(factory("Foo/help")),
                   snippets = id(factory("Foo/snippets"));
    EXPECT_TRUE(in_search_path(patchers));
    // Subfolders get links of their own in the search path, so disabling has to take out each of
    // them, not only the top one.
    EXPECT_TRUE(in_search_path(id(factory("Foo/patchers/lib"))));
    EXPECT_FALSE(in_search_path(snippets)) << "snippets are found through their list only";
    EXPECT_EQ(folders("snippets", 0), std::vector<t_pathid>{snippets});
    // The build leaves snippets out of the search path, so the folder is added by hand. The loop
    // below then shows that disabling removes it wherever it came from.
    path_build(path_listhead(PATHLIST_SEARCH), snippets, 1);

    packages_enablepackage_internal(gensym("foo"), 0, 0);
    // The choice is on disk as soon as the call returns, before any new run begins.
    EXPECT_EQ(file_contents(prefs("vylpackages.json")).find(R"("enable" : 0)") != std::string::npos, true)
        << file_contents(prefs("vylpackages.json"));
    for (t_pathid gone : {patchers, help, snippets, id(factory("Foo/patchers/lib"))})
        EXPECT_FALSE(in_search_path(gone)) << gone;
    EXPECT_TRUE(folders("help", 0).empty());
    EXPECT_EQ(packages_getenable(gensym("foo")), 0);

    packages_new_run(); // the next run reads the choice back
    packages_path_build();
    EXPECT_EQ(value("foo", "enable"), 0);
    EXPECT_TRUE(folders("help", 0).empty());
    // Still 0, although the package was enabled during the first build: building the paths alone
    // does not load init folders.
    EXPECT_EQ(receiver.count(), 0);

    // Enabling works within the running session: the init folder is loaded, and the folders return
    // to the search path and the lists without another build.
    packages_enablepackage_internal(gensym("foo"), 1, 0);
    EXPECT_EQ(receiver.count(), 1) << "its init folder was loaded";
    EXPECT_TRUE(in_search_path(patchers));
    EXPECT_EQ(folders("help", 0), std::vector<t_pathid>{help});
    EXPECT_EQ(packages_getenable(gensym("foo")), 1);
}

TEST_F(PackagesTest, AnExtensionOfADisabledExtensiblePackageContributesNothing)
{
    // Two pairs that differ in one point: "base" declares itself extensible and "plain" does not,
    // while "ext" and "other" each extend one of them.
    for (const char *name : {"base", "ext", "plain", "other"})
        home.folder(std::string("app/resources/packages/") + name + "/help");
    package(factory("base"), R"({"name": "base", "extensible": 1})");
    package(factory("ext"), R"({"name": "ext", "extends": "base"})");
    package(factory("plain"), R"({"name": "plain"})");
    package(factory("other"), R"({"name": "other", "extends": "plain"})");
    packages_path_build();
    // The logical name is the package whose state counts. "ext" answers to "base", but "other"
    // stays its own, because "plain" does not accept extensions.
    EXPECT_EQ(packages_getlogicalname(gensym("ext")), gensym("base"));
    EXPECT_EQ(packages_getlogicalname(gensym("other")), gensym("other"));
    packages_enablepackage_internal(gensym("base"), 0, 0);
    // Both run again around the test itself, so they must bear being called twice. The home stays
    // the same, which is how the new run reads back that "base" is disabled.
    TearDown(); // a fresh search path
    SetUp();
    packages_path_build();
    EXPECT_FALSE(in_search_path(id(factory("base/help"))));
    // "ext" was never disabled by name; it drops out only because it follows "base".
    EXPECT_FALSE(in_search_path(id(factory("ext/help"))));
    EXPECT_TRUE(in_search_path(id(factory("other/help")))) << "it extends a package that is not extensible";
    EXPECT_TRUE(in_search_path(id(factory("plain/help"))));
}

TEST_F(PackagesTest, PackageRootNamesResolveWithoutRegardToCase)
{
    package(factory("Foo"), R"({"name": "foo"})");
    home.file("app/resources/packages/Foo/patchers/x.vylpat", "{}");
    packages_path_build();
    char out[MAX_PATH_CHARS];
    for (const char *name : {"Package:/foo/patchers/x.vylpat", "Package:/FOO/patchers/x.vylpat"}) {
        ASSERT_EQ(path_nameconform(name, out, PATH_STYLE_SLASH, PATH_TYPE_BOOT), 0) << name;
        // The result carries the folder's real spelling, "Foo", whichever case the request used.
        // On a case-sensitive file system the path would otherwise not open.
        EXPECT_EQ(std::string(out), factory("Foo/patchers/x.vylpat"));
    }
    // A package name that is not registered is an error, not a path that is passed through.
    EXPECT_NE(path_nameconform("Package:/nope/x", out, PATH_STYLE_SLASH, PATH_TYPE_BOOT), 0);
}

TEST_F(PackagesTest, TheFoldersOfANameComeOnceEachInPackageOrder)
{
    home.folder("app/resources/help");
    // Made in reverse, so that the expected order a, b cannot come from the order of creation.
    for (const char *name : {"b", "a"})
        home.folder(std::string("app/resources/packages/") + name + "/help");
    // Without a help folder, "c" appears in the list for "." but adds nothing to the one for
    // "help".
    home.folder("app/resources/packages/c");
    packages_path_build();
    const t_pathid a = id(factory("a")), b = id(factory("b")), c = id(factory("c"));
    // The last argument chooses what comes ahead of the packages: 0 adds nothing, 1 adds the
    // application's own folder of that name, and a folder id adds that folder.
    EXPECT_EQ(folders(".", 1), (std::vector<t_pathid>{path_getsupportpath(), a, b, c}));
    EXPECT_EQ(folders("help", 0), (std::vector<t_pathid>{id(factory("a/help")), id(factory("b/help"))}));
    EXPECT_EQ(folders("help", 1).front(), id(home.path() + "/app/resources/help"));
    EXPECT_EQ(folders("help", a), (std::vector<t_pathid>{a, id(factory("a/help")), id(factory("b/help"))}));
    // "c" is moved to the front, not repeated: its later turn in package order is skipped because
    // it is already listed.
    EXPECT_EQ(folders(".", c), (std::vector<t_pathid>{c, a, b})) << "each folder once";

    // The same lookup through the message interface, where the second argument plays the part of
    // extra and the folders come back as path names.
    void *packages = object_new_typed(_sym_(nobox), gensym("packages"), 0, nullptr);
    ASSERT_NE(packages, nullptr);
    t_atom args[2], result;
    atom_setsym(args, gensym("help"));
    atom_setlong(args + 1, 0);
    atom_setlong(&result, 0);
    ASSERT_EQ(object_method_typed(packages, gensym("getsubpaths"), 2, args, &result), 0);
    ASSERT_TRUE(atomisatomarray(&result));
    auto *names = static_cast<t_atomarray *>(atom_getobj(&result));
    ASSERT_EQ(atomarray_getsize(names), 2);
    t_atom first;
    atomarray_getindex(names, 0, &first);
    // The names carry the boot volume prefix, unlike the plain paths that factory() builds.
    EXPECT_EQ(atom_getsym(&first), gensym((PATH_BOOT_VOLUME_NAME ":" + factory("a/help")).c_str()));
    // The array was handed over with the result, so it is freed here.
    object_free(names);
    // The atom still points to the freed array, so it is reset. Otherwise the check below would
    // look at a dead object instead of at what the call left.
    atom_setlong(&result, 0);
    atom_setsym(args, gensym("nothing-of-this-name"));
    // The second argument may be left out. Finding no folders is not an error: the call succeeds
    // and sets no object.
    EXPECT_EQ(object_method_typed(packages, gensym("getsubpaths"), 1, args, &result), 0);
    EXPECT_FALSE(atomisatomarray(&result)) << "no result object for no folders";
    // The name is required and must be a symbol; a number in its place and an empty argument list
    // both fail.
    atom_setlong(args, 3);
    EXPECT_NE(object_method_typed(packages, gensym("getsubpaths"), 1, args, &result), 0);
    EXPECT_NE(object_method_typed(packages, gensym("getsubpaths"), 0, args, &result), 0);
    object_free(packages);
}

TEST_F(PackagesTest, TheFirstFileOfABaseNameWinsAndTheRestAreWarnedOf)
{
    home.file("app/resources/packages/a/styles/x.vylstyle", "1");
    home.file("app/resources/packages/a/styles/zed.vylstyle", "2");
    home.file("app/resources/packages/a/styles/readme.txt", "");
    // This name contains the suffix but does not end with it, so it must not be taken for a second
    // "x".
    home.file("app/resources/packages/a/styles/x.vylstyle.bak", "");
    home.file("app/resources/packages/b/styles/x.vylstyle", "3");
    home.file("app/resources/packages/b/styles/Apple.vylstyle", "4");
    packages_path_build();
    t_linklist *list = nullptr;
    t_dictionary *found = nullptr;
    // The call fills both outputs, and the caller frees both.
    ASSERT_EQ(packages_getsubpathcontents("styles", ".vylstyle", 0, &list, &found), 0);
    // Two matches the number of styles folders, not the three base names that the dictionary
    // holds.
    EXPECT_EQ(linklist_getsize(list), 2);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(found, &count, &keys);
    std::vector<std::string> order;
    for (long i = 0; i < count; ++i)
        order.emplace_back(keys[i]->s_name);
    dictionary_freekeys(found, count, keys);
    // "Apple" comes from the second package yet stands first, so the order is by name across
    // packages and not by where a file was found. A plain byte comparison could not show the
    // folding of case with these names alone.
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "x", "zed"})) << "by first letter, without regard to case";
    t_object *record = nullptr;
    ASSERT_EQ(dictionary_getobject(found, gensym("x"), &record), 0);
    auto *x = reinterpret_cast<t_packages_file *>(record);
    EXPECT_EQ(x->filename, gensym("x.vylstyle"));
    // Package "a" is searched before "b", so its "x" is the one kept.
    EXPECT_EQ(x->path, id(factory("a/styles")));
    EXPECT_TRUE(console_has("multiple styles files named 'x', only the first one will be used"));
    object_free(found);
    object_free(list);
}

TEST_F(PackagesTest, ATranslationsPackagesTakeThePlaceOfTheirOwn)
{
    home.folder("app/resources/packages/Foo/help");
    package(factory("Foo"), R"({"name": "foo", "displayname": "Foo"})");
    const std::string translation = home.folder("app/resources/translations/fr");
    package(translation + "/packages/foo", R"({"name": "foo", "displayname": "Fou"})");
    home.folder("app/resources/translations/fr/packages/only");
    // The translation is set before the build, which reads it when it lays the translated packages
    // over the others.
    packages_settranslation(gensym("fr"), id(translation));
    packages_path_build();
    EXPECT_EQ(text(info("foo"), "displayname"), "Fou");
    // "vol" moves to the translated folder, and "basevol" keeps the original, so files that were
    // not translated can still be found.
    EXPECT_EQ(value("foo", "vol"), id(translation + "/packages/foo"));
    EXPECT_EQ(value("foo", "basevol"), id(factory("Foo")));
    // The translated copy has no help folder, so the lookup falls back to the one of the original
    // package.
    EXPECT_EQ(folders("help", 0), std::vector<t_pathid>{id(factory("Foo/help"))}) << "the translation has none";
    // This package exists in the translation alone. A value of 0 means it is registered with no
    // domain; a missing entry would have given -99.
    EXPECT_EQ(value("only", "domain"), 0);
}

TEST_F(PackagesTest, SafeModeScansAndListsNothing)
{
    package(factory("Foo"), R"({"name": "foo"})");
    g_vyl_safemode = 1;
    packages_path_build();
    // Results are gathered while the flag is on and checked after it is off, so a failing check
    // cannot leave safe mode set for later tests. Even the built-in names are not registered.
    const bool registered = info("Vyl") != nullptr;
    const std::vector<t_pathid> listed = folders(".", 1);
    g_vyl_safemode = 0;
    EXPECT_FALSE(registered);
    EXPECT_TRUE(listed.empty());
}

TEST_F(PackagesTest, ASuspendedStartUpWaitsForItsResume)
{
    package(factory("Foo"), R"({"name": "foo"})");
    // Holding back works only before the start-up has run; the same call at the end of the test is
    // refused.
    ASSERT_EQ(packages_suspend_startup(), 0);
    packages_path_build();
    packages_startup();
    EXPECT_EQ(info("foo"), nullptr);
    EXPECT_TRUE(folders(".", 1).empty());
    // Resuming carries out the build and the start-up that were skipped above, with no further
    // call from the test.
    packages_resume_startup();
    EXPECT_NE(info("foo"), nullptr);
    EXPECT_EQ(packages_suspend_startup(), -1) << "the start-up ran";
}

TEST_F(PackagesTest, ABurstOfChangesInARootGivesOneRebuild)
{
    BoundCounter manager("##tessaline_pman##");
    packages_path_build();
    extras_update();
    // An empty list at the start means that the ten entries at the end come from the watcher's
    // rebuild.
    EXPECT_EQ(linklist_getsize(extras_packagefolders()), 0);
    for (int i = 0; i < 10; ++i)
        home.folder("app/resources/packages/new" + std::to_string(i) + "/extras");
    // Waits for the first message for ten seconds at most, then keeps pumping under a condition
    // that never holds. A second rebuild would have that extra time to arrive and raise the total
    // to 2.
    watchtest::pump([&] { return manager.count() > 0; }, std::chrono::seconds(10));
    watchtest::pump([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(manager.count(), 1);
    // "new9" was the last folder made, so finding it shows that the single rebuild took in the
    // whole burst and not just its beginning.
    EXPECT_NE(info("new9"), nullptr);
    EXPECT_EQ(linklist_getsize(extras_packagefolders()), 10) << "the Extras list follows";
}

} // namespace
