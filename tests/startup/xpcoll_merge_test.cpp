// Merging a collective with the disk: the initial pass gives each entry
// its action from the file the search path finds (none, same, changed,
// low priority), conflicts are counted, the merge writes what the
// collective holds into the device folder and keeps what it does not use
// in one dated "discarded" folder, and unfreezing a device refuses while
// a conflict is unresolved.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collective_fixtures.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/project.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"

namespace fs = std::filesystem;

namespace {

constexpr t_fourcc kMergedText = vyl_fourcc("TEXT");

/* A device stand-in: it answers "getprojectpath" with its folder. */
struct t_testdevice {
    t_object ob;
    short project;
};
t_class *s_device_class = nullptr;

void *testdevice_getprojectpath(t_testdevice *x)
{
    return reinterpret_cast<void *>(t_ptr_int(x->project));
}

class CollectiveMerge : public CollectiveOnDisk {
protected:
    static void SetUpTestSuite()
    {
        program_temp_home();
        startup_application();
        s_device_class = class_new("xpcoll_test_device", nullptr, nullptr, sizeof(t_testdevice), nullptr, 0);
        class_addmethod(s_device_class, as_method(testdevice_getprojectpath), "getprojectpath", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), s_device_class);
    }

    t_xpcoll *mount(const std::vector<Item> &items)
    {
        return CollectiveOnDisk::mount(items, kMergedText);
    }
    long action(t_xpcoll *x, const char *name)
    {
        return xpcentry_mergeaction(xpcoll_getnamedentry(x, gensym(name)));
    }
    std::vector<std::string> discarded_folders(const std::string &device)
    {
        std::vector<std::string> found;
        if (fs::is_directory(device + "/discarded"))
            for (const auto &e : fs::directory_iterator(device + "/discarded"))
                found.push_back(e.path().filename().string());
        return found;
    }
};

TEST_F(CollectiveMerge, TheInitialPassGivesActionsAndTheMergeWritesAndKeeps)
{
    const uint32_t same = on_disk("same.txt", "same");
    const uint32_t changed = on_disk("changed.txt", "disk version");
    const uint32_t other = on_disk("other.txt", "disk other");
    const uint32_t low = on_disk("low.txt", "disk low");
    t_xpcoll *x = mount({{"main.txt", XPCENTRY_MAIN, "main", 0},
                         {"new.txt", 0, "only in the collective", 0},
                         {"same.txt", 0, "same", same},
                         {"changed.txt", 0, "collective version", changed + 5},
                         {"other.txt", 0, "collective other", other},
                         {"low.txt", XPCENTRY_LOWPRIORITY, "collective low", low + 1},
                         {"lowgone.txt", XPCENTRY_LOWPRIORITY, "x", 0}});
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_method(&x->c_ob, gensym("initmerge"), nullptr), reinterpret_cast<void *>(3)); // low, one missing
    struct Expected {
        const char *name;
        long action;
        bool conflict;
    };
    for (const Expected &e : std::vector<Expected>{{"main.txt", XPCENTRY_ACTION_NONE, false},
                                                   {"new.txt", XPCENTRY_ACTION_USECOLLECTIVE, false},
                                                   {"same.txt", XPCENTRY_ACTION_NONE, false},
                                                   {"changed.txt", XPCENTRY_ACTION_USECOLLECTIVE, true},
                                                   {"other.txt", XPCENTRY_ACTION_USECOLLECTIVE, true},
                                                   {"low.txt", XPCENTRY_ACTION_NONE, true}}) {
        EXPECT_EQ(action(x, e.name), e.action) << e.name;
        EXPECT_EQ(xpcentry_isconflict(xpcoll_getnamedentry(x, gensym(e.name))), long(e.conflict)) << e.name;
    }
    EXPECT_EQ(xpcoll_numconflicts(x), 3);
    EXPECT_EQ(xpcoll_numunresolvedconflicts(x), 0);

    // Two conflicts kept from the disk share one dated folder; the disk
    // files stay as they are.
    xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym("changed.txt")), XPCENTRY_ACTION_USEDISK);
    xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym("other.txt")), XPCENTRY_ACTION_USEDISK);
    EXPECT_EQ(object_method(&x->c_ob, gensym("nummergeactionusedisk")), reinterpret_cast<void *>(2));
    const short parent = id_of(home.folder("project"));
    xpcoll_merge(x, nullptr, parent, "devicefiles", 0);
    const std::string device = home.path() + "/project/devicefiles";
    EXPECT_EQ(file_contents(device + "/new.txt"), "only in the collective") << console_joined();
    EXPECT_EQ(file_contents(device + "/lowgone.txt"), "x");
    EXPECT_FALSE(fs::exists(device + "/same.txt"));
    EXPECT_FALSE(fs::exists(device + "/main.txt"));
    const std::vector<std::string> kept = discarded_folders(device);
    ASSERT_EQ(kept.size(), 1u) << console_joined();
    EXPECT_EQ(kept[0].rfind("discarded_", 0), 0u);
    EXPECT_EQ(kept[0].size(), std::string("discarded_2026-01-01_00-00-00").size());
    EXPECT_EQ(file_contents(device + "/discarded/" + kept[0] + "/changed.txt"), "collective version");
    EXPECT_EQ(file_contents(device + "/discarded/" + kept[0] + "/other.txt"), "collective other");
    EXPECT_EQ(file_contents(home.path() + "/search/changed.txt"), "disk version");
    EXPECT_EQ(file_contents(home.path() + "/search/low.txt"), "disk low");

    // Using the collective's version of a file found on disk keeps the
    // disk's first and then replaces it where it was found.
    fs::remove_all(device);
    xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym("changed.txt")), XPCENTRY_ACTION_USECOLLECTIVE);
    xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym("other.txt")), XPCENTRY_ACTION_NONE);
    xpcoll_merge(x, nullptr, parent, "devicefiles", 0);
    ASSERT_EQ(discarded_folders(device).size(), 1u) << console_joined();
    EXPECT_EQ(file_contents(device + "/discarded/" + discarded_folders(device)[0] + "/changed.txt"), "disk version");
    EXPECT_EQ(file_contents(home.path() + "/search/changed.txt"), "collective version");

    // When the disk's version cannot be kept (a file stands where the
    // "discarded" folder goes), the disk file is not replaced.
    fs::remove_all(device);
    home.file("search/changed.txt", "disk again");
    home.file("project/devicefiles/discarded", "in the way");
    vyl::console::clear();
    xpcoll_merge(x, nullptr, parent, "devicefiles", 0);
    EXPECT_EQ(file_contents(home.path() + "/search/changed.txt"), "disk again");
    EXPECT_TRUE(console_has("error copying original disk file from")) << console_joined();
}

TEST_F(CollectiveMerge, AnUnresolvedConflictKeepsADeviceFrozen)
{
    const uint32_t changed = on_disk("changed.txt", "disk version");
    t_xpcoll *x = mount({{"changed.txt", 0, "collective version", changed + 5}, {"new.txt", 0, "new", 0}});
    ASSERT_NE(x, nullptr);
    // A choice left open from an earlier pass survives a pass over an
    // unchanged disk.
    xpcoll_initmerge(x, 0);
    xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym("changed.txt")), XPCENTRY_ACTION_UNKNOWN);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(patcher, nullptr);
    object_attr_setsym(patcher, gensym("name"), gensym("frozen device"));
    auto *device = static_cast<t_testdevice *>(object_alloc(s_device_class));
    device->project = id_of(home.folder("project"));
    EXPECT_EQ(xpcoll_unfreezedevice(x, patcher, &device->ob), -1);
    EXPECT_TRUE(console_has("frozen device has new unresolved conflicts and cannot be unfrozen")) << console_joined();
    EXPECT_FALSE(fs::exists(home.path() + "/project/new.txt"));

    // Resolved, the device's files land in its project folder.
    xpcentry_setmergeaction(xpcoll_getnamedentry(x, gensym("changed.txt")), XPCENTRY_ACTION_USEDISK);
    EXPECT_EQ(xpcoll_unfreezedevice(x, patcher, &device->ob), 0) << console_joined();
    EXPECT_EQ(file_contents(home.path() + "/project/new.txt"), "new");
    EXPECT_TRUE(console_has("unfreeze complete"));
    object_free(patcher);
    object_free(&device->ob);
}

// Unfreezing for a project: a file the project wants from the
// application's places keeps its disk version, and every file the device
// carried into the project folder is the project's own from then on.
TEST_F(CollectiveMerge, UnfrozenFilesBecomeTheProjects)
{
    const uint32_t disk = on_disk("global.txt", "disk version");
    home.file("Song/Song.vylproj", R"({"autoorganize":0,"contents":{"data":{"global.txt":{"kind":"textfile"},
        "own.txt":{"kind":"textfile"}}}})");
    t_object *project =
        project_new(gensym("Song"), id_of(home.folder("Song")), PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
    ASSERT_NE(project, nullptr);
    auto wants_global = [&](const char *name) {
        return object_method(project, gensym("filewantsglobal"), gensym(name)) != nullptr;
    };
    ASSERT_TRUE(wants_global("global.txt"));
    ASSERT_TRUE(wants_global("own.txt"));
    t_xpcoll *x = mount({{"global.txt", 0, "collective version", disk + 5}, {"own.txt", 0, "own", 0}});
    ASSERT_NE(x, nullptr);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    auto *device = static_cast<t_testdevice *>(object_alloc(s_device_class));
    device->project = id_of(home.folder("Song"));
    {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, project);
        xpcoll_initmerge(x, 0);
        EXPECT_EQ(xpcentry_mergeaction(xpcoll_getnamedentry(x, gensym("global.txt"))), XPCENTRY_ACTION_USEDISK);
        EXPECT_EQ(xpcoll_unfreezedevice(x, patcher, &device->ob), 0) << console_joined();
    }
    EXPECT_EQ(file_contents(home.path() + "/Song/own.txt"), "own");
    EXPECT_FALSE(wants_global("own.txt"));
    EXPECT_TRUE(wants_global("global.txt"));
    object_free(patcher);
    object_free(&device->ob);
    object_free(project);
}

} // namespace
