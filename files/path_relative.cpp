/*
 * Relative path strings, made from and resolved against a base folder.
 * Making one compares the absolute names of base and target component by
 * component (letter case counts) and climbs out of what is left of the
 * base; resolving one takes its components in order from the base, one
 * parent for each "..", and never above the top folder, so a text read
 * from a file cannot name a place above the root however many "../" it
 * holds.  Failures are silent results: nothing is posted.
 */
#include "vyl/path_relative.h"

#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"

namespace {

constexpr size_t kMaxText = MAX_PATH_CHARS - 1;

void put(const std::string &text, char *out)
{
    const size_t n = text.size() < kMaxText ? text.size() : kMaxText;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

/* A name in the volume form ("Macintosh HD:/a/b"), or "". */
std::string absolute_form(const char *name)
{
    char out[MAX_PATH_CHARS];
    if (path_nameconform(name, out, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE) != 0)
        return "";
    return out;
}

/* The volume's name and the rest from its first "/"; false when the name
   has no volume part. */
bool split_volume(const std::string &absolute, std::string &volume, std::string &rest)
{
    const size_t colon = absolute.find(":/");
    if (colon == std::string::npos)
        return false;
    volume = absolute.substr(0, colon);
    rest = absolute.substr(colon + 1);
    return true;
}

bool names_folder(const std::string &absolute)
{
    t_pathid folder = 0;
    char file[MAX_PATH_CHARS];
    return path_frompathname(absolute.c_str(), &folder, file) == 0 && file[0] == 0;
}

std::string relative_text(const std::string &base, const std::string &target)
{
    if (base == target)
        return ".";
    size_t common = 0;
    for (size_t i = 0; i < base.size() && i < target.size() && base[i] == target[i]; ++i)
        if (base[i] == '/')
            common = i + 1;
    const std::string rest_of_base = base.substr(common), rest_of_target = target.substr(common);
    size_t levels = 0;
    for (char c : rest_of_base)
        levels += c == '/';
    std::string text;
    if (levels == 0)
        text = "./";
    for (size_t i = 0; i < levels; ++i)
        text += "../";
    text += rest_of_target;
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

/* What a relative text asks for: how far up from the base, then which
   components down. */
struct Steps {
    size_t up = 0;
    std::vector<std::string> down;
};

Steps steps_of(const std::string &text, char separator)
{
    Steps steps;
    if (text == "." || text == "..") {
        steps.up = text.size() - 1;
        return steps;
    }
    if (separator == 0) {
        steps.down.push_back(text);
        return steps;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string component = text.substr(start, end - start);
        if (component == "..") {
            if (steps.down.empty())
                ++steps.up;
            else
                steps.down.pop_back();
        } else if (!component.empty() && component != ".") {
            steps.down.push_back(component);
        }
        start = end + 1;
    }
    return steps;
}

/* The folder `levels` parents above the base; 0 when that would pass the
   top folder (its own parent, or one without a parent). */
t_pathid climb(t_pathid folder, size_t levels)
{
    for (size_t i = 0; i < levels; ++i) {
        char name[MAX_PATH_CHARS];
        t_pathid parent = 0;
        if (path_getname(folder, name, &parent) != 0 || parent == 0 || parent == folder)
            return 0;
        folder = parent;
    }
    return folder;
}

std::string joined(const std::vector<std::string> &components)
{
    std::string text;
    for (const std::string &c : components)
        text += (text.empty() ? "" : "/") + c;
    return text;
}

short resolve(t_pathid folder, const std::vector<std::string> &down, char *filename, t_pathid *out)
{
    char name[MAX_PATH_CHARS];
    if (path_topathname(folder, "", name) != 0)
        return -1;
    std::string full = name;
    if (!down.empty()) {
        if (full.back() != '/')
            full += '/';
        full += joined(down);
    }
    if (full.size() > kMaxText)
        return -1;
    return path_frompathname(full.c_str(), out, filename);
}

} // namespace

extern "C" {

short path_isrelativepath(const char *text)
{
    if (!text || !text[0])
        return 0;
    if (text[0] == '.')
        return 1;
    if (text[0] == '/' || text[0] == '\\')
        return 0;
    return std::strstr(text, ":/") || std::strstr(text, ":\\") ? 0 : 1;
}

short path_torelativepath(t_pathid base, const char *target, char *out)
{
    if (!out)
        return -1;
    out[0] = 0;
    char base_name[MAX_PATH_CHARS];
    if (!target || path_topathname(base, "", base_name) != 0)
        return -1;
    std::string base_volume, base_rest, target_volume, target_rest;
    const std::string base_absolute = absolute_form(base_name), target_absolute = absolute_form(target);
    if (!split_volume(base_absolute, base_volume, base_rest) ||
        !split_volume(target_absolute, target_volume, target_rest))
        return -1;
    if (base_volume != target_volume) {
        put(target, out);
        return -1;
    }
    if (base_rest.back() != '/' && names_folder(base_absolute))
        base_rest += '/';
    if (target_rest.back() != '/' && names_folder(target_absolute))
        target_rest += '/';
    put(relative_text(base_rest, target_rest), out);
    return 0;
}

short path_fromrelativepath(t_pathid base, const char *text, char *filename, t_pathid *folder, long create)
{
    if (!text || !text[0] || !filename || !folder)
        return -1;
    const std::string cut(text, strnlen(text, kMaxText));
    const char separator = path_getseparator(cut.c_str());
    if (separator != 0 && separator != '/' && separator != '\\')
        return -1;
    *folder = 0;
    filename[0] = 0;
    const Steps steps = steps_of(cut, separator);
    const t_pathid top = climb(base, steps.up);
    if (top == 0)
        return -1;
    short result = resolve(top, steps.down, filename, folder);
    if (result == 0 || !create)
        return result;
    t_pathid made = top;
    for (const std::string &component : steps.down)
        if (path_createfolder(made, component.c_str(), &made) != 0)
            break;
    return resolve(top, steps.down, filename, folder);
}

} // extern "C"
