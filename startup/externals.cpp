/*
 * Loading external object bundles: the bundle's shared library is opened
 * for good and its entry function ("ext_main", else "main") runs inside a
 * class-installation record, so that the classes it makes and registers
 * take the names the object-name table ties to its file.  A file that
 * failed is remembered until the main thread's next pass, so a document
 * holding a hundred boxes of a broken external reports it once.
 *
 * Also here: the package server's list the class factory asks for (none
 * known).
 */
#include <cstring>
#include <string>
#include <unordered_set>

#include "external_image.h"
#include "vyl/defer.h"
#include "vyl/internal/classfactory.h"
#include "vyl/internal/external.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/internal/types.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/version.h"

char g_vyl_nocfmload = 1;

namespace {

using vyl::externals::Found;

std::unordered_set<std::string> &failed_this_pass()
{
    static auto *failed = new std::unordered_set<std::string>;
    return *failed;
}

std::string full_name(short path, const char *filename)
{
    char full[MAX_PATH_CHARS] = {};
    if (!filename || path_topathname(path, filename, full) != 0)
        return "";
    return full;
}

std::string system_name(short path, const char *filename)
{
    char posix[MAX_PATH_CHARS] = {};
    if (!filename || path_toabsolutesystempath(path, filename, posix) != 0)
        return "";
    return posix;
}

bool has_bundle_suffix(const char *filename)
{
    const size_t n = std::strlen(filename);
    return n > 4 && std::strcmp(filename + n - 4, ".vyo") == 0;
}

/* An external built for another interface: another major, or a newer minor
   than this kernel's, may call a name that does not resolve. */
bool refuses_interface(void *image, const char *classname)
{
    auto *recorded = static_cast<const long *>(vyl::externals::image_symbol(image, VYL_EXTERNAL_API_SYMBOL));
    if (!recorded)
        return false;
    const long major = *recorded >> 16, minor = *recorded & 0xffff;
    if (major == VYL_API_VERSION_MAJOR && minor <= VYL_API_VERSION_MINOR)
        return false;
    error("%s: built for plug-in interface %ld.%ld; this application has %d.%d", classname, major, minor,
          VYL_API_VERSION_MAJOR, VYL_API_VERSION_MINOR);
    return true;
}

void clear_failures(void *, t_symbol *, short, t_atom *)
{
    external_loadfailclear();
}

using entry_function = void (*)(void *);

/* Runs the entry function as the installation of the class `name`. */
void install(entry_function entry, void *image, t_symbol *name, const char *filename, short path)
{
    t_symbol *loading = gensym("#I");
    t_messlist loader = {};
    loader.m_sym = name;
    loading->s_thing = reinterpret_cast<t_object *>(name);
    c_setup(&loader, name, path, gensym(filename));
    entry(image);
    nametab_makealiases(gensym(filename));
    c_install(nullptr);
    loading->s_thing = nullptr;
}

/* Loads the bundle's image, or says why not and remembers the failure. */
void *open_bundle_image(const std::string &bundle, const char *classname, const char *filename, short path)
{
    std::string executable;
    if (vyl::externals::executable_of(bundle, executable) != Found::executable) {
        error("%s: unable to create object bundle", classname);
        external_loadfailset(path, const_cast<char *>(filename));
        return nullptr;
    }
    std::string why;
    void *image = vyl::externals::open_image(executable, why);
    if (!image) {
        error("%s: unable to load object bundle executable", classname);
        error("%s: %s", classname, why.c_str());
        external_loadfailset(path, const_cast<char *>(filename));
    }
    return image;
}

} // namespace

short external_load(char *filename, short path, t_symbol **classname)
{
    if (!filename || !classname || !*classname)
        return -1;
    if (path > 0) // found in a collective's volume
        return xpcoll_extload(filename, classname, path);
    char suffix[64] = {};
    if (fileformat_ispkg(filename, path, suffix, nullptr)) {
        if (std::strcmp(suffix, ".vyo") != 0)
            return -1;
    } else if (!has_bundle_suffix(filename)) {
        error("%s: unknown external object type", filename);
        return -1;
    }
    return external_bundleload(nullptr, filename, const_cast<char *>((*classname)->s_name), path);
}

short external_bundleload(void *memory, char *filename, char *classname, short path)
{
    if (!filename || !classname)
        return -1;
    char name[256];
    strncpy_zero(name, classname, sizeof name);
    if (memory) {
        error("can't load extern %s from memory", filename);
        return -1;
    }
    if (external_loadfailcheck(path, filename))
        return -1;
    const std::string bundle = system_name(path, filename);
    if (bundle.empty())
        return -1;
    void *image = open_bundle_image(bundle, name, filename, path);
    if (!image)
        return -1;
    if (refuses_interface(image, name)) {
        external_loadfailset(path, filename);
        return -1;
    }
    auto entry = reinterpret_cast<entry_function>(vyl::externals::image_symbol(image, "ext_main"));
    if (!entry)
        entry = reinterpret_cast<entry_function>(vyl::externals::image_symbol(image, "main"));
    if (!entry) {
        error("%s: unable to load extern, object has no function named 'ext_main' or 'main'", name);
        external_loadfailset(path, filename);
        return -1;
    }
    install(entry, image, gensym(name), filename, path);
    classfilename_verify_version(filename, path, name, 1);
    return 0;
}

short external_loadfailcheck(short path, char *filename)
{
    const std::string full = full_name(path, filename);
    return !full.empty() && failed_this_pass().count(full) ? 1 : 0;
}

void external_loadfailset(short path, char *filename)
{
    const std::string full = full_name(path, filename);
    if (full.empty())
        return;
    failed_this_pass().insert(full);
    defer_low(nullptr, as_method(clear_failures), nullptr, 0, nullptr);
}

void external_loadfailclear(void)
{
    failed_this_pass().clear();
}

void Install(void) {}

long force_install(void)
{
    bug("force_install: no longer supported");
    return 0;
}

struct dictionary *packages_getserverpackages(void)
{
    return nullptr;
}
