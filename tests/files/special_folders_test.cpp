// Where things are: the special folders under the edition flags the
// system runs with, dates for display with "Today " and "Yesterday ", and
// the relative-day rules across month and year ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_home.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string for path 0 and for an id that has no name, so a failed lookup shows up as
// a mismatch.
std::string name_of(t_pathid path)
{
    char name[MAX_PATH_CHARS];
    return path && path_topathname(path, "", name) == 0 ? name : "";
}

/* The local time zone and locale fixed for the dates. */
class FixedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        // Copied before setenv, which may invalidate the pointer getenv gave. The flag is kept
        // apart because an unset TZ and an empty one must be restored differently.
        saved_tz = tz ? tz : "";
        had_tz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library may keep the zone it read earlier, so tzset follows every change to TZ.
        tzset();
    }
    void TearDown() override
    {
        if (had_tz)
            setenv("TZ", saved_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved_tz;
    bool had_tz = false;
};

t_datetime ymd(uint32_t year, uint32_t month, uint32_t day)
{
    return {year, month, day, 0, 0, 0, 0};
}

t_datetime days_ago(int days, uint32_t hour, uint32_t minute)
{
    // Steps back in whole 86400-second days and splits the result as UTC, which matches the zone
    // the fixture sets. There is no daylight saving to make a day longer or shorter. The hour and
    // minute come from the caller.
    time_t now = time(nullptr) - static_cast<time_t>(days) * 86400;
    struct tm t;
    gmtime_r(&now, &t);
    return {static_cast<uint32_t>(t.tm_year + 1900), static_cast<uint32_t>(t.tm_mon + 1),
            static_cast<uint32_t>(t.tm_mday), hour, minute, 0, 0};
}

TEST(SpecialFolders, TheRunningEditionMakesNoProductFolders)
{
    TempHome home;
    // The checks below hold only for this pair of flags, so the test stops here if the program
    // runs with others.
    ASSERT_EQ(g_vyl_target_flags, VYL_EDITION_APPPATHS | VYL_EDITION_SUPPORT);
    EXPECT_EQ(std::string(path_uservylfoldername()), "vyl_files_tests") << "the application's own name";
    EXPECT_EQ(path_appsupport_vylfolder(), 0);
    // Made first, so that the 0 on the next line comes from the edition and not from a missing
    // parent folder.
    home.folder("Documents");
    EXPECT_EQ(path_uservylfolder(), 0);
    EXPECT_FALSE(fs::exists(home.path() + "/Documents/vyl_files_tests"));
    EXPECT_FALSE(fs::exists(home.path() + "/.local/share/" VYL_MAKER_FOLDER "/vyl_files_tests"));
    // Looks the folder up without making it: 0 now, and a real id once the test has made it two
    // lines down.
    EXPECT_EQ(path_appsupport_wuzfolder(), 0) << "the maker folder is not made";
    home.folder(".local/share/" VYL_MAKER_FOLDER);
    EXPECT_EQ(name_of(path_appsupport_wuzfolder()),
              std::string(PATH_BOOT_VOLUME_NAME) + ":" + home.path() + "/.local/share/" VYL_MAKER_FOLDER);
    EXPECT_EQ(name_of(path_userfolder()), std::string(PATH_BOOT_VOLUME_NAME) + ":" + home.path());
    EXPECT_EQ(path_desktopfolder(), 0) << "no Desktop in this home";
    EXPECT_NE(path_userdocfolder(), 0);

    const long saved = g_vyl_target_flags;
    // With the full edition added, the two calls that gave 0 above make their folders and return
    // them.
    g_vyl_target_flags |= VYL_EDITION_FULL;
    EXPECT_EQ(std::string(path_uservylfoldername()), "Vyl 8");
    EXPECT_NE(path_appsupport_vylfolder(), 0);
    EXPECT_TRUE(fs::is_directory(home.path() + "/.local/share/" VYL_MAKER_FOLDER "/Vyl 8"));
    EXPECT_NE(path_uservylfolder(), 0);
    EXPECT_TRUE(fs::is_directory(home.path() + "/Documents/Vyl 8"));
    // The flags are global to the process, so later tests would see the full edition if they were
    // not put back. The checks above are EXPECTs, which do not return early.
    g_vyl_target_flags = saved;
}

TEST(SpecialFolders, KnownLocationsAndProjectFolders)
{
    TempHome home;
    fileformat_init();
    // A folder counts as a project because of a file with this registered type, so the format has
    // to be known before the lookups.
    fileformat_add(gensym(".vylproj"), gensym("mPrj"), 0, gensym("Project"), nullptr);
    home.folder("Documents");
    const std::string plain = home.folder("Documents/plain/inner");
    home.file("Documents/proj/My.vylproj", "{}");
    const std::string proj_inner = home.folder("Documents/proj/code");
    auto id = [](const std::string &posix) {
        // Starts at 0, so a lookup that sets nothing gives no folder. The file-name part is
        // dropped, since only folders are passed.
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        path_frompathname(posix.c_str(), &path, name);
        return path;
    };
    EXPECT_EQ(path_isknownlocation(id(home.path())), 1);
    EXPECT_EQ(path_isknownlocation(path_userdocfolder()), 1);
    EXPECT_EQ(path_isknownlocation(path_tempfolder()), 1);
    EXPECT_EQ(path_isknownlocation(id(plain)), 0);
    EXPECT_EQ(path_inprojectfolder(id(proj_inner)), 1) << "its parent holds a project file";
    EXPECT_EQ(path_inprojectfolder(id(home.path() + "/Documents/proj")), 1);
    EXPECT_EQ(path_inprojectfolder(id(plain)), 0);
    EXPECT_EQ(path_inprojectfolder(path_userdocfolder()), 0) << "a known location never is";
    EXPECT_EQ(path_canaddpath(id(plain)), 1);
    // A folder inside a project cannot be added on its own, while the plain one at the same depth
    // can.
    EXPECT_EQ(path_canaddpath(id(proj_inner)), 0);
}

TEST(SpecialFolders, TheTemporaryFolderStartsEmpty)
{
    TempHome home;
    const std::string temp = home.folder(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl");
    home.file(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl/left-over", "x");
    // Starts a new run as far as the temporary folder is concerned, so that the next request
    // counts as the first and clears the file left above.
    vyl::files::special_folders_new_run();
    t_pathid path = path_tempfolder();
    EXPECT_EQ(name_of(path), std::string(PATH_BOOT_VOLUME_NAME) + ":" + temp);
    EXPECT_FALSE(fs::exists(temp + "/left-over"));
    home.file(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl/kept", "x");
    EXPECT_EQ(path_tempfolder(), path);
    EXPECT_TRUE(fs::exists(temp + "/kept")) << "only the first use of a run empties it";
}

TEST(SpecialFolders, TheTemporaryFolderOfAnotherLiveInstanceIsLeftAlone)
{
    TempHome home;
    const std::string temp = home.folder(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl");
    // The child gives a process id that is certain to be alive while the folder is examined.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // Sleeps until it is killed. _exit keeps the child out of the parent's clean-up if a
        // signal wakes it, so the shared temporary home is not removed from under the test.
        pause();
        _exit(0);
    }
    // The owner's process id is in the file name, and the file itself is empty.
    home.file(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl/.owner-" + std::to_string(other), "");
    home.file(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl/theirs", "x");
    vyl::files::special_folders_new_run();
    path_tempfolder();
    EXPECT_TRUE(fs::exists(temp + "/theirs")) << "a running instance still uses it";
    EXPECT_TRUE(fs::exists(temp + "/.owner-" + std::to_string(getpid()))) << "this instance marks it too";
    kill(other, SIGKILL);
    // A killed child keeps its process id until it is waited for, so it has to be collected before
    // the next run looks for it.
    waitpid(other, nullptr, 0);
    // Needed again because only the first request of a run empties the folder.
    vyl::files::special_folders_new_run();
    path_tempfolder();
    EXPECT_FALSE(fs::exists(temp + "/theirs")) << "once its instance is gone, the folder is emptied";
    EXPECT_FALSE(fs::exists(temp + "/.owner-" + std::to_string(other)));
}

TEST_F(FixedClock, TodayAndYesterday)
{
    char text[128];
    t_datetime today = days_ago(0, 9, 30);
    sysdateformat_formatdatetime(&today, SYSDATEFORMAT_RELATIVE, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "Today 09:30");
    t_datetime yesterday = days_ago(1, 23, 5);
    sysdateformat_formatdatetime(&yesterday, SYSDATEFORMAT_RELATIVE, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "Yesterday 23:05");
    // Neither today nor yesterday, so the relative flag has no effect and the date is written out.
    t_datetime old = {2001, 3, 4, 7, 8, 0, 0};
    sysdateformat_formatdatetime(&old, SYSDATEFORMAT_RELATIVE, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "4 Mar 2001 07:08");
    // A size of 6 leaves room for five characters and the terminator.
    sysdateformat_formatdatetime(&today, 0, nullptr, text, 6);
    EXPECT_EQ(std::string(text).size(), 5u) << "cut to the buffer";
}

TEST(SysDateFormat, RelativeDaysAcrossMonthAndYearEnds)
{
    struct Case {
        t_datetime record, today;
        // -1 means the record is from the day before, 1 the same day and 0 neither. In 2024, 29
        // February is the day before 1 March and the 28th gives 0. In 2023 the 28th gives -1. The
        // last case has the same month and day a year apart, so comparing those two alone would
        // fail.
        long expected;
    } cases[] = {
        {ymd(2024, 2, 29), ymd(2024, 3, 1), -1}, {ymd(2024, 2, 28), ymd(2024, 3, 1), 0},
        {ymd(2023, 2, 28), ymd(2023, 3, 1), -1}, {ymd(2025, 12, 31), ymd(2026, 1, 1), -1},
        {ymd(2025, 12, 30), ymd(2026, 1, 1), 0}, {ymd(2026, 4, 30), ymd(2026, 5, 1), -1},
        {ymd(2026, 5, 30), ymd(2026, 6, 1), 0},  {ymd(2026, 5, 31), ymd(2026, 6, 1), -1},
        {ymd(2026, 6, 9), ymd(2026, 6, 10), -1}, {ymd(2026, 6, 10), ymd(2026, 6, 10), 1},
        {ymd(2025, 6, 10), ymd(2026, 6, 10), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vyl::files::relative_day(c.record, c.today), c.expected)
            << c.record.year << "-" << c.record.month << "-" << c.record.day;
}

TEST_F(FixedClock, ReadingAndAdjustingRecords)
{
    t_datetime d{};
    sysdateformat_strftimetodatetime("2026-12-27 08:09:10", &d);
    EXPECT_EQ(d.year, 2026u);
    EXPECT_EQ(d.month, 12u);
    EXPECT_EQ(d.second, 10u);
    // POSIX zone offsets count westward, so "UTC-2" is two hours ahead of UTC and 08:09 becomes
    // 10:09. TearDown puts the old zone back.
    setenv("TZ", "UTC-2", 1);
    tzset();
    sysdateformat_adjustfortimezone(&d);
    EXPECT_EQ(d.hour, 10u);
    EXPECT_EQ(d.millisecond, 0u);
    // Weekdays are numbered from 1, so 0 would not be a valid day.
    EXPECT_GE(sysdateformat_getfirstweekday(), 1);
}

} // namespace
