// Recent items: files and projects in lists of their own, and opening by
// type picks the action from the file's kind (lessons by name too).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/pathobject.h"
#include "vyl/memory.h"

namespace {

// What the replaced hooks were asked to do, as an action and a file name. Global because the hooks
// are plain function pointers that cannot capture the fixture.
std::vector<std::string> g_opened;

class Recent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before any hook is replaced, so that TearDown can put the whole table back.
        saved = g_files_hooks;
        g_opened.clear();
        g_files_hooks.project_unpack = [](const char *n, short) { g_opened.push_back(std::string("unpack ") + n); };
        g_files_hooks.collective_open = [](const char *n, short, uint32_t) {
            g_opened.push_back(std::string("collective ") + n);
        };
        g_files_hooks.project_load = [](const char *n, short) { g_opened.push_back(std::string("project ") + n); };
        g_files_hooks.lesson_open = [](const char *n, short) { g_opened.push_back(std::string("lesson ") + n); };
        g_files_hooks.file_open = [](const char *n, short) { g_opened.push_back(std::string("load ") + n); };
    }
    void TearDown() override { g_files_hooks = saved; }

    TempHome home;
    t_files_hooks saved;
};

TEST_F(Recent, FilesAndProjectsAreKeptApart)
{
    // Starts from empty lists, so the counts below do not depend on entries left from elsewhere.
    recent_forget();
    const std::string folder = home.folder("work");
    home.file("work/a.vylpat");
    home.file("work/p.vylproj");
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, rest), 0);
    EXPECT_EQ(recent_add("a.vylpat", short(path), vyl_fourcc("JSON")), 0);
    EXPECT_EQ(recent_add("p.vylproj", short(path), vyl_fourcc("mPrj")), 0);
    // Adding a file that does not exist also reports success, yet it is not listed: the files list
    // below still holds one entry.
    EXPECT_EQ(recent_add("missing.vylpat", short(path), vyl_fourcc("JSON")), 0);
    for (auto getlist : {recent_getlist, recent_project_getlist}) {
        // A wrong value on purpose, so the getter has to set the count itself.
        long count = 5;
        t_atom *atoms = nullptr;
        getlist(&count, &atoms);
        ASSERT_EQ(count, 1);
        // The atoms are allocated for the caller, who frees them.
        sysmem_freeptr(atoms);
    }
    // No entry has command 99, so the last of the files list comes back. That is a.vylpat although
    // the project was added after it, because projects are in their own list.
    auto *entry = static_cast<t_recent_entry *>(recent_fromcmd(99));
    ASSERT_NE(entry, nullptr) << "the last entry when no command matches";
    EXPECT_STREQ(entry->re_name->s_name, "a.vylpat");
    EXPECT_EQ(recent_initializing(), 0);
    recent_forget();
    EXPECT_EQ(recent_fromcmd(3), nullptr);
}

TEST_F(Recent, OpeningByType)
{
    const std::pair<t_fourcc, const char *> cases[] = {
        {vyl_fourcc("JSON"), "load a.vylpat"},       {vyl_fourcc("mZip"), "unpack a.vylpat"},
        {vyl_fourcc("vy@c"), "collective a.vylpat"}, {vyl_fourcc("vylc"), "collective a.vylpat"},
        {vyl_fourcc("mPrj"), "project a.vylpat"},    {vyl_fourcc("mLsn"), "lesson a.vylpat"},
    };
    // The name stays the same throughout, so only the type can decide the action.
    for (const auto &[type, action] : cases) {
        g_opened.clear();
        recent_openfile("a.vylpat", 0, type);
        EXPECT_EQ(g_opened, std::vector<std::string>{action}) << action;
    }
    g_opened.clear();
    // The name wins over "JSON" but not over the archive type, and type 0 opens nothing, so three
    // calls leave two entries.
    recent_openfile("x.vyllesson", 0, vyl_fourcc("JSON"));
    recent_openfile("x.vyllesson", 0, vyl_fourcc("mZip"));
    recent_openfile("x.vyllesson", 0, 0);
    EXPECT_EQ(g_opened, (std::vector<std::string>{"lesson x.vyllesson", "unpack x.vyllesson"}))
        << "a lesson by name for any type but the archive and collective ones; type 0 does nothing";
}

} // namespace
