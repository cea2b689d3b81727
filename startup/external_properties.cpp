/*
 * What external bundles say of themselves: the texts of the dictionary
 * "WuzObjectProperties" in their property list, read once per file name
 * and kept for the run, and the version of a factory external (one marked
 * "wuzfactoryexternal" "yes", shipped with the application) compared with
 * the application's, so that an outdated or foreign copy found on the
 * search path is noticed.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "external_image.h"
#include "vyl/hashtab.h"
#include "vyl/internal/external.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/property_list.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/path_names.h"
#include "vyl/typelist.h"

namespace {

using Version = std::tuple<int, int, int>;

/* Up to three decimal numbers "a.b.c"; missing ones are 0. */
Version parse_version(const std::string &text)
{
    int major = 0, minor = 0, patch = 0;
    std::sscanf(text.c_str(), "%d.%d.%d", &major, &minor, &patch);
    return {major, minor, patch};
}

const Version &application_version()
{
    static const Version version = parse_version(vyl_versionstring());
    return version;
}

/* The bundle's property list, when its file can be found and read. */
bool read_list(t_symbol *filename, short path, vyl::files::PropertyList &list)
{
    if (!filename || !path)
        return false;
    char posix[MAX_PATH_CHARS] = {};
    if (path_toabsolutesystempath(path, filename->s_name, posix) != 0)
        return false;
    std::string error;
    return vyl::files::read_property_list(vyl::externals::property_list_of(posix), list, error);
}

/* Finds a bundle by name among the external object types. */
short locate(t_symbol *filename, short *path)
{
    char name[2048];
    strncpy_zero(name, filename->s_name, sizeof name);
    t_typelist types;
    short count = 0;
    typelist_make(types, TYPELIST_EXTERNALS, &count);
    t_fourcc type = 0;
    return locatefile_extended(name, path, &type, types, count);
}

t_hashtab *cache()
{
    static t_hashtab *tables = hashtab_new(0);
    return tables;
}

} // namespace

long classfilename_doreadproperties(t_symbol *filename, short path, t_hashtab *table)
{
    vyl::files::PropertyList list;
    if (!table || !read_list(filename, path, list))
        return -1;
    auto found = list.dictionaries.find("WuzObjectProperties");
    if (found == list.dictionaries.end())
        return 0;
    for (const auto &[key, value] : found->second)
        hashtab_storesym(table, gensym(key.substr(0, 255).c_str()), gensym(value.substr(0, 511).c_str()));
    return 0;
}

long classfilename_readproperties(t_symbol *filename, short path, t_hashtab *table)
{
    if (!filename)
        return -1;
    if (!path && locate(filename, &path) != 0)
        return -1;
    return classfilename_doreadproperties(filename, path, table);
}

t_symbol *classfilename_getproperty_forfile(t_symbol *filename, short path, t_symbol *key)
{
    if (!filename || !key)
        return nullptr;
    t_object *held = nullptr;
    if (hashtab_lookup(cache(), filename, &held) != 0) {
        t_hashtab *table = hashtab_new(0);
        classfilename_readproperties(filename, path, table); // stays empty when unreadable
        hashtab_store(cache(), filename, reinterpret_cast<t_object *>(table));
        held = reinterpret_cast<t_object *>(table);
    }
    t_symbol *value = nullptr;
    return hashtab_lookupsym(reinterpret_cast<t_hashtab *>(held), key, &value) == 0 ? value : nullptr;
}

t_symbol *classfilename_getproperty(t_symbol *filename, t_symbol *key)
{
    return classfilename_getproperty_forfile(filename, 0, key);
}

/* Versions compare part by part: packing the parts into one number would
   make 8.0.27 equal to 8.1.11. */
long classfilename_verify_version(const char *filename, short path, const char *displayname, long report)
{
    if (!filename || !path)
        return 0;
    t_symbol *factory = classfilename_getproperty_forfile(gensym(filename), path, gensym("wuzfactoryexternal"));
    if (factory != gensym("yes"))
        return 0;
    vyl::files::PropertyList list;
    if (!read_list(gensym(filename), path, list))
        return 0;
    auto text = list.texts.find("CFBundleVersion");
    const Version theirs = text == list.texts.end() ? Version{} : parse_version(text->second.substr(0, 63));
    const Version &ours = application_version();
    if (theirs == ours)
        return 0;
    const bool newer = theirs > ours;
    if (report) {
        bug("You are using %s version of '%s' (%d.%d.%d) than was shipped with Vyl %s.", newer ? "a newer" : "an older",
            displayname ? displayname : filename, std::get<0>(theirs), std::get<1>(theirs), std::get<2>(theirs),
            vyl_versionstring());
        bug("Please verify your installation and your search paths.");
    }
    return newer ? 1 : -1;
}
