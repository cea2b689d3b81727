// What the lookup tests share: folder ids under a temporary home, and a
// lookup's answer as "folder/name" relative to the home, or "miss: " with
// what the name buffer holds after a miss.
#ifndef VYL_TESTS_LOCATE_FIXTURES_H
#define VYL_TESTS_LOCATE_FIXTURES_H

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "temp_home.h"
#include "vyl/locatefile.h"

namespace locatetest {

constexpr t_fourcc kJson = 0x4A534F4E; // 'JSON'
constexpr t_fourcc kText = 0x54455854; // 'TEXT'

inline t_pathid folder_id(const TempHome &home, const std::string &relative)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(path_frompathname(home.folder(relative).c_str(), &path, name), 0);
    return path;
}

inline std::string located(const TempHome &home, const std::string &asked, std::initializer_list<t_fourcc> types)
{
    char name[MAX_PATH_CHARS];
    std::strcpy(name, asked.c_str());
    t_pathid path = 0;
    t_fourcc type = 0;
    const t_fourcc *list = types.size() ? types.begin() : nullptr;
    if (locatefile_extended(name, &path, &type, list, static_cast<short>(types.size())) != 0)
        return std::string("miss: ") + name;
    char posix[MAX_PATH_CHARS];
    path_topathname(path, "", posix);
    std::string folder = posix;
    const size_t cut = folder.find(home.path());
    folder = cut == std::string::npos ? folder : folder.substr(cut + home.path().size() + 1);
    return folder + "/" + name;
}

} // namespace locatetest

#endif
