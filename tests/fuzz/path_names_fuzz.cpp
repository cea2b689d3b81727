// Fuzzes the readers of path names and of text from outside: path-name
// conversion in every style and type, dot-component resolution, splitting,
// encoding detection, normalisation and UTF-8 to UTF-16.  The first byte
// picks the style (low 3 bits) and the type (next 4 bits); the rest is the
// name.  Every output must fit the path-name buffer it was given, which is
// exactly MAX_PATH_CHARS bytes so that the address checker sees any byte
// written past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/path.h"
#include "vyl/vyl.h"
#include "vyl/internal/path_names.h"

namespace {

using vyl::fuzz::require;

std::unique_ptr<char[]> buffer()
{
    std::unique_ptr<char[]> b(new char[MAX_PATH_CHARS]);
    b[0] = '\0';
    return b;
}

void split_and_inspect(const char *name)
{
    auto a = buffer(), b = buffer();
    path_splitnames(name, a.get(), b.get());
    require(std::strlen(a.get()) < MAX_PATH_CHARS && std::strlen(b.get()) < MAX_PATH_CHARS);
    path_lastname(name, a.get());
    path_namefrompathname(name, b.get());
    path_sanitizeplugname(name, a.get());
    path_desanitizeplugname(a.get(), b.get());
    short kind;
    path_namehasseparators(name, &kind);
    path_getstyle(name);
    path_getseparator(name);
    std::strncpy(a.get(), name, MAX_PATH_CHARS - 1);
    a[MAX_PATH_CHARS - 1] = '\0';
    path_normalize(a.get(), '/');
    path_normalize(a.get(), ':');
    require(std::strlen(a.get()) < MAX_PATH_CHARS);
}

void text_readers(const uint8_t *data, size_t size, const char *text)
{
    long ascii = 0;
    require(charset_whichencoding(reinterpret_cast<const char *>(data), static_cast<long>(size), &ascii) != nullptr);
    char *out = nullptr;
    long length = 0;
    if (vylstring_conform(text, static_cast<long>(std::strlen(text)), &out, &length)) {
        require(out && std::strlen(out) < static_cast<size_t>(length));
        sysmem_freeptr(out);
    }
    unsigned short *units = UTF8ToUnicode(text, &length);
    require(units && units[length] == 0);
    sysmem_freeptr(units);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    charset_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const long style = data[0] & 7, type = (data[0] >> 3) & 15;
    const std::string name(reinterpret_cast<const char *>(data + 1), size - 1);
    auto dst = buffer();
    short err = path_nameconform(name.c_str(), dst.get(), style, type);
    require(std::strlen(dst.get()) < MAX_PATH_CHARS && (err == 0 || dst[0] == '\0'));
    split_and_inspect(name.c_str());
    text_readers(data + 1, size - 1, name.c_str());
    return 0;
}
