// The host program's edition: the Vyl application found from the folder of
// the running code upwards by its bundle identifier, the plug-in library's
// location file, and the Wuz root that needs the library in place.
#include <gtest/gtest.h>

#include <string>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/special_folders.h"

namespace {

// Builds small application trees in a temporary home and checks which application, plug-in library
// and Wuz root the lookups answer. A bundle is recognised by the identifier in its
// Contents/Info.plist, which make_application writes. The host root, the application file and the
// edition flags are process-wide, so a test that sets them clears or restores them in its last
// lines.
void make_application(const TempHome &home, const std::string &relative, const char *identifier)
{
    home.file(relative + "/Contents/Info.plist", std::string("<plist><dict><key>CFBundleIdentifier</key><string>") +
                                                     identifier + "</string></dict></plist>\n");
}

TEST(PathHost, TheApplicationIsTheFirstFolderUpwardsThatIsOrHoldsVyl)
{
    TempHome home;
    make_application(home, "apps/Vyl", "COM.tolvarnix.vyl");
    make_application(home, "apps/Other", "org.example.other");
    const std::string vyl = home.path() + "/apps/Vyl";
    // The second row climbs from plug.so to apps/Other, whose identifier does not match, and on to
    // apps, where the neighbouring Vyl folder is found. Its identifier is in capitals here and in
    // mixed case in the last test, so the comparison has to ignore case.
    const std::pair<std::string, std::string> cases[] = {
        {"apps/Vyl/Contents/Linux/vyl.so", vyl},    // the bundle that holds the code
        {"apps/Other/Contents/Linux/plug.so", vyl}, // another bundle: its folder holds Vyl
        {"apps/Host/Plug-ins/deep/vyl.so", vyl},    // climbing through plain folders
        {"elsewhere/vyl.so", ""},                   // nothing up to the root
    };
    for (const auto &[image, expected] : cases)
        EXPECT_EQ(vyl::files::find_host_application(home.path() + "/" + image), expected) << image;
}

TEST(PathHost, ThePluginLibraryLocationIsTheFirstLineOfItsFile)
{
    TempHome home;
    vyl::files::set_host_root(home.folder("root"));
    EXPECT_EQ(vyl::files::plugin_library_location(),
              vyl::files::shared_folder() + "/" VYL_MAKER_FOLDER "/Vyl Plug-in Library")
        << "without the file, the maker's folder";
    home.file("root/WuzPlugInLibraryLocation.txt", "/opt/vyl library/lib.so\nsecond line\n");
    EXPECT_EQ(vyl::files::plugin_library_location(), "/opt/vyl library/lib.so");
    // 600 characters without a line end come back as 511: a location that is too long is cut, not
    // refused.
    home.file("root/WuzPlugInLibraryLocation.txt", std::string(600, 'x'));
    EXPECT_EQ(vyl::files::plugin_library_location(), std::string(511, 'x'));
    vyl::files::set_host_root("");
}

TEST(PathHost, InTheHostEditionTheWuzRootNeedsThePluginLibrary)
{
    TempHome home;
    make_application(home, "apps/Vyl", "com.tolvarnix.Vyl");
    const long saved = g_vyl_target_flags;
    g_vyl_target_flags = 6 | VYL_EDITION_HOST;
    vyl::files::set_application_file(home.path() + "/apps/Vyl/Contents/Linux/vyl.so");
    vyl::files::set_host_root(home.folder("root"));
    const std::string app = home.path() + "/apps/Vyl";
    EXPECT_EQ(vyl::files::application_folder(), app);
    char name[MAX_PATH_CHARS] = "";
    EXPECT_EQ(path_vfs_getapppath(name), 0);
    EXPECT_EQ(std::string(name), app);
    EXPECT_EQ(vyl::files::support_folder(), "") << "no plug-in library: no Wuz root";
    // home.file answers the full path of the file it made, so the location names a library that
    // exists.
    home.file("root/WuzPlugInLibraryLocation.txt", home.file("lib/vyl.so") + "\n");
    EXPECT_EQ(vyl::files::support_folder(), app);
    home.folder("apps/Vyl/resources");
    EXPECT_EQ(vyl::files::support_folder(), app + "/resources") << "a resources folder wins as ever";

    vyl::files::set_application_file(home.path() + "/elsewhere/vyl.so");
    // The buffer still holds the application's path from the call above, so the failing call has
    // to empty it itself.
    EXPECT_EQ(path_vfs_getapppath(name), -1);
    EXPECT_STREQ(name, "");
    vyl::files::set_application_file("");
    vyl::files::set_host_root("");
    g_vyl_target_flags = saved;
}

} // namespace
