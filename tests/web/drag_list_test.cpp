// The list of files dragged over a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drag_list.h"
#include "temp_home.h"

// Checks the text built from a list of dragged paths. The paths are looked up on disk, so the test
// makes a real file and folder in a temporary home; what exists becomes an entry with its kind, in
// the order given, and a missing path drops out.
TEST(WebDragList, ResolvedFilesAndFoldersInOrderTheGoneLeftOut)
{
    TempHome home;
    const std::string file = home.path() + "/a \"quoted\" file.txt";
    std::ofstream(file) << "x";
    const std::string folder = home.path() + "/folder";
    std::filesystem::create_directories(folder);
    const std::string gone = home.path() + "/gone.txt";

    const std::string text = vyl::web::drag_list_text({file, gone, folder});
    EXPECT_EQ(text.rfind("[ { \"kind\" : \"file\", \"path\" : \"", 0), 0u) << text;
    // The folder follows the file directly, though the missing path stood between them in the
    // list.
    EXPECT_NE(text.find("a \\\"quoted\\\" file.txt\" }, { \"kind\" : \"folder\", \"path\" : \""), std::string::npos)
        << text;
    EXPECT_EQ(text.find("gone"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 5), "\" } ]") << text;
    // Here the missing path comes last, so a separator written before looking it up would show.
    EXPECT_EQ(vyl::web::drag_list_text({file, gone}).find("}, "), std::string::npos) << "no separator after the last";
}

TEST(WebDragList, NothingResolvedGivesTwoBlanksBetweenTheBrackets)
{
    TempHome home;
    EXPECT_EQ(vyl::web::drag_list_text({home.path() + "/none"}), "[  ]");
    EXPECT_EQ(vyl::web::drag_list_text({}), "[  ]");
}
