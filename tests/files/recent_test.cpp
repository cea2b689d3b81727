// Recent items: the lists stay empty whatever is opened, and opening by
// type picks the action from the file's kind (lessons by name too).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/fileformat.h"

namespace {

std::vector<std::string> g_opened;

class Recent : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(Recent, ListsStayEmpty)
{
    EXPECT_EQ(recent_add("a.vylpat", 0, vyl_fourcc("JSON")), 0);
    long count = 5;
    t_atom *atoms = reinterpret_cast<t_atom *>(&count);
    recent_getlist(&count, &atoms);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(atoms, nullptr);
    EXPECT_EQ(recent_fromcmd(3), nullptr);
    EXPECT_EQ(recent_initializing(), 0);
    // The projects' list is the same list.
    count = 5;
    recent_project_getlist(&count, &atoms);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(atoms, nullptr);
    EXPECT_EQ(recent_project_fromcmd(3), nullptr);
}

TEST_F(Recent, OpeningByType)
{
    const std::pair<t_fourcc, const char *> cases[] = {
        {vyl_fourcc("JSON"), "load a.vylpat"},       {vyl_fourcc("mZip"), "unpack a.vylpat"},
        {vyl_fourcc("vy@c"), "collective a.vylpat"}, {vyl_fourcc("vylc"), "collective a.vylpat"},
        {vyl_fourcc("mPrj"), "project a.vylpat"},    {vyl_fourcc("mLsn"), "lesson a.vylpat"},
    };
    for (const auto &[type, action] : cases) {
        g_opened.clear();
        recent_openfile("a.vylpat", 0, type);
        EXPECT_EQ(g_opened, std::vector<std::string>{action}) << action;
    }
    g_opened.clear();
    recent_openfile("x.vyllesson", 0, vyl_fourcc("JSON"));
    recent_openfile("x.vyllesson", 0, vyl_fourcc("mZip"));
    recent_openfile("x.vyllesson", 0, 0);
    EXPECT_EQ(g_opened, (std::vector<std::string>{"lesson x.vyllesson", "unpack x.vyllesson"}))
        << "a lesson by name for any type but the archive and collective ones; type 0 does nothing";
}

} // namespace
