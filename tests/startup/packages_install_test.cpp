// Installing package archives into the user root and removing packages:
// the package name and stamp, archives that are refused without writing
// anything, the replaced copy (deleted when untouched, archived when the
// user changed it), the queue for the next start when the package holds an
// external (removals before installs), and an archive kept when its queued
// install fails.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "packages_fixtures.h"
#include "zip_fixtures.h"
#include "vyl/systime.h"

namespace fs = std::filesystem;

namespace {

// Archives are written to a folder outside both package roots, so that listing the user root shows
// only what an install put there.
class PackagesInstall : public PackagesTest {
protected:
    /* An archive in the home's "in" folder; answers its file name. */
    std::string archive(const std::string &name, const std::vector<ziptest::Entry> &entries)
    {
        ziptest::write(home.folder("in") + "/" + name, entries);
        return name;
    }
    // The tests rely on three answers: 0 when the package was installed at once, 1 when it was
    // queued for the next start, and -1 when it was refused. A replace of 0 refuses to overwrite
    // an installed copy.
    long install(const std::string &name, long replace = 1)
    {
        return packages_unpack(name.c_str(), id(home.path() + "/in"), replace, 1);
    }
    // The top folder is "Pkg" while the package is named "foo", so a test can tell which of the
    // two named the installed folder. With external set, one more file below "externals" makes the
    // package need a restart to change.
    static std::vector<ziptest::Entry> foo(const std::string &text, bool external = false)
    {
        std::vector<ziptest::Entry> entries = {
            {"Pkg/", ""}, {"Pkg/package-info.json", R"({"name": "foo"})"}, {"Pkg/a.txt", text}};
        if (external)
            entries.push_back({"Pkg/externals/x.vyo/contents", "binary"});
        return entries;
    }
    // The error code keeps a missing folder from throwing; it simply gives an empty list.
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::vector<std::string> entries_of(const std::string &folder) const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(folder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The clock's date is turned into seconds and then shifted to UTC, the form the install stamp
    // is compared in. Two hours behind UTC, for example, adds 7200.
    static uint64_t now_in_seconds()
    {
        t_datetime now = {};
        systime_datetime(&now);
        return systime_datetoseconds(&now) + static_cast<uint64_t>(systime_seconds_behind_utc());
    }
};

TEST_F(PackagesInstall, AnArchiveLandsInTheUserRootUnderItsPackageNameStamped)
{
    packages_path_build();
    LogCapture log;
    ASSERT_EQ(install(archive("foo.vylpack", foo("one"))), 0);
    EXPECT_EQ(file_contents(user("foo/a.txt")), "one");
    // Comparing the whole listing also shows that no "Pkg" folder or working folder stays behind
    // in the user root.
    EXPECT_EQ(entries_of(user("")), std::vector<std::string>{"foo"}) << "the top folder took the package's name";
    EXPECT_EQ(value("foo", "domain"), PACKAGE_DOMAIN_USER);
    EXPECT_EQ(value("foo", "removable"), 1);
    EXPECT_EQ(value("foo", "vol"), id(user("foo")));
    EXPECT_EQ(value("foo", "wuzinstall"), 1);
    const long stamped = value("foo", "installdate");
    // Both sides are made signed before the subtraction: a stamp two seconds older than the clock
    // must give -2, not a huge unsigned number. Five seconds leave room for the unpacking itself.
    EXPECT_LE(std::llabs(static_cast<long long>(stamped) - static_cast<long long>(now_in_seconds())), 5);
    // The archive's own information has no such key, so finding it in the file shows that the
    // stamp was written to disk and not only to the registry.
    EXPECT_NE(file_contents(user("foo/package-info.json")).find("\"installdate\""), std::string::npos);

    ASSERT_EQ(install(archive("bar.vylpack", {{"package-info.json", R"({"name": "bar"})"}, {"x.txt", "x"}})), 0);
    EXPECT_EQ(file_contents(user("bar/x.txt")), "x") << "an archive without a top folder gets one";
    ASSERT_EQ(install(archive("baz.vylpack", {{"Other/package-info.json", R"({"name": "baz"})"}})), 0);
    EXPECT_TRUE(fs::is_directory(user("baz"))) << "the information's folder is the top folder";
    EXPECT_EQ(entries_of(user("")), (std::vector<std::string>{"bar", "baz", "foo"}));
}

TEST_F(PackagesInstall, RefusedArchivesWriteNothing)
{
    // The root is made beforehand, so the empty listings below describe a folder that exists.
    home.folder("Documents/vyl/Packages");
    packages_path_build();
    // The first three cases yield no package name at all, and the next five yield one that cannot
    // serve as a folder name. After JSON unescaping, "a\\evil" holds one backslash and "ev\til"
    // holds a tab. The last two have a good name, so it is the second entry that must cause the
    // refusal, and it must do so before the first one is written.
    struct Case {
        const char *why;
        std::vector<ziptest::Entry> entries;
    } cases[] = {
        {"no package information", {{"Pkg/", ""}, {"Pkg/readme.txt", "x"}}},
        {"no name", {{"Pkg/package-info.json", R"({"version": "1.0"})"}}},
        {"no JSON object", {{"Pkg/package-info.json", "[1, 2]"}}},
        {"a step up", {{"Pkg/package-info.json", R"({"name": "../evil"})"}}},
        {"a hidden name", {{"Pkg/package-info.json", R"({"name": ".evil"})"}}},
        {"a folder name", {{"Pkg/package-info.json", R"({"name": "a/evil"})"}}},
        {"a backslash", {{"Pkg/package-info.json", R"({"name": "a\\evil"})"}}},
        {"a control character", {{"Pkg/package-info.json", "{\"name\": \"ev\\til\"}"}}},
        {"a zip slip", {{"Pkg/package-info.json", R"({"name": "foo"})"}, {"Pkg/../../evil.txt", "e"}}},
        {"a link entry", {{"Pkg/package-info.json", R"({"name": "foo"})"}, {"Pkg/evil", "/etc", true}}},
    };
    LogCapture log;
    for (const Case &c : cases) {
        EXPECT_EQ(install(archive("bad.vylpack", c.entries)), -1) << c.why;
        EXPECT_TRUE(entries_of(user("")).empty()) << c.why;
        // The listing sees only the root itself, so places above it are checked too. Unpacked
        // below Packages/foo, "Pkg/../../evil.txt" would land at Documents/vyl/evil.txt.
        for (const char *place : {"Documents/evil.txt", "Documents/vyl/evil.txt", "evil"})
            EXPECT_FALSE(fs::exists(home.path() + "/" + place)) << c.why << ": " << place;
        // Matters most for the last two cases, whose information does name "foo": a refused
        // archive must not leave a registry entry either.
        EXPECT_EQ(info("foo"), nullptr) << c.why;
    }
    EXPECT_TRUE(log.holds("package installer: package-info.json is missing package name. Can't extract.\n"));
    EXPECT_EQ(install("no-such.vylpack"), -1);
}

TEST_F(PackagesInstall, AnUntouchedCopyIsReplacedAndAChangedOneIsArchivedFirst)
{
    packages_path_build();
    ASSERT_EQ(install(archive("foo.vylpack", foo("one"))), 0);
    ASSERT_EQ(install(archive("foo.vylpack", foo("two"))), 0);
    EXPECT_EQ(file_contents(user("foo/a.txt")), "two");
    EXPECT_FALSE(fs::exists(home.path() + "/Documents/vyl/Packages (removed)")) << "an untouched copy just goes";

    EXPECT_EQ(install(archive("foo.vylpack", foo("refused")), 0), -1) << "nothing is replaced without asking";
    // Replacing a copy can involve disabling it first, as the queued install in the next test
    // does; a refusal has to come before that.
    EXPECT_EQ(value("foo", "enable"), 1) << "and the package stays enabled";

    // The stamp counts from the systime epoch and utimes() from the Unix one, so the offset is
    // taken off. A stamp of offset + 1000 gives a file time of 1060, a minute after the install,
    // which marks the file as changed.
    const time_t later = static_cast<time_t>(value("foo", "installdate") - SYSTIME_EPOCH_OFFSET) + 60;
    const struct timeval times[2] = {{later, 0}, {later, 0}};
    ASSERT_EQ(utimes(user("foo/a.txt").c_str(), times), 0);
    LogCapture log;
    EXPECT_EQ(packages_ismodified(gensym("foo")), 1);
    ASSERT_EQ(install(archive("foo.vylpack", foo("three"))), 0);
    // Only the start of the line is compared, because the times that follow differ from run to
    // run.
    EXPECT_TRUE(log.holds("Modified file a.txt found (mod: "));
    EXPECT_EQ(file_contents(user("foo/a.txt")), "three");
    const std::vector<std::string> kept = entries_of(home.path() + "/Documents/vyl/Packages (removed)");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("foo_", 0), 0u) << kept[0];
    EXPECT_EQ(kept[0].substr(kept[0].size() - 8), ".vylpack");
    // The part after "foo_" varies, so only its form is checked: none of the characters that are
    // awkward in a file name may appear.
    EXPECT_EQ(kept[0].find_first_of(" :/,"), std::string::npos) << kept[0];
    const std::string backup = home.path() + "/Documents/vyl/Packages (removed)/" + kept[0];
    // A zip archive stores its entry names uncompressed, so a plain search of the bytes finds the
    // path without unpacking.
    EXPECT_NE(file_contents(backup).find("foo/a.txt"), std::string::npos) << "the changed copy is in it";

    ASSERT_EQ(utimes(user("foo/a.txt").c_str(), times), 0);
    std::ofstream(user("foo/a.txt")) << "changed again";
    // Writing set the file's time to now, which can fall in the same second as the new install
    // stamp. Moving it ahead again makes the copy count as changed for certain.
    ASSERT_EQ(utimes(user("foo/a.txt").c_str(), times), 0);
    ASSERT_EQ(install(archive("foo.vylpack", foo("four"))), 0);
    EXPECT_EQ(entries_of(home.path() + "/Documents/vyl/Packages (removed)").size(), 2u)
        << "a second backup within the same minute keeps the first";
}

TEST_F(PackagesInstall, APackageHoldingAnExternalChangesAtTheNextStartRemovalsFirst)
{
    packages_path_build();
    // Nothing is installed yet, so there is no loaded external to replace, and even this package
    // goes in at once.
    ASSERT_EQ(install(archive("foo.vylpack", foo("one", true))), 0);
    ASSERT_EQ(packages_needsrestart(id(user("foo"))), 1);
    LogCapture log;
    // This archive holds no external; the installed copy does, and that alone defers the change.
    // The archive's file name differs from the package name, so the queue entry can be recognised
    // below.
    EXPECT_EQ(install(archive("foo2.vylpack", foo("two"))), 1);
    EXPECT_TRUE(log.holds("package installer: scheduling 'foo' for installation on restart\n"));
    EXPECT_TRUE(fs::exists(prefs("packages_install/foo2.vylpack"))) << "the archive is copied into the queue";
    EXPECT_EQ(file_contents(user("foo/a.txt")), "one");
    EXPECT_EQ(value("foo", "enable"), 0) << "the old copy is disabled until then";
    // The removal is asked for after the install, on purpose. Carried out in that order, the next
    // start would install "two" and then delete it again.
    EXPECT_EQ(packages_removepackage(gensym("foo")), 1);
    EXPECT_TRUE(log.holds("package installer: scheduling for deletion on restart\n"));
    // The entry leaves the registry at once, although the folder waits for the next start.
    EXPECT_EQ(info("foo"), nullptr);
    const std::string queue = file_contents(prefs("packages_install/packages_install.json"));
    EXPECT_NE(queue.find("foo2.vylpack"), std::string::npos) << queue;
    EXPECT_NE(queue.find("\"remove\""), std::string::npos) << queue;

    // Dropping the in-memory state stands in for a restart. The queue survives in the settings
    // folder, and packages_startup() works through it after the build.
    packages_new_run(); // the next start
    packages_path_build();
    packages_startup();
    EXPECT_EQ(file_contents(user("foo/a.txt")), "two") << "the removal ran before the install";
    // The disabling that covered the waiting time must not outlast the install.
    EXPECT_EQ(value("foo", "enable"), 1);
    EXPECT_FALSE(fs::exists(prefs("packages_install")));
    EXPECT_EQ(packages_suspend_startup(), -1) << "too late to hold the start-up back";
}

TEST_F(PackagesInstall, OnlyTheUsersPackagesCanBeRemoved)
{
    package(factory("Fac"), R"({"name": "fac"})");
    packages_path_build();
    ASSERT_EQ(install(archive("foo.vylpack", foo("one"))), 0);
    // Bound after the install, so that the total covers the removals alone. The two refused ones
    // send nothing, which leaves one message, for "foo".
    packagestest::BoundCounter manager("##tessaline_pman##");
    EXPECT_EQ(packages_removepackage(gensym("fac")), -1);
    EXPECT_TRUE(fs::exists(factory("Fac")));
    EXPECT_EQ(packages_removepackage(gensym("nothing")), -1);
    EXPECT_EQ(packages_removepackage(gensym("foo")), 0);
    EXPECT_FALSE(fs::exists(user("foo")));
    EXPECT_EQ(info("foo"), nullptr);
    EXPECT_EQ(manager.count(), 1) << "the package manager hears of it";
    // A new build scans the folders again, so the package would come back here if the removal had
    // only dropped its entry.
    packages_path_build();
    EXPECT_EQ(info("foo"), nullptr);
}

TEST_F(PackagesInstall, AnArchiveWhoseQueuedInstallFailsIsKept)
{
    home.folder("Documents/vyl/Packages");
    home.file(".config/Tolvarn/vyl/Settings/packages_install/bad.vylpack", "not an archive");
    // The queue is written by hand before the build, as if an earlier run had left it. Its first
    // archive exists but cannot be unpacked.
    home.file(".config/Tolvarn/vyl/Settings/packages_install/packages_install.json",
              R"({"install": ["bad.vylpack", "../../../../escape.vylpack"]})");
    home.file("escape.vylpack", "stays where it is");
    // This file already holds the name the kept archive would take, so the kept one has to become
    // "bad_2.vylpack" and leave this one untouched.
    home.file("Documents/vyl/bad.vylpack", "an older one");
    LogCapture log;
    packages_path_build();
    packages_startup();
    EXPECT_EQ(file_contents(home.path() + "/Documents/vyl/bad_2.vylpack"), "not an archive");
    EXPECT_EQ(file_contents(home.path() + "/Documents/vyl/bad.vylpack"), "an older one");
    EXPECT_TRUE(log.holds("package installer: could not install 'bad.vylpack'; the archive is kept at '"));
    EXPECT_TRUE(fs::exists(home.path() + "/escape.vylpack"));
    // The queue goes even after a failure, so the same archive is not tried again at each start.
    // That is why it has to be moved out first.
    EXPECT_FALSE(fs::exists(prefs("packages_install")));
}

} // namespace
