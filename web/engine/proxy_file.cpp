/*
 * The proxy preference file and the address read from it.
 */
#include "vyl/internal/web_engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vyl/post.h"

namespace {

constexpr long kProxyTextSize = 2048;

// The text's first line without the blanks around it.
std::string first_line_trimmed(const char *text)
{
    std::string line(text, std::strcspn(text, "\r\n"));
    const char *blanks = " \t";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// Writes the whole text beside the file, then puts it in the file's place,
// so that a failed write leaves the old address.
bool replace_file(const std::string &name, const std::string &text)
{
    const std::string written = name + ".new";
    FILE *file = std::fopen(written.c_str(), "wb");
    if (!file)
        return false;
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !whole || std::rename(written.c_str(), name.c_str()) != 0) {
        const int cause = errno;
        std::remove(written.c_str());
        errno = cause;
        return false;
    }
    return true;
}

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
    return first_line_trimmed(text);
}

void web_engine_copy_proxy_address(char *address, long size)
{
    if (!address || size <= 0)
        return;
    const std::string now = web_engine_proxy_address();
    const size_t length = std::min(now.size(), static_cast<size_t>(size - 1));
    now.copy(address, length);
    address[length] = 0;
}

void web_engine_store_proxy_address(const char *address)
{
    const std::string name = cweb_getproxypreffile();
    const std::string line = first_line_trimmed(address ? address : "");
    if (name.empty()) {
        error("jweb: the proxy address cannot be kept: there is no preferences folder");
        return;
    }
    if (line.empty()) {
        if (std::remove(name.c_str()) != 0 && errno != ENOENT)
            error("jweb: cannot remove %s: %s", name.c_str(), std::strerror(errno));
        return;
    }
    if (!replace_file(name, line + "\n"))
        error("jweb: cannot write the proxy address to %s: %s", name.c_str(), std::strerror(errno));
}
