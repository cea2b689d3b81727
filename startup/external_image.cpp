/*
 * Finding and opening the shared library of an external.  The ELF header
 * is read before the dynamic loader sees the file, because the loader's own
 * message for a library of another machine ("cannot open shared object
 * file", "wrong ELF class") does not tell a user what is wrong with it.
 */
#include "external_image.h"

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "vyl/internal/property_list.h"

namespace vyl::externals {
namespace {

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// counts as no folder.
bool is_folder(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

/* "name" of ".../name.vyo" (a trailing slash allowed). */
std::string base_name(std::string bundle)
{
    // Without this, "/x/name.vyo/" would yield an empty name, since the last slash would end the
    // string. The size test leaves a lone "/" in place.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const size_t slash = bundle.rfind('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last suffix goes, so "a.b.vyo" gives "a.b"; a name whose only dot leads it stays
    // whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

const char *machine_name(unsigned machine)
{
    switch (machine) {
    case EM_386: return "i386";
    case EM_ARM: return "arm";
    case EM_AARCH64: return "aarch64";
    case EM_PPC: return "powerpc";
    case EM_PPC64: return "powerpc64";
    case EM_RISCV: return "riscv";
    case EM_S390: return "s390";
    default: return nullptr;
    }
}

} // namespace

// Only works out the path and does not check that the image is there; a missing one is reported by
// image_problem when open_image runs. The output is set only with Found::executable.
Found executable_of(const std::string &bundle, std::string &executable)
{
    if (!exists(bundle))
        return Found::missing;
    if (!is_folder(bundle)) {
        executable = bundle;
        return Found::executable;
    }
    if (!is_folder(bundle + "/Contents"))
        return Found::no_bundle;
    std::string name = base_name(bundle) + ".so";
    vyl::files::PropertyList list;
    std::string error;
    // An unreadable list or an absent or empty entry keeps the default name. A name with a slash
    // is ignored too, as it could lead out of "Contents/Linux".
    if (vyl::files::read_property_list(property_list_of(bundle), list, error)) {
        auto named = list.texts.find("CFBundleExecutable");
        if (named != list.texts.end() && !named->second.empty() && named->second.find('/') == std::string::npos)
            name = named->second;
    }
    executable = bundle + "/Contents/Linux/" + name;
    return Found::executable;
}

std::string property_list_of(const std::string &bundle)
{
    return is_folder(bundle) ? bundle + "/Contents/Info.plist" : "";
}

std::string image_problem(const std::string &executable)
{
    std::ifstream in(executable, std::ios::binary);
    if (!in)
        return "the executable " + executable + " is missing";
    unsigned char header[sizeof(Elf64_Ehdr)] = {};
    in.read(reinterpret_cast<char *>(header), sizeof header);
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0)
        return "the file is empty";
    if (got < EI_NIDENT || std::memcmp(header, ELFMAG, SELFMAG) != 0)
        return "not a shared library (no ELF header)";
    // Tested before the full length, because a 32-bit ELF header is 52 bytes against 64 and a tiny
    // file would otherwise get the vaguer message below.
    if (header[EI_CLASS] == ELFCLASS32)
        return "a 32-bit library; this application is 64-bit";
    if (header[EI_CLASS] != ELFCLASS64 || got < sizeof(Elf64_Ehdr) || header[EI_DATA] != ELFDATA2LSB)
        return "not a 64-bit little-endian ELF file";
    Elf64_Ehdr elf;
    // Copied because the byte buffer need not be aligned for the struct; its fields read correctly
    // as the byte order was checked above.
    std::memcpy(&elf, header, sizeof elf);
    if (elf.e_machine != EM_X86_64) {
        const char *other = machine_name(elf.e_machine);
        return std::string("built for another machine (") +
               (other ? other : "machine " + std::to_string(elf.e_machine)) + "); this application runs on x86_64";
    }
    if (elf.e_type != ET_DYN)
        return "not a shared library (an ELF file of another type)";
    return "";
}

void *open_image(const std::string &executable, std::string &why)
{
    why = image_problem(executable);
    if (!why.empty())
        return nullptr;
    // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps one
    // external's "ext_main" from serving another library's lookups.
    void *image = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!image) {
        const char *reason = dlerror();
        why = reason ? reason : "the dynamic loader refused it";
    }
    return image;
}

void *image_symbol(void *image, const char *name)
{
    // A null handle can mean the default search scope to dlsym, which could then find the
    // application's own "main".
    return image ? dlsym(image, name) : nullptr;
}

} // namespace vyl::externals
