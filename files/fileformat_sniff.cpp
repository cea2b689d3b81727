/*
 * Content sniffers and the decision of a file's type.  A sniffer proves one
 * type from a file's first bytes; a type keeps its first sniffer.  A run
 * opens the file once and reads lazily as much as the sniffers ask for (at
 * most 256 bytes).  The text test defines "printable" itself, without the
 * process locale: printable ASCII, the white-space controls and whole or
 * cut-off UTF-8 sequences of printable characters.
 */
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "fileformat_internal.h"
#include "path_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/sysfile.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

// Decides a file's type from its name first and its bytes second. fileformat_filetype tests for
// bundles and folders, looks the suffix up in the type table, and can sniff when the suffix is
// missing, unknown or shared by several types. A sniff builds a Run, takes copies of the wanted
// sniffers and tries them in order until one matches or the file cannot be opened. The sniffer
// list is shared between threads under its own lock, and the built-in sniffers come in through the
// same fileformat_installsniffer as later ones.
constexpr long kTextBytes = 16;
// Pattern cells are compared with bytes of 0 to 255, so a cell of 256 fails on whatever the file
// holds.
constexpr unsigned short kNeverMatches = 256;

struct Sniffer {
    t_fourcc type;
    t_sniffer_test test;
    // Bytes the test wants to see, at most FILEFORMAT_SNIFF_BYTES; a pattern, if there is one, has
    // this many cells.
    long length;
    std::vector<unsigned short> pattern;
};

struct Sniffers {
    std::shared_mutex lock;
    std::vector<Sniffer> list;
};

Sniffers &sniffers()
{
    static Sniffers s;
    return s;
}

/* Lead bytes of two- to four-byte sequences, and their first continuation
   byte's range (no overlong forms, surrogates or code points past U+10FFFF;
   C2 80 to C2 9F are control characters). */
bool sequence_start(unsigned char c, int &length, unsigned char &lo, unsigned char &hi)
{
    lo = 0x80;
    hi = 0xBF;
    if (c == 0xC2) {
        length = 2;
        lo = 0xA0;
    } else if (c > 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Reached by bytes that cannot start a printable sequence: stray continuation bytes, C0,
        // C1, F5 and up, and the ASCII controls that text_test did not accept.
        return false;
    }
    return true;
}

// Steps through the bytes one character at a time and fails on the first that is not printable.
// With no bytes at all it succeeds, so an empty file counts as text.
long text_test(t_sysfile *, const unsigned char *data, long, long count, t_ptr_size filelength,
               const unsigned short *)
{
    /* A sequence may be cut by the end of the bytes only where the file goes on. */
    const bool more = filelength > static_cast<t_ptr_size>(count);
    for (long i = 0; i < count;) {
        unsigned char c = data[i];
        if ((c >= 0x20 && c < 0x7F) || (c >= 0x09 && c <= 0x0D)) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char lo, hi;
        if (!sequence_start(c, length, lo, hi))
            return 0;
        // With 16 bytes present and E2 at index 14, the sequence would end at 17. That is accepted
        // if the file is longer, and then the one continuation byte present, at 15, is still
        // checked below.
        if (i + length > count && !more)
            return 0;
        for (int k = 1; k < length && i + k < count; ++k) {
            unsigned char next = data[i + k];
            if (k == 1 ? (next < lo || next > hi) : (next < 0x80 || next > 0xBF))
                return 0;
        }
        i += length;
    }
    return 1;
}

long pattern_test(t_sysfile *, const unsigned char *data, long, long count, t_ptr_size, const unsigned short *pattern)
{
    if (count <= 0 || !pattern)
        return 0;
    for (long i = 0; i < count; ++i)
        if (pattern[i] != FILEFORMAT_PATTERN_ANY && pattern[i] != data[i])
            return 0;
    return 1;
}

/* The whole eight-byte header of either legacy version must agree. */
long binary_patcher_test(t_sysfile *, const unsigned char *data, long, long count, t_ptr_size, const unsigned short *)
{
    static const unsigned char kVersion2[8] = {2, 0, 0, 0, 'p', 'v', 'y', 'l'};
    static const unsigned char kVersion3[8] = {3, 0, 0, 0, 'p', 'v', 'y', 'l'};
    // The count is tested first, because bytes past it in the buffer may not have been filled in.
    return count >= 8 && (!std::memcmp(data, kVersion2, 8) || !std::memcmp(data, kVersion3, 8)) ? 1 : 0;
}

std::vector<unsigned short> pattern_of(const char *text, std::initializer_list<int> any = {})
{
    std::vector<unsigned short> p;
    for (const char *c = text; *c; ++c)
        p.push_back(static_cast<unsigned char>(*c));
    // Turns the placeholder characters at these positions into cells that match anything; each
    // index must lie inside the text.
    for (int i : any)
        p[static_cast<size_t>(i)] = FILEFORMAT_PATTERN_ANY;
    return p;
}

void install(t_fourcc type, t_sniffer_test test, long length, const std::vector<unsigned short> &pattern = {})
{
    fileformat_installsniffer(type, test, length, pattern.empty() ? nullptr : pattern.data());
}

/* One run's record: the file (or nothing, for memory) and what it read. */
struct Run {
    std::string name;
    short path = 0;
    bool memory = false;
    bool opened = false;
    bool failed = false;
    t_filehandle file = nullptr;
    t_ptr_size filelength = 0;
    // Only the first `present` bytes are valid; the rest is left uninitialised.
    unsigned char data[FILEFORMAT_SNIFF_BYTES];
    long present = 0;

    ~Run()
    {
        if (file)
            sysfile_close(file);
    }

    /* Makes `wanted` bytes present when the file has them. */
    bool fill(long wanted)
    {
        wanted = std::min<long>(wanted, FILEFORMAT_SNIFF_BYTES);
        if (memory)
            return true;
        if (!opened) {
            // Set before the attempt, so a failed open is not tried again; if only the length
            // query fails, the destructor still closes the file.
            opened = true;
            if (path_opensysfile(name.c_str(), path, &file, PATH_READ_PERM) != 0 ||
                sysfile_geteof(file, &filelength) != 0) {
                failed = true;
                return false;
            }
        }
        if (failed)
            return false;
        // Reads just the bytes not yet there: in a long file, after a 16-byte sniffer, one wanting
        // 4 reads nothing and one wanting 32 reads from offset 16.
        long reachable = static_cast<long>(std::min<t_ptr_size>(filelength, static_cast<t_ptr_size>(wanted)));
        if (reachable > present) {
            t_ptr_size n = static_cast<t_ptr_size>(reachable - present);
            sysfile_setpos(file, SYSFILE_FROMSTART, present);
            sysfile_read(file, &n, data + present);
            present += static_cast<long>(n);
        }
        return true;
    }

    bool matches(const Sniffer &s)
    {
        if (!fill(s.length))
            return false;
        // A test is told of no more bytes than it asked for, though earlier sniffers may have read
        // further.
        long count = std::min(present, s.length);
        return s.test(file, data, 0, count, filelength, s.pattern.empty() ? nullptr : s.pattern.data()) != 0;
    }
};

/* The sniffers to run, in order: all of them, or those of each listed
   type in the list's order. */
std::vector<Sniffer> sniffers_for(const t_fourcc *types, short count)
{
    // Returns copies, so the lock is released before the tests and their file reads start.
    Sniffers &s = sniffers();
    std::shared_lock<std::shared_mutex> lock(s.lock);
    if (!types || count <= 0)
        return s.list;
    std::vector<Sniffer> chosen;
    for (short i = 0; i < count; ++i)
        for (const Sniffer &sniffer : s.list)
            if (sniffer.type == types[i])
                chosen.push_back(sniffer);
    return chosen;
}

// Writes *type only on a match; fileformat_filetype_foldertest relies on its earlier value staying
// otherwise. An open failure ends the run, since the remaining sniffers would need the same file.
long run(Run &r, t_fourcc *type, const t_fourcc *types, short count)
{
    for (const Sniffer &s : sniffers_for(types, count)) {
        if (r.matches(s)) {
            if (type)
                *type = s.type;
            return 1;
        }
        if (r.failed)
            return 0;
    }
    return 0;
}

bool is_package_suffix(const char *suffix)
{
    static const char *const kPackages[] = {".vyo", ".app", ".component"};
    for (const char *p : kPackages)
        if (strcasecmp(suffix, p) == 0)
            return true;
    return false;
}

std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

} // namespace

namespace vyl::fileformat {

void install_builtin_sniffers()
{
    // Installed first, so without a type list a file whose opening bytes are all printable is TEXT
    // before any built-in pattern is tried.
    install(vyl_fourcc("TEXT"), text_test, kTextBytes);
    install(vyl_fourcc("vylb"), binary_patcher_test, 16);
    install(vyl_fourcc("vy@c"), pattern_test, 4, pattern_of("vy@c"));
    // Cells 4 to 7 cover the chunk length, which differs from file to file. With 11 cells the last
    // letter of the form type is left open, so AIFC files match as well.
    install(vyl_fourcc("AIFF"), pattern_test, 11, pattern_of("FORM....AIF", {4, 5, 6, 7}));
    install(vyl_fourcc("NxTS"), pattern_test, 4, pattern_of(".snd"));
    install(vyl_fourcc("WAVE"), pattern_test, 12, pattern_of("RIFF....WAVE", {4, 5, 6, 7}));
    install(vyl_fourcc("Midi"), pattern_test, 4, pattern_of("MThd"));
    install(vyl_fourcc("GIFf"), pattern_test, 3, pattern_of("GIF"));
    install(vyl_fourcc("JPEG"), pattern_test, 3, {0xFF, 0xD8, 0xFF});
    install(vyl_fourcc("MooV"), pattern_test, 8, pattern_of("....moov", {0, 1, 2, 3}));
}

} // namespace vyl::fileformat

extern "C" {

void fileformat_installsniffer(t_fourcc type, t_sniffer_test test, long length, const unsigned short *pattern)
{
    if (!test || length < 0 || length > FILEFORMAT_SNIFF_BYTES)
        return;
    // Must come before the lock: building the table installs the built-in sniffers through this
    // function, which would then wait for a lock this thread already holds. It also lets the
    // built-ins claim their types first.
    vyl::fileformat::table_ready();
    Sniffers &s = sniffers();
    std::unique_lock<std::shared_mutex> lock(s.lock);
    for (const Sniffer &existing : s.list)
        if (existing.type == type)
            return;
    s.list.push_back(Sniffer{type, test, length,
                             pattern ? std::vector<unsigned short>(pattern, pattern + length)
                                     : std::vector<unsigned short>{}});
}

// Takes a type followed by one cell per argument. "Abcd 77 T * 100" gives the cells 77, 84,
// anything and 100, and a sniffer of length 4.
t_kernel_err fileformat_definesniffer(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != ATOMTYPE_SYM || argc - 1 > FILEFORMAT_SNIFF_BYTES)
        return 0;
    t_fourcc type = 0;
    fileformat_symtofiletype(argv[0].a_w.w_sym, &type);
    std::vector<unsigned short> pattern;
    for (long i = 1; i < argc; ++i) {
        const t_atom &a = argv[i];
        if (a.a_type == ATOMTYPE_LONG) {
            pattern.push_back(static_cast<unsigned short>(a.a_w.w_long & 0xFFFF));
        } else if (a.a_type == ATOMTYPE_SYM && std::strcmp(a.a_w.w_sym->s_name, "*") != 0) {
            auto c = static_cast<unsigned char>(a.a_w.w_sym->s_name[0]);
            // The first byte of a non-ASCII character is not a whole character, so the cell is
            // made to fail.
            pattern.push_back(c > 127 ? kNeverMatches : c);
        } else {
            pattern.push_back(FILEFORMAT_PATTERN_ANY);
        }
    }
    fileformat_installsniffer(type, pattern_test, static_cast<long>(pattern.size()),
                              pattern.empty() ? nullptr : pattern.data());
    return 0;
}

long fileformat_sniff(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count)
{
    if (!name)
        return 0;
    Run r;
    r.name = name;
    r.path = path;
    return run(r, type, types, count);
}

long fileformat_sniffdata(const void *data, t_ptr_size size, t_fourcc *type, const t_fourcc *types, short count)
{
    // Null data is accepted with a size of 0: that is an empty file, which the text sniffer takes.
    if (!data && size)
        return 0;
    Run r;
    r.memory = true;
    r.present = static_cast<long>(std::min<t_ptr_size>(size, FILEFORMAT_SNIFF_BYTES));
    r.filelength = size;
    if (r.present)
        std::memcpy(r.data, data, static_cast<size_t>(r.present));
    return run(r, type, types, count);
}

/* Bundles on this platform are folders with a bundle suffix. */
long fileformat_ispkg(const char *name, short path, char *outsuffix, t_fourcc *outtype)
{
    std::string posix;
    char suffix[64];
    fileformat_suffix(name, suffix);
    if (!name || !vyl::files::posix_of(path, name, posix) || !vyl::files::is_folder(posix) ||
        !is_package_suffix(suffix))
        return 0;
    if (outsuffix)
        std::strcpy(outsuffix, suffix);
    if (outtype)
        *outtype = 0;
    return 1;
}

long fileformat_filetype_foldertest(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count,
                                    long sniff, long foldertest)
{
    if (!name || !type || !vyl::fileformat::table_ready())
        return 0;
    char suffix[64];
    std::string posix;
    // A bundle is a folder, so there are no bytes to sniff and its suffix alone decides.
    if (foldertest && fileformat_ispkg(name, path, suffix, nullptr)) {
        sniff = 0;
    } else if (foldertest && vyl::files::posix_of(path, name, posix) && vyl::files::is_folder(posix)) {
        *type = vyl_fourcc("fold");
        return 1;
    } else {
        fileformat_suffix(name, suffix);
    }
    if (!suffix[0])
        return sniff ? fileformat_sniff(name, path, type, types, count) : 0;
    fileformat_isxml_doublesuffix(name, suffix);
    const std::string lowered = lower(suffix);
    vyl::fileformat::Row row{};
    if (vyl::fileformat::first_row(lowered, row)) {
        *type = row.type;
        // ".pat" is listed as vylb and as TEXT: *type starts as vylb, the first row, and the sniff
        // among those two may change it. If neither matches, vylb stands.
        if (row.ambiguous && sniff) {
            std::vector<t_fourcc> candidates = vyl::fileformat::types_of_suffix(lowered);
            fileformat_sniff(name, path, type, candidates.data(), static_cast<short>(candidates.size()));
        }
        return 1;
    }
    if (sniff)
        return fileformat_sniff(name, path, type, types, count);
    *type = 0; /* no platform type on this system */
    return 1;
}

long fileformat_filetype(const char *name, short path, t_fourcc *type, const t_fourcc *types, short count, long sniff)
{
    return fileformat_filetype_foldertest(name, path, type, types, count, sniff, 1);
}

} // extern "C"
