// What the engine starts with, read without starting it: the proxy file,
// the data folders, and the engine kept from every run without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/internal/web_engine.h"

namespace {

// Replaces the whole proxy file. The stream is a temporary, closed at the end of the statement, so
// a read that follows finds the full text; binary mode keeps line ends as given.
void web_write_proxy_file(const std::string &text)
{
    std::ofstream(cweb_getproxypreffile(), std::ios::binary) << text;
}

} // namespace

TEST(WebEngineSettings, TheProxyFileIsReadWholeUpToTheBuffer)
{
    TempHome home;
    // The buffer starts with text so that the empty result shows the reader clears it when there
    // is no file, rather than leaving it alone.
    char text[2048] = "left over";
    cweb_getproxyurlfromfile(text, sizeof text);
    EXPECT_STREQ(text, "");
    // 3000 characters do not fit 2048 bytes: 2047 are kept and the last byte ends the string.
    web_write_proxy_file(std::string(3000, 'x'));
    cweb_getproxyurlfromfile(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(2047, 'x'));
    char small[4];
    cweb_getproxyurlfromfile(small, sizeof small);
    EXPECT_STREQ(small, "xxx");
}

TEST(WebEngineSettings, TheProxyAddressIsTheFirstLineTrimmed)
{
    TempHome home;
    // Blanks, tabs and the carriage return go from both ends of the first line. When that line is
    // empty the address is empty, even if a later line holds one.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"http://127.0.0.1:3128\n", "http://127.0.0.1:3128"},
        {"  socks5://proxy:1080 \r\nsecond line\n", "socks5://proxy:1080"},
        {"\nhttp://second", ""},
        {" \t ", ""},
    };
    for (const auto &[file, address] : cases) {
        web_write_proxy_file(file);
        EXPECT_EQ(web_engine_proxy_address(), address) << file;
    }
}

TEST(WebEngineSettings, AStoredProxyAddressIsOneLineAndNoneRemovesTheFile)
{
    TempHome home;
    web_write_proxy_file("http://old:1\nkept by hand\n");
    // The cases run in order on one file, and nullptr stands for no file. The third removes what
    // the second wrote, the fourth finds nothing to remove, and the last makes the file anew.
    const std::pair<const char *, const char *> cases[] = {
        {"http://127.0.0.1:3128", "http://127.0.0.1:3128\n"},
        {"  socks5://proxy:1080 \nsecond line", "socks5://proxy:1080\n"},
        {"", nullptr},
        {" \t\n", nullptr},
        {"http://again:2", "http://again:2\n"},
    };
    for (const auto &[address, file] : cases) {
        web_engine_store_proxy_address(address);
        std::ifstream in(cweb_getproxypreffile(), std::ios::binary);
        EXPECT_EQ(static_cast<bool>(in), file != nullptr) << address;
        if (file) {
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file) << address;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(cweb_getproxypreffile() + ".new"));
    char small[8] = "left";
    web_engine_copy_proxy_address(small, sizeof small);
    EXPECT_STREQ(small, "http://") << "cut to the buffer";
}

TEST(WebEngineSettings, AProxyFileThatCannotBeWrittenIsReportedAndKept)
{
    TempHome home;
    web_write_proxy_file("http://old:1\n");
    // A folder in the place of the file beside it makes the write fail.
    std::filesystem::create_directory(cweb_getproxypreffile() + ".new");
    // Cleared first, so that a matching row can come only from the store below.
    vyl::console::clear();
    web_engine_store_proxy_address("http://new:2");
    EXPECT_EQ(web_engine_proxy_address(), "http://old:1");
    bool reported = false;
    for (const auto &row : vyl::console::rows())
        reported = reported || row.text.rfind("jweb: cannot write the proxy address to ", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST(WebEngineSettings, TheDataFolderLiesInThePreferences)
{
    TempHome home;
    // Asked for after the temporary home is made, since the path has to begin with that home.
    const std::string preferences = vyl_cef_getprefspath();
    ASSERT_FALSE(preferences.empty());
    EXPECT_EQ(preferences.rfind(home.path(), 0), 0u) << preferences;
    EXPECT_NE(preferences.back(), '/');
    EXPECT_EQ(vyl_cef_getsettingspath(), preferences + "/web");
    EXPECT_EQ(cweb_getproxypreffile(), preferences + "/proxyurl.pref");
}

TEST(WebEngineSettings, ARunWithoutWindowsNeverStartsTheEngine)
{
    EXPECT_FALSE(vyl_cef_isavailable());
    EXPECT_EQ(web_engine_unavailable_reason(), "headless run");
    EXPECT_EQ(vyl_cef_startup(), -1);
    EXPECT_EQ(vyl_cef_shutdown(1), -1);
    EXPECT_EQ(vyl_cef_shutdown(0), -1);
    cweb_setremotedebuggingport(9222);
    EXPECT_EQ(cweb_getremotedebuggingport(), 9222);
    // Set back to 0 so that later tests in the same process do not find 9222.
    cweb_setremotedebuggingport(0);
}
