/*
 * Opening the documents of a command line (see command_line.h).  A name
 * relative to the working folder is made absolute first, as a shell user
 * expects of a path typed on the command line.
 */
#include "command_line.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "vyl/internal/loader.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/quit_request.h"
#include "vyl/vyl.h"

namespace vyl::app {

namespace {

std::string trimmed_and_unquoted(const std::string &argument)
{
    size_t first = argument.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = argument.find_last_not_of(" \t");
    std::string s = argument.substr(first, last - first + 1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

/* Matches "<prefix><number>" and nothing after the number. */
bool numbered(const std::string &s, const char *prefix)
{
    size_t n = std::strlen(prefix);
    if (s.compare(0, n, prefix) != 0 || s.size() == n)
        return false;
    long value = 0;
    int used = 0;
    return std::sscanf(s.c_str() + n, "%ld%n", &value, &used) == 1 && used > 0;
}

bool ends_the_list(const std::string &s)
{
    return s == "/sms" || numbered(s, "vfs_");
}

/* The folder and file name of a full path.  Path names read ':' as the end
   of a volume name and a backslash as a separator, so the name of an existing
   file that holds either is taken as it is, beside its folder. */
bool folder_and_name(const std::string &full, const std::filesystem::file_status &status, t_pathid *path,
                     char name[MAX_PATH_CHARS])
{
    const std::filesystem::path given(full);
    const std::string file = given.filename().string();
    if (std::filesystem::is_regular_file(status) && file.find_first_of(":\\") != std::string::npos &&
        file.size() < MAX_PATH_CHARS) {
        char folder[MAX_PATH_CHARS] = {};
        if (path_frompathname((given.parent_path().string() + "/").c_str(), path, folder) != 0)
            return false;
        std::snprintf(name, MAX_PATH_CHARS, "%s", file.c_str());
        return true;
    }
    return path_frompathname(full.c_str(), path, name) == 0 && name[0];
}

/* True when the argument opened in what it opens in (a patcher or text
   window, an external's classes, ...); logs a name that is not a file. */
bool open_document(const std::string &argument)
{
    std::error_code ec;
    std::string full = std::filesystem::absolute(argument, ec).lexically_normal().string();
    // A pipe or device would block the load or never end; folders still open.
    std::error_code unreadable;
    std::filesystem::file_status status = std::filesystem::status(full, unreadable);
    if (!unreadable && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        cpost("Vyl: unable to open %s: not a regular file\n", argument.c_str());
        return false;
    }
    char name[MAX_PATH_CHARS] = {};
    t_pathid path = 0;
    if (ec || !folder_and_name(full, status, &path, name)) {
        cpost("Vyl: unable to open %s\n", argument.c_str());
        return false;
    }
    return dropload_extended(name, path, nullptr) != 0;
}

} // namespace

Opened open_arguments(const std::vector<std::string> &arguments)
{
    Opened result;
    for (const std::string &raw : arguments) {
        std::string argument = trimmed_and_unquoted(raw);
        if (ends_the_list(argument) || quit_request_pending())
            break;
        if (argument.empty() || argument[0] == '-')
            continue; // "-psn_<n>_<n>" and every other option
        ++result.named;
        if (open_document(argument))
            ++result.opened; // no welcome screen to cancel here
    }
    return result;
}

std::vector<std::string> split_command_line(const std::string &text)
{
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false, started = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            token += c;
            started = true;
        } else if (c == ' ' && !quoted) {
            if (started)
                tokens.push_back(token);
            token.clear();
            started = false;
        } else {
            token += c;
            started = true;
        }
    }
    if (started)
        tokens.push_back(token);
    return tokens;
}

} // namespace vyl::app
