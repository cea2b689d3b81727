/*
 * Writing the binary format.  A file is written under a temporary name
 * beside the real one and moved over it only once it is complete, so that a
 * failed save never leaves a half-written patcher in the real file's place.
 * Each symbol's text is written at its first use; later uses refer to its
 * index, found through 1,024 hash chains.
 */
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "binfile_internal.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/toolfile.h"
#include "vyl/internal/binfile.h"
#include "vyl/internal/fileformat.h"

namespace {

// Encodes atoms into a binary file through a writer state kept per thread. bf_opentowrite creates
// the stream and writes the header, bf_putatom adds one atom at a time, and bf_closewrite passes
// the stream's error to bs_quit, which frees the stream and then either moves the temporary file
// over the real one or deletes it. Symbols are numbered in order of first use, the same order in
// which the reader rebuilds its table, so the index has to start empty for each file.
constexpr size_t kChains = 1024;
constexpr size_t kLongestTemporaryName = 31;

struct IndexEntry {
    t_symbol *symbol;
    long index;
};

/* One file is written at a time on each thread. */
struct Writer {
    t_toolfile *stream = nullptr;
    bool binary = false;
    // Set while a file is under way; bs_quit moves or deletes files only when it is set, so a
    // repeated call leaves them alone.
    bool writing = false;
    long symbols = 0;
    short path = 0;
    std::string filename;
    std::string tempname;
    std::array<std::vector<IndexEntry>, kChains> chains;
};

thread_local Writer t_writer;
// Shared by all threads, hence atomic: two saves at once draw different numbers.
std::atomic<long> s_temporary_names{0};

// Adding the running sum makes the order of letters count: "ab" gives 97 + 195 = 292, "ba" gives
// 98 + 195 = 293. The mask works as a remainder only while kChains is a power of two.
size_t chain_of(const char *name)
{
    unsigned a = 0;
    unsigned b = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p) {
        a += *p;
        b += a;
    }
    return b & (kChains - 1);
}

std::string temporary_name(const char *filename)
{
    short separator;
    if (path_namehasseparators(filename, &separator))
        return filename;
    std::string name = filename + std::to_string(++s_temporary_names);
    // If the number makes the name too long, the real name is used. Equal names tell bs_quit that
    // there is nothing to move or delete.
    return name.size() > kLongestTemporaryName ? std::string(filename) : name;
}

void put_byte(long byte)
{
    toolfile_putc(t_writer.stream, byte);
}

void put_text(const char *text)
{
    // The extra byte is the closing NUL, at which bf_getsym stops reading.
    toolfile_fwrite(t_writer.stream, text, static_cast<long>(std::strlen(text)) + 1);
}

void put_symbol(t_symbol *s, int sizedclass, int smallclass)
{
    // The count must be taken before bs_index, which raises it only for a new symbol; the
    // comparison below then decides whether the text follows. A null symbol gets -1, leaves the
    // count alone and so writes no text.
    long known = t_writer.symbols;
    long index = bs_index(s);
    bf_putint32(sizedclass, smallclass, static_cast<int32_t>(index));
    if (t_writer.symbols > known)
        put_text(s->s_name);
}

void clear_index()
{
    for (auto &chain : t_writer.chains)
        chain.clear();
    t_writer.symbols = 0;
}

void discard_temporary()
{
    // With equal names this would delete the real file.
    if (t_writer.tempname != t_writer.filename)
        path_deletefile(t_writer.tempname.c_str(), t_writer.path);
}

} // namespace

extern "C" {

short bf_opentowrite(const char *filename, short path, short binary)
{
    if (!filename || !*filename)
        return 1;
    // A file still open on this thread is abandoned: the error code makes bs_quit discard its
    // temporary.
    if (t_writer.stream)
        bs_quit(1);
    t_writer.tempname = temporary_name(filename);
    t_writer.filename = filename;
    t_writer.path = path;
    t_writer.writing = true;
    path_setexistingfile(filename, path);
    t_fourcc type = binary ? vyl::binfile::kBinaryPatcherType : vyl_fourcc("TEXT");
    t_writer.stream = toolfile_new(t_writer.tempname.c_str(), path, type);
    path_setexistingfile(nullptr, 0);
    if (!t_writer.stream) {
        error("%s: error %d creating file", filename, path_lasterror());
        t_writer.writing = false;
        return 1;
    }
    t_writer.binary = binary != 0;
    if (!binary) {
        /* There is no text form of this format; a file begun in it would
           only replace the real one with nothing. */
        bug("bf_opentowrite");
        bs_quit(1);
        return 1;
    }
    const unsigned char header[4] = {BINFILE_HEADER, 0, 0, 0};
    toolfile_fwrite(t_writer.stream, header, sizeof header);
    clear_index();
    return 0;
}

void bf_putint32(int sizedclass, int smallclass, int32_t value)
{
    auto bits = static_cast<uint32_t>(value);
    // The unsigned comparison sends negative values past the two short forms. With classes 1 and
    // 5, 7 becomes 57, 200 becomes 11 C8, 300 becomes 12 2C 01, -1 becomes 12 FF FF, and 40000,
    // too large for a signed 16-bit value, becomes 14 40 9C 00 00.
    if (bits <= 15) {
        put_byte((smallclass << 4) | bits);
    } else if (bits <= 255) {
        put_byte(sizedclass * 16 + 1);
        put_byte(bits);
    } else if (value == static_cast<int16_t>(bits & 0xFFFF)) {
        put_byte(sizedclass * 16 + 2);
        put_byte(bits & 0xFF);
        put_byte((bits >> 8) & 0xFF);
    } else {
        put_byte(sizedclass * 16 + 4);
        for (int shift = 0; shift < 32; shift += 8)
            put_byte((bits >> shift) & 0xFF);
    }
}

long bs_index(t_symbol *s)
{
    if (!s)
        return -1;
    std::vector<IndexEntry> &chain = t_writer.chains[chain_of(s->s_name)];
    for (const IndexEntry &entry : chain)
        if (entry.symbol == s)
            return entry.index;
    chain.push_back({s, t_writer.symbols});
    return t_writer.symbols++;
}

void bf_putatom(const t_atom *a, void *)
{
    if (!a || !t_writer.stream)
        return;
    if (!t_writer.binary) {
        bug("no text yet");
        return;
    }
    switch (a->a_type) {
    case ATOMTYPE_LONG:
        if (a->a_w.w_long > INT32_MAX || a->a_w.w_long < INT32_MIN)
            warn("bf_putatom: atom contains value too big for binbuf!");
        // After the warning the low 32 bits are still written, so 4294967297 is stored as 1.
        bf_putint32(1, 5, static_cast<int32_t>(a->a_w.w_long));
        break;
    case ATOMTYPE_FLOAT: {
        auto single = static_cast<float>(a->a_w.w_float);
        uint32_t bits;
        std::memcpy(&bits, &single, sizeof bits);
        // Floats are narrowed to single precision and have one form, class 2 with size 4: 1.0 is
        // 24 00 00 80 3F.
        put_byte(0x24);
        for (int shift = 0; shift < 32; shift += 8)
            put_byte((bits >> shift) & 0xFF);
        break;
    }
    case ATOMTYPE_SYM:
        put_symbol(a->a_w.w_sym, 0x3, 0x7);
        break;
    case ATOMTYPE_DOLLSYM:
        put_symbol(a->a_w.w_sym, 0xD, 0x9);
        break;
    case ATOMTYPE_SEMI:
        put_byte(0xA0);
        break;
    case ATOMTYPE_COMMA:
        put_byte(0xB0);
        break;
    case ATOMTYPE_DOLLAR:
        put_byte(0xC0 | (a->a_w.w_long & 0xF));
        break;
    default:
        bug("bf_putatom");
        break;
    }
}

short bf_closewrite(void)
{
    if (!t_writer.stream)
        return 1;
    return bs_quit(static_cast<short>(toolfile_error(t_writer.stream)));
}

short bs_quit(short err)
{
    if (t_writer.stream) {
        // The stream's error has to be fetched before the stream is freed; an error given by the
        // caller takes precedence.
        if (!err)
            err = static_cast<short>(toolfile_error(t_writer.stream));
        freeobject(t_writer.stream);
        t_writer.stream = nullptr;
    }
    clear_index();
    short result = err;
    if (!err && t_writer.writing && t_writer.tempname != t_writer.filename) {
        result = path_overwritefile(t_writer.tempname.c_str(), t_writer.path, t_writer.filename.c_str(),
                                    vyl::binfile::kBinaryPatcherType);
        // If the move fails, the temporary file is kept, as it holds the complete data, and the
        // failure code is returned.
        if (result == 0)
            path_deletefile(t_writer.tempname.c_str(), t_writer.path);
    } else if (err && t_writer.writing) {
        discard_temporary();
    }
    t_writer.writing = false;
    t_writer.path = 0;
    return result;
}

} // extern "C"
