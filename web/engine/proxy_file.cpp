/*
 * The proxy preference file and the address read from it.
 */
#include "vyl/internal/web_engine.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr long kProxyTextSize = 2048;

} // namespace

std::string cweb_getproxypreffile()
{
    const std::string folder = vyl_cef_getprefspath();
    return folder.empty() ? std::string() : folder + "/proxyurl.pref";
}

void cweb_getproxyurlfromfile(char *text, long size)
{
    if (!text || size <= 0)
        return;
    text[0] = 0;
    const std::string name = cweb_getproxypreffile();
    FILE *file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
    if (!file)
        return;
    const size_t read = std::fread(text, 1, static_cast<size_t>(size - 1), file);
    text[read] = 0;
    std::fclose(file);
}

std::string web_engine_proxy_address()
{
    char text[kProxyTextSize];
    cweb_getproxyurlfromfile(text, kProxyTextSize);
    // The file's text is one address: the first line, without the blanks
    // and line end around it (a whole text with its line end is no
    // address at all).
    std::string line(text, std::strcspn(text, "\r\n"));
    const char *blanks = " \t";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}
