/*
 * System information.  The application name is the executable's file name
 * (conformed to Unicode form C), "Vyl" when it cannot be read; the system
 * version comes from uname, the process facts from the kernel's files and
 * sysconf.  sysinfo_acquire runs first thing at start-up; the name getter
 * acquires on its own when called earlier.
 */
#include "vyl/sysinfo.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"

extern char **environ;

namespace {

constexpr size_t kAppNameSize = 256;
char s_appname[kAppNameSize];
char s_osversion[512];
std::once_flag s_acquired;

// The executable's file name, or empty when the kernel cannot tell it.
std::string executable_name()
{
    char target[4096];
    ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0)
        return {};
    target[n] = '\0';
    const char *slash = std::strrchr(target, '/');
    return slash ? slash + 1 : target;
}

// Copies text conformed to form C into a buffer of size bytes, cut on a
// character boundary.
void store_conformed(const std::string &text, char *buffer, size_t size)
{
    char *conformed = nullptr;
    long length = 0;
    std::string value = text;
    if (vylstring_conform(text.c_str(), static_cast<long>(text.size()), &conformed, &length) == 0 && conformed) {
        value.assign(conformed, static_cast<size_t>(length));
        sysmem_freeptr(conformed);
    }
    size_t n = std::min(value.size(), size - 1);
    while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
}

void acquire_once()
{
    std::string name = executable_name();
    store_conformed(name.empty() ? "Vyl" : name, s_appname, kAppNameSize);
}

// Leading numbers of the kernel release, such as 6, 1 and 0 of "6.1.0-18-amd64".
void release_numbers(long *major, long *minor, long *patch)
{
    struct utsname u {};
    long parts[3] = {0, 0, 0};
    if (uname(&u) == 0)
        std::sscanf(u.release, "%ld.%ld.%ld", &parts[0], &parts[1], &parts[2]);
    if (major)
        *major = parts[0];
    if (minor)
        *minor = parts[1];
    if (patch)
        *patch = parts[2];
}

long bcd_byte(long n)
{
    n = n < 0 ? 0 : n % 100;
    return ((n / 10) << 4) | (n % 10);
}

} // namespace

extern "C" {

void sysinfo_acquire(void)
{
    std::call_once(s_acquired, acquire_once);
}

t_symbol *sysinfo_getappname(void)
{
    sysinfo_acquire();
    t_symbol *s = gensym("__#appname#__");
    s->s_thing = reinterpret_cast<struct object *>(s_appname);
    return s;
}

const char *sysinfo_getosversionstring(void)
{
    struct utsname u {};
    if (uname(&u) != 0)
        std::snprintf(s_osversion, sizeof s_osversion, "Linux");
    else
        std::snprintf(s_osversion, sizeof s_osversion, "Linux %s %s", u.release, u.machine);
    return s_osversion;
}

void sysinfo_getosversion(long *major, long *minor, long *patch)
{
    release_numbers(major, minor, patch);
}

void sysinfo_gestalt_get_sysvers(long *major, long *minor, long *patch)
{
    release_numbers(major, minor, patch);
}

long sysinfo_gestalt_get_sysv(void)
{
    long major = 0, minor = 0, patch = 0;
    release_numbers(&major, &minor, &patch);
    return (bcd_byte(major) << 16) | (bcd_byte(minor) << 8) | bcd_byte(patch);
}

t_symbol *sysinfo_gestalt_get_systemversion(void)
{
    struct utsname u {};
    return gensym(uname(&u) == 0 ? u.release : "");
}

long sysinfo_gestalt_get_pid(void)
{
    return static_cast<long>(getpid());
}

t_symbol *sysinfo_gestalt_get_processname(void)
{
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return gensym(name.c_str());
}

long sysinfo_gestalt_get_processorcount(void)
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? n : 1;
}

t_atom_long sysinfo_gestalt_get_physicalmemory(void)
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<t_atom_long>(pages) * size : 0;
}

t_symbol *sysinfo_gestalt_get_hostname(void)
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    return gensym(name);
}

struct _atomarray *sysinfo_gestalt_get_arguments(void)
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    t_atomarray *args = atomarray_new(0, nullptr);
    if (!args)
        return nullptr;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos)
            end = all.size();
        t_atom a;
        atom_setsym(&a, gensym(all.substr(at, end - at).c_str()));
        atomarray_appendatom(args, &a);
        at = end + 1;
    }
    return args;
}

struct dictionary *sysinfo_gestalt_get_environment(void)
{
    t_dictionary *env = dictionary_new();
    if (!env)
        return nullptr;
    for (char **e = environ; e && *e; ++e) {
        const char *eq = std::strchr(*e, '=');
        if (!eq || eq == *e)
            continue;
        dictionary_appendsym(env, gensym(std::string(*e, static_cast<size_t>(eq - *e)).c_str()), gensym(eq + 1));
    }
    return env;
}

} // extern "C"
