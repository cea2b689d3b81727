/*
 * path_nameconform: any path name rewritten into a style (its separator)
 * and a type (the root it is expressed against).  A name is first read into
 * its kind (a volume, relative, the root, a symbolic root such as Desktop or
 * a package) and a rest; the working name is the kind's prefix in the
 * wanted style followed by the rest.  Converting then goes through the
 * absolute form (volume name, colon, separator, folders), which the boot
 * form and every re-rooting are measured against.
 */
#include <strings.h>

#include <cstring>
#include <mutex>
#include <string>

#include "path_internal.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/vyldb.h"

namespace {

// Longest converted name in bytes, without the terminator. conform cuts to it before copying into
// a buffer of MAX_PATH_CHARS bytes, so that buffer has to hold at least this many bytes plus one.
constexpr size_t kMaxChars = 2046;

// The numbers matter: reroot casts a PATH_TYPE_ value to Kind and compares the two, and
// kRerootings lists kinds as bare numbers. Renumbering a kind breaks both without a compile error.
enum Kind {
    kVolume = 1, kRelative = 2, kRoot = 3, kWuz = 4, kDesktop = 6, kHome = 7, kTemp = 8, kUservyl = 9,
    kPluginInfo = 11, kPackage = 12
};

// The prefixes one style puts in front of a rest. Each prefix ends in the style's separator, so a
// rest can be appended without adding one.
struct Style {
    char sep;
    const char *relative;
    const char *home;
    const char *volume; /* what follows a volume name */
    const char *root;
};

constexpr Style kColon{':', ":", "~:", ":", "^:"};
constexpr Style kSlash{'/', "./", "~/", ":/", "/"};
constexpr Style kBackslash{'\\', ".\\", "~\\", ":\\", "\\"};

// Any style other than colon and backslash falls through to slash, so an unknown value still gives
// a usable table.
const Style &style_of(long style)
{
    return style == PATH_STYLE_COLON ? kColon : style == PATH_STYLE_BACKSLASH ? kBackslash : kSlash;
}

struct RootName {
    const char *name;
    Kind kind;
};

// Three names share kPluginInfo, so the kind alone does not tell the plug-in folders apart;
// Name::component has to carry which one was meant.
constexpr RootName kRoots[] = {
    {"Wuz", kWuz}, {"Desktop", kDesktop}, {"Tempfolder", kTemp}, {"Uservyl", kUservyl},
    {"Wuz_AU", kPluginInfo}, {"Wuz_VST3", kPluginInfo}, {"Wuz_VST", kPluginInfo}, {"Package", kPackage},
};

struct PluginFolder {
    const char *root;
    const char *folder;
    const char *suffix;
};

// The root strings must equal the kPluginInfo names in kRoots exactly, because plugin_folder_named
// compares them with case. A new plug-in root needs a row in both tables.
constexpr PluginFolder kPluginFolders[] = {
    {"Wuz_AU", "AudioUnits", ".auinfo"}, {"Wuz_VST3", "VST3s", ".vst3info"}, {"Wuz_VST", "VSTs", ".vstinfo"},
};

// Guards s_package_lookup, which can be replaced while another thread converts a name.
std::mutex s_hooks_mutex;
t_package_lookup s_package_lookup = nullptr;

using vyl::files::is_separator;

/* The first letter without regard to case, the rest exactly. */
bool root_matches(const std::string &component, const char *root)
{
    // Setting bit 0x20 folds the case of an ASCII letter, so "desktop" matches "Desktop" but
    // "DESKTOP" does not. Equal lengths are required, so "Wuz_VST" does not match "Wuz_VST3" and
    // the order of kRoots does not matter.
    return component.size() == std::strlen(root) && !component.empty() &&
           (component[0] | 0x20) == (root[0] | 0x20) && component.compare(1, std::string::npos, root + 1) == 0;
}

// Drops at most the given number of separators starting at from. The limit lets ":/" go as a pair
// while further separators stay in the rest.
std::string skip_separators(const std::string &s, size_t from, int most)
{
    while (from < s.size() && most-- > 0 && is_separator(s[from]))
        ++from;
    // substr throws when its start lies past the end, hence the clamp.
    return s.substr(std::min(from, s.size()));
}

struct Name {
    Kind kind = kVolume;
    std::string component; /* the volume or symbolic root's name */
    std::string rest;      /* separators already in the wanted style */
};

/* /Volumes/Data/x is the volume form Data:/x. */
std::string without_volumes_folder(const std::string &s)
{
    // Nine characters are the least that can hold a separator, "Volumes" and a second separator,
    // which puts the volume's name at index 9.
    if (s.size() < 9 || s.compare(1, 7, "Volumes") != 0 || !is_separator(s[0]) || !is_separator(s[8]))
        return s;
    size_t end = 9;
    while (end < s.size() && !is_separator(s[end]))
        ++end;
    // For "/Volumes/Data/x" the scan stops at index 13, so "Data" is followed by ":/" and then
    // "x". read_name later splits this like any other volume name.
    return s.substr(9, end - 9) + ":/" + skip_separators(s, end, 1);
}

// Tests the leading characters in order and treats whatever is left as a volume or symbolic root.
// "Data:/x", "Data:x" and "Data/x" therefore read alike, and a bare word without separators
// becomes a volume with an empty rest.
Name read_name(std::string s, const Style &st)
{
    // A leading "../" gets "./" put before it, since otherwise ".." would be taken for a volume's
    // name in the last branch.
    if (s.size() >= 3 && s[0] == '.' && s[1] == '.' && is_separator(s[2]))
        s = "./" + s;
    s = without_volumes_folder(s);
    Name n;
    if (!s.empty() && s[0] == ':') {
        n.kind = kRelative;
        n.rest = s.substr(1);
    } else if (s.size() >= 2 && s[0] == '.' && (s[1] == '/' || s[1] == '\\')) {
        n.kind = kRelative;
        n.rest = s.substr(2);
    } else if (!s.empty() && (s[0] == '/' || s[0] == '\\' || s[0] == '^')) {
        n.kind = kRoot;
        // Up to two more separators go, so "^:/x" and "/x" both leave "x".
        n.rest = skip_separators(s, 1, 2);
    } else if (!s.empty() && s[0] == '~' && (s.size() == 1 || is_separator(s[1]))) {
        n.kind = kHome;
        n.rest = skip_separators(s, 1, 2);
    } else {
        size_t end = 0;
        while (end < s.size() && !is_separator(s[end]))
            ++end;
        n.component = s.substr(0, end);
        for (const RootName &root : kRoots)
            if (root_matches(n.component, root.name)) {
                n.kind = root.kind;
                // The table's spelling replaces the one given, so "desktop:/x" comes out as
                // "Desktop:/x" and plugin_folder_named finds its row by exact comparison.
                n.component = root.name;
                break;
            }
        n.rest = skip_separators(s, end, 2);
    }
    // The rest may mix separators, and later steps look for st.sep alone, for example to find the
    // end of a package's name.
    for (char &c : n.rest)
        if (is_separator(c))
            c = st.sep;
    return n;
}

std::string volume_form(const std::string &volume, const Style &st)
{
    return volume + st.volume;
}

// Puts a name back together in the wanted style without consulting the disk. Volumes and symbolic
// roots share the default case, as both are a name followed by st.volume.
std::string working_name(const Name &n, const Style &st)
{
    switch (n.kind) {
    case kRelative: return st.relative + n.rest;
    case kRoot: return st.root + n.rest;
    case kHome: return st.home + n.rest;
    default: return volume_form(n.component, st) + n.rest;
    }
}

/* The absolute name of a folder given as a POSIX path. */
std::string absolute_of_posix(const std::string &posix, const Style &st)
{
    // The leading slashes go because the volume form supplies its own separator: "/Users/a" in
    // slash style becomes the boot volume's name, ":/" and "Users/a".
    std::string rest = posix;
    size_t start = rest.find_first_not_of('/');
    rest = start == std::string::npos ? "" : rest.substr(start);
    for (char &c : rest)
        if (c == '/')
            c = st.sep;
    return volume_form(PATH_BOOT_VOLUME_NAME, st) + rest;
}

// Adds a separator just where one is missing, and none when rest is empty, so a folder alone stays
// as it was.
std::string joined(const std::string &folder, const std::string &rest, const Style &st)
{
    if (rest.empty() || (!folder.empty() && folder.back() == st.sep))
        return folder + rest;
    return folder + st.sep + rest;
}

// The POSIX folder a kind stands for. Relative names are measured from the application folder.
// Kinds without a single fixed folder give an empty string, which reroot treats as failure.
std::string root_folder(Kind kind)
{
    switch (kind) {
    case kRelative: return vyl::files::application_folder();
    case kWuz: return vyl::files::support_folder();
    case kDesktop: return vyl::files::desktop_folder();
    case kHome: return vyl::files::home_folder();
    case kTemp: return vyl::files::temporary_folder();
    case kUservyl: return vyl::files::uservyl_folder();
    default: return "";
    }
}

const PluginFolder *plugin_folder_named(const std::string &root)
{
    for (const PluginFolder &p : kPluginFolders)
        if (root == p.root)
            return &p;
    return nullptr;
}

bool package_folder(const std::string &name, std::string &posix)
{
    const t_pathid id = vyl::files::package_path(gensym(name.c_str()));
    // Package folders have negative ids here. Zero, which package_path returns when no lookup is
    // installed, therefore counts as not found.
    return id < 0 && vyl::files::posix_of(id, "", posix);
}

// Builds the absolute form that boot_form and reroot work from. It returns false when the folder
// behind a plug-in, package or symbolic root cannot be found, and then leaves out unchanged.
bool absolute(const Name &n, const Style &st, std::string &out)
{
    switch (n.kind) {
    case kVolume:
        out = working_name(n, st);
        return true;
    case kRoot:
        out = volume_form(PATH_BOOT_VOLUME_NAME, st) + n.rest;
        return true;
    case kPluginInfo: {
        // The result is not null: read_name gives kPluginInfo to the three names that have a row
        // in kPluginFolders, in the same spelling.
        const PluginFolder *p = plugin_folder_named(n.component);
        std::string folder = vyl::files::preferences_folder() + "/" + p->folder;
        if (!vyl::files::is_folder(folder))
            return false;
        out = absolute_of_posix(folder, st);
        // What follows a plug-in root is one plug-in's name, not a path, so separators inside it
        // are encoded to keep it a single file name. "Wuz_AU:/Foo/Bar" in slash style ends in
        // "AudioUnits/Foo&#47;Bar.auinfo". With no name the folder itself is the result.
        if (!n.rest.empty()) {
            char encoded[MAX_PATH_CHARS * 5];
            path_sanitizeplugname(n.rest.substr(0, kMaxChars).c_str(), encoded);
            out = joined(out, encoded + std::string(p->suffix), st);
        }
        return true;
    }
    case kPackage: {
        // The first component names the package and the remainder keeps its leading separator:
        // "Name/sub/x" looks up "Name" and appends "/sub/x".
        size_t end = n.rest.find(st.sep);
        std::string posix;
        if (!package_folder(n.rest.substr(0, end), posix))
            return false;
        out = absolute_of_posix(posix, st) + (end == std::string::npos ? "" : n.rest.substr(end));
        return true;
    }
    default: {
        std::string folder = root_folder(n.kind);
        if (!vyl::files::is_folder(folder))
            return false;
        // The root alone keeps its final separator, so "Desktop:/" still
        // reads as a folder once made absolute.
        std::string root = absolute_of_posix(folder, st);
        out = (root.empty() || root.back() != st.sep ? root + st.sep : root) + n.rest;
        return true;
    }
    }
}

bool kind_in(Kind kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

// How names of other kinds are brought to one type. Kinds in fails are refused at once, and those
// in absolute_first are made absolute before the prefix test. A kind in neither list is compared
// by its working name; that suits a volume, whose working name is already absolute.
struct Rerooting {
    long type;
    std::initializer_list<int> fails;
    std::initializer_list<int> absolute_first;
};

// The numbers are Kind values. In the desktop row, 2, 4, 9, 11 and 12 refuse relative, Wuz,
// Uservyl, plug-in and package names, while 3 sends a root name through absolute.
const Rerooting kRerootings[] = {
    {PATH_TYPE_RELATIVE, {4, 6, 7, 8, 9, 11, 12}, {3}},
    {PATH_TYPE_WUZ, {2}, {3, 6, 7, 8, 9, 11, 12}},
    {PATH_TYPE_DESKTOP, {2, 4, 9, 11, 12}, {3}},
    {PATH_TYPE_TILDE, {2, 4, 6, 8, 9, 11, 12}, {3}},
    {PATH_TYPE_TEMPFOLDER, {2, 4, 6, 7, 9, 11, 12}, {3}},
    {PATH_TYPE_USERVYL, {2, 4, 6, 7, 8, 11}, {3, 12}},
    {PATH_TYPE_PLUGININFO, {2, 4, 6, 7, 8, 9, 12}, {3}},
};

const Rerooting *rerooting(long type)
{
    for (const Rerooting &r : kRerootings)
        if (r.type == type)
            return &r;
    return nullptr;
}

// Takes off at most one suffix, compared with case: "Foo.vst3info" gives "Foo", and a name without
// a known suffix comes back whole.
std::string without_info_suffix(std::string name)
{
    for (const PluginFolder &p : kPluginFolders) {
        size_t n = std::strlen(p.suffix);
        if (name.size() >= n && name.compare(name.size() - n, n, p.suffix) == 0)
            return name.substr(0, name.size() - n);
    }
    return name;
}

bool prefix_matches(const std::string &name, const std::string &root, bool exact, char sep)
{
    if (name.size() < root.size())
        return false;
    bool same = exact ? name.compare(0, root.size(), root) == 0 : strncasecmp(name.c_str(), root.c_str(), root.size()) == 0;
    // The match must end at a component boundary. A root ending in "/Users/a" must not claim
    // "/Users/ab/x", where the next character is "b". root must not be empty, or back() is
    // undefined; absolute_of_posix ensures this by always writing a volume prefix.
    return same && (name.size() == root.size() || root.back() == sep || name[root.size()] == sep);
}

// Expresses a name against the root for type by swapping the root's absolute prefix for its
// symbolic one. It fails when the name does not lie under that root.
bool reroot(const Name &n, long type, const Style &st, std::string &out)
{
    const Rerooting &r = *rerooting(type);
    // A name already of the wanted type just changes style. No folder is looked up, so this works
    // even when the folder does not exist.
    if (n.kind == static_cast<Kind>(type)) {
        out = working_name(n, st);
        if (type == PATH_TYPE_PLUGININFO)
            out = without_info_suffix(out);
        return true;
    }
    if (kind_in(n.kind, r.fails))
        return false;
    std::string name = working_name(n, st);
    if (kind_in(n.kind, r.absolute_first) && !absolute(n, st, name))
        return false;
    std::string root_posix;
    std::string prefix;
    const PluginFolder *plugin = nullptr;
    if (type == PATH_TYPE_PLUGININFO) {
        plugin = name.find("/AudioUnits") != std::string::npos ? &kPluginFolders[0]
                 : name.find("/VST3s") != std::string::npos    ? &kPluginFolders[1]
                                                               : &kPluginFolders[2];
        root_posix = vyl::files::preferences_folder() + "/" + plugin->folder;
        prefix = volume_form(plugin->root, st);
    } else {
        root_posix = root_folder(static_cast<Kind>(type));
        prefix = type == PATH_TYPE_RELATIVE ? st.relative
                 : type == PATH_TYPE_TILDE  ? st.home
                                            : volume_form(type == PATH_TYPE_WUZ          ? "Wuz"
                                                          : type == PATH_TYPE_DESKTOP    ? "Desktop"
                                                          : type == PATH_TYPE_TEMPFOLDER ? "Tempfolder"
                                                                                         : "Uservyl",
                                                          st);
    }
    if (root_posix.empty())
        return false;
    const std::string root = absolute_of_posix(root_posix, st);
    // Letter case counts for the application folder and is ignored for the other roots.
    if (!prefix_matches(name, root, type == PATH_TYPE_RELATIVE, st.sep))
        return false;
    // One separator goes because prefix already ends in one: ".../Desktop/x/y" leaves "x/y", which
    // becomes "Desktop:/x/y".
    std::string remainder = skip_separators(name, root.size(), 1);
    if (plugin) {
        char decoded[MAX_PATH_CHARS];
        path_desanitizeplugname(without_info_suffix(remainder).substr(0, kMaxChars).c_str(), decoded);
        remainder = decoded;
    }
    out = prefix + remainder;
    return true;
}

// Gives the form that starts at the root, with other volumes placed under Volumes. A root name
// needs no detour through absolute.
bool boot_form(const Name &n, const Style &st, std::string &out)
{
    if (n.kind == kRoot) {
        out = working_name(n, st);
        return true;
    }
    std::string name;
    if (!absolute(n, st, name))
        return false;
    size_t colon = name.find(':');
    std::string volume = name.substr(0, colon);
    std::string rest = colon == std::string::npos ? "" : skip_separators(name, colon + 1, 2);
    for (char &c : rest)
        if (is_separator(c))
            c = st.sep;
    // Volume names are compared without case. "Data:/x" on a volume other than the boot one gives
    // "/Volumes/Data/x", while the boot volume's "/x" stands alone.
    if (strcasecmp(volume.c_str(), PATH_BOOT_VOLUME_NAME) == 0)
        out = st.root + rest;
    else
        out = st.root + std::string("Volumes") + st.sep + volume + st.sep + rest;
    return true;
}

// Picks the conversion by type, then cuts and normalizes the result. A false return means the name
// cannot be expressed in that type.
bool conform(const char *src, long style, long type, std::string &out)
{
    if (type == PATH_TYPE_DATABASE) {
        // Starts empty, so out is an empty string if the converter writes nothing. style plays no
        // part for this type.
        char converted[MAX_PATH_CHARS] = "";
        vyldb_pathname_conform(src, converted);
        out = converted;
        return true;
    }
    // A native absolute path is handed back as it is: dot components stay, and "/Volumes/Data/x"
    // is not taken apart.
    if (style == PATH_STYLE_NATIVE && type == PATH_TYPE_PATH && src[0] == '/') {
        out = src;
        return true;
    }
    const Style &st = style_of(style);
    std::string source(src, strnlen(src, MAX_PATH_CHARS));
    const Name n = read_name(source, st);
    bool ok = true;
    // These types keep the root the name came with and change just its style. The test relies on
    // the numeric order of the PATH_TYPE_ constants, as does the one before normalizing.
    if (type == PATH_TYPE_IGNORE || type > PATH_TYPE_PLUGININFO)
        out = working_name(n, st);
    else if (type == PATH_TYPE_ABSOLUTE)
        ok = absolute(n, st, out);
    else if (type == PATH_TYPE_BOOT || type == PATH_TYPE_PATH)
        ok = boot_form(n, st, out);
    else
        ok = reroot(n, type, st, out);
    if (!ok)
        return false;
    // Must come before the memcpy, which copies the whole string and its terminator into a fixed
    // buffer.
    if (out.size() > kMaxChars)
        out.resize(kMaxChars);
    if (type <= PATH_TYPE_PLUGININFO) {
        char buffer[MAX_PATH_CHARS];
        std::memcpy(buffer, out.c_str(), out.size() + 1);
        path_normalize(buffer, st.sep);
        out = buffer;
    }
    return true;
}

} // namespace

namespace vyl::files {

t_pathid package_path(t_symbol *name)
{
    // The pointer is copied under the lock and called after it is released, so a lookup may itself
    // call path_setpackagelookup without waiting on the mutex its own thread holds.
    t_package_lookup lookup;
    {
        std::lock_guard<std::mutex> lock(s_hooks_mutex);
        lookup = s_package_lookup;
    }
    return lookup ? lookup(name) : 0;
}

} // namespace vyl::files

extern "C" {

// Returns 0, or -1 on failure. A null argument leaves dst untouched, while a failed conversion
// empties it. The result is built apart from both buffers, so src and dst may be the same.
short path_nameconform(const char *src, char *dst, long style, long type)
{
    if (!src || !dst)
        return -1;
    std::string out;
    if (!conform(src, style, type, out)) {
        dst[0] = '\0';
        return -1;
    }
    vyl::files::copy_name(out, dst);
    return 0;
}

// Passing null removes the lookup; package names then fail to convert.
void path_setpackagelookup(t_package_lookup lookup)
{
    std::lock_guard<std::mutex> lock(s_hooks_mutex);
    s_package_lookup = lookup;
}

t_pathid path_packagefolder(t_symbol *name)
{
    std::lock_guard<std::mutex> lock(s_hooks_mutex);
    // The call runs with s_hooks_mutex held, so another thread's path_setpackagelookup waits until
    // the lookup returns.
    return s_package_lookup && name ? s_package_lookup(name) : 0;
}

} // extern "C"
