// The cache folder's index: a use records the source file, a check is
// valid until the source changes, and the index is written to the cache
// folder.  Run in a child process: the cache is made once per process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_home.h"
#include "vyl/internal/startup.h"
#include "vyl/pathobject.h"
#include "vyl/vyl.h"

namespace {

namespace fs = std::filesystem;

int check_the_cache(const std::string &home)
{
    startup_application();
    const std::string source = home + "/src.txt";
    std::ofstream(source) << "made from";
    short path = 0;
    char name[MAX_PATH_CHARS];
    if (path_frompathname(home.c_str(), &path, name) != 0)
        return 10;
    char file[] = "src.txt";
    char key[] = "thumb.png";
    char unknown[] = "other.png";
    if (vylcache_checkfile(key, path, file) != 0)
        return 1;
    vylcache_usefile(key, path, file);
    if (vylcache_checkfile(key, path, file) != 1)
        return 2;
    if (vylcache_checkfile(key, 0, nullptr) != 1 || vylcache_checkfile(unknown, 0, nullptr) != 0)
        return 3;
    fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(30));
    if (vylcache_checkfile(key, path, file) != 0)
        return 4;
    if (vylcache_getpath() == 0)
        return 5;
    char folder[MAX_PATH_CHARS] = {};
    if (path_toabsolutesystempath(vylcache_getpath(), "", folder) != 0)
        return 6;
    const std::string index = file_contents(std::string(folder) + "/cacheinfo.json");
    return index.find("thumb.png") != std::string::npos && index.find("src.txt") != std::string::npos ? 0 : 7;
}

TEST(VylCache, AUseStaysValidUntilItsSourceChanges)
{
    TempHome home;
    EXPECT_EXIT(std::exit(check_the_cache(home.path())), ::testing::ExitedWithCode(0), "");
}

} // namespace
