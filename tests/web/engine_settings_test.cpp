// What the engine starts with, read without starting it: the proxy file,
// the data folders, and the engine kept from every run without windows.
#include <gtest/gtest.h>

#include <fstream>

#include "temp_home.h"
#include "vyl/internal/web_engine.h"

namespace {

void web_write_proxy_file(const std::string &text)
{
    std::ofstream(cweb_getproxypreffile(), std::ios::binary) << text;
}

} // namespace

TEST(WebEngineSettings, TheProxyFileIsReadWholeUpToTheBuffer)
{
    TempHome home;
    char text[2048] = "left over";
    cweb_getproxyurlfromfile(text, sizeof text);
    EXPECT_STREQ(text, "");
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

TEST(WebEngineSettings, TheDataFolderLiesInThePreferences)
{
    TempHome home;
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
    cweb_setremotedebuggingport(0);
}
