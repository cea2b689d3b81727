/*
 * The collective file format: a 16-byte header chunk ('vy@c') holding the
 * directory's offset, the entries' data back to back, then the directory
 * ('dlst'), one 'dire' chunk of sub-chunks per entry.  Integers are
 * big-endian; strings end in a NUL and are padded to 4 bytes.
 *
 * The file comes from outside, so the reader bounds every size by what is
 * left of the file or of the parent chunk before it allocates or reads,
 * and refuses a directory whose chunks do not fit, whose strings do not
 * end or whose entries point past the end of the file.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "vyl/charset_convert.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/memory.h"

namespace {

// Packs four letters into a number, first letter highest, as put32 writes them: code("dire") is
// 0x64697265. The array type refuses a literal of any other length at compile time, and the
// uint8_t casts keep bytes above 0x7F from spreading their sign.
constexpr t_fourcc code(const char (&c)[5])
{
    return (t_fourcc(uint8_t(c[0])) << 24) | (t_fourcc(uint8_t(c[1])) << 16) | (t_fourcc(uint8_t(c[2])) << 8) |
           t_fourcc(uint8_t(c[3]));
}

constexpr t_fourcc k_header = code("vy@c");
constexpr t_fourcc k_directory = code("dlst");
constexpr t_fourcc k_entry = code("dire");
// Type and size, 4 bytes each. A chunk's size field counts these 8 bytes too, so the smallest
// legal size is 8.
constexpr uint32_t k_chunk_header = 8;
// The chunk header plus the directory's offset as a 64-bit number.
constexpr uint32_t k_header_size = 16;

bool s_debug = false;

// Shifts instead of copying memory, so the file's bytes are the same on any machine: 0x01020304 is
// written as 01 02 03 04.
void put32(unsigned char *out, uint32_t v)
{
    out[0] = uint8_t(v >> 24);
    out[1] = uint8_t(v >> 16);
    out[2] = uint8_t(v >> 8);
    out[3] = uint8_t(v);
}

// Reads byte by byte, so the pointer needs no alignment; chunks viewed in place may start
// anywhere.
uint32_t get32(const unsigned char *in)
{
    return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | uint32_t(in[3]);
}

/* Every write of the chunk writer: a failure marks the collective, so
   that its end fails and the file being replaced is kept. */
void write_bytes(t_xpcoll *x, const void *bytes, t_ptr_size count)
{
    // The count comes back as the number of bytes written, so a short write is caught even when no
    // error is returned.
    t_ptr_size n = count;
    if (sysfile_write(x->c_file, &n, bytes) != 0 || n != count)
        x->c_failed = 1;
}

// A failure is recorded in c_failed and not returned; a caller that relies on the position must
// check that mark, as data_position does.
uint64_t position(t_xpcoll *x)
{
    t_ptr_size at = 0;
    if (sysfile_getpos(x->c_file, &at) != 0)
        x->c_failed = 1;
    return at;
}

void go_to(t_xpcoll *x, uint64_t at)
{
    if (sysfile_setpos(x->c_file, SYSFILE_FROMSTART, t_ptr_int(at)) != 0)
        x->c_failed = 1;
}

// The returned pointer stays valid while the list grows, since the list holds owning pointers. The
// collective must be set before xpcentry_setname is called, which finds the index through it.
t_xpcentry *append_entry(t_xpcoll *x)
{
    auto entry = std::make_unique<t_xpcentry>();
    entry->e_collective = x;
    entry->e_action = XPCENTRY_ACTION_USECOLLECTIVE;
    x->c_contents->entries.push_back(std::move(entry));
    return x->c_contents->entries.back().get();
}

/* ---- Chunk writer ---- */

void writechunkheader(t_xpcoll *x, t_fourcc type, uint32_t size)
{
    unsigned char header[8];
    put32(header, type);
    put32(header + 4, size);
    write_bytes(x, header, sizeof header);
}

// Always 16 bytes at the current position, high half of the offset first. It is written once with
// 0 to reserve the place and again by writedirectory with the real offset.
void writeheader(t_xpcoll *x, uint64_t offset)
{
    writechunkheader(x, k_header, k_header_size);
    unsigned char bytes[8];
    put32(bytes, uint32_t(offset >> 32));
    put32(bytes + 4, uint32_t(offset));
    write_bytes(x, bytes, sizeof bytes);
}

// Writes a chunk whose size is known only after its body: a header with size 0, the body, then
// back to fill in the size. As p0 lies before the header, p1 - p0 includes it: a body of one
// 12-byte chunk gives 20. The final go_to puts the position behind the chunk, so calls can be
// nested or follow one another.
template <typename Body>
void writechunk(t_xpcoll *x, t_fourcc type, Body body)
{
    const uint64_t p0 = position(x);
    writechunkheader(x, type, 0);
    body();
    const uint64_t p1 = position(x);
    go_to(x, p0);
    writechunkheader(x, type, uint32_t(p1 - p0));
    go_to(x, p1);
}

// 12 is the 8-byte header plus the 4-byte value.
void write32bitchunk(t_xpcoll *x, t_fourcc type, uint32_t value)
{
    writechunkheader(x, type, 12);
    unsigned char bytes[4];
    put32(bytes, value);
    write_bytes(x, bytes, sizeof bytes);
}

void writechunkstring(t_xpcoll *x, t_fourcc type, const char *text)
{
    // For "ab.txt" n is 7 with its NUL and padded is 8, so the chunk's size is 16 and one zero
    // byte follows the text. The padding is at most 3 bytes, which the four zeros cover.
    const uint32_t n = uint32_t(std::strlen(text) + 1);
    const uint32_t padded = (n + 3) & ~3u;
    writechunkheader(x, type, k_chunk_header + padded);
    write_bytes(x, text, n);
    static const char zeros[4] = {};
    write_bytes(x, zeros, padded - n);
}

// Fields that are empty or zero are mostly left out; the reader then leaves them as append_entry
// made them. The resource fields are written only for entries of type 'rsrc'.
void writedirentry(t_xpcoll *x, const t_xpcentry &e)
{
    const bool resource = e.e_type == code("rsrc");
    write32bitchunk(x, code("type"), e.e_type);
    if (e.e_name)
        writechunkstring(x, code("fnam"), e.e_name->s_name);
    write32bitchunk(x, code("sz32"), e.e_size);
    write32bitchunk(x, code("of32"), e.e_offset);
    write32bitchunk(x, code("vers"), e.e_version);
    if (resource) {
        write32bitchunk(x, code("rsrc"), e.e_restype);
        // Widened with its sign, so -2 is stored as 0xFFFFFFFE; the reader takes the low 16 bits
        // and gets -2 back.
        write32bitchunk(x, code("rsid"), uint32_t(int32_t(e.e_resid)));
        if (e.e_resname)
            writechunkstring(x, code("rnam"), e.e_resname->s_name);
    }
    if (e.e_author)
        writechunkstring(x, code("auth"), e.e_author->s_name);
    if (e.e_creator)
        write32bitchunk(x, code("crea"), e.e_creator);
    if (e.e_creatorversion)
        write32bitchunk(x, code("cvrs"), e.e_creatorversion);
    if (e.e_compression)
        write32bitchunk(x, code("comp"), e.e_compression);
    // Only the low 32 bits of the flags are stored in the file.
    write32bitchunk(x, code("flag"), uint32_t(e.e_flags));
    write32bitchunk(x, code("mdat"), e.e_date);
}

// Expects the position to be at the end of the data. That position goes into the header at the
// start of the file, over the one reserved by xpcoll_beginwritetofilehandle, and then the
// directory is written there, one 'dire' per entry in list order.
void writedirectory(t_xpcoll *x)
{
    const uint64_t p = position(x);
    go_to(x, 0);
    writeheader(x, p);
    go_to(x, p);
    writechunk(x, k_directory, [x] {
        for (const auto &e : x->c_contents->entries)
            writechunk(x, k_entry, [&] { writedirentry(x, *e); });
    });
}

/* Where an entry's data starts: the end of what was written so far.  The
   format's offsets and sizes are 32 bits. */
bool data_position(t_xpcoll *x, uint64_t &at)
{
    // Also false after any earlier failure, so once a write has gone wrong the adding functions
    // stop making entries.
    at = position(x);
    return at <= UINT32_MAX && !x->c_failed;
}

/* ---- Chunk reader ---- */

uint64_t file_length(t_xpcoll *x)
{
    // An unreadable length counts as 0, which makes getchunk refuse the chunk and read_entry
    // refuse any entry that claims data.
    t_ptr_size length = 0;
    return sysfile_geteof(x->c_file, &length) == 0 ? length : 0;
}

/* A top-level chunk at the file's position, its data read in whole; its
   size is bounded by what is left of the file before anything is
   allocated. */
long getchunk(t_xpcoll *x, t_xpcoll_chunk &chunk)
{
    t_ptr_size at = 0;
    const uint64_t length = file_length(x);
    // The order of the tests matters: at >= length comes first, so the unsigned subtraction cannot
    // wrap.
    if (sysfile_getpos(x->c_file, &at) != 0 || at >= length || length - at < k_chunk_header)
        return -1;
    unsigned char header[8];
    t_ptr_size n = sizeof header;
    if (sysfile_read(x->c_file, &n, header) != 0 || n != sizeof header)
        return -1;
    chunk = {};
    chunk.type = get32(header);
    chunk.size = get32(header + 4);
    chunk.position = at + k_chunk_header;
    // In a 100-byte file with a chunk at 80, the data starts at 88 and 12 bytes are left, so sizes
    // from 8 to 20 pass. A size below 8 is refused here as well, which is what data_size relies
    // on.
    const uint64_t body = chunk.size >= k_chunk_header ? chunk.size - k_chunk_header : 0;
    if (chunk.size < k_chunk_header || body > length - chunk.position)
        return -1;
    // An empty body still gets one byte, so data points at real storage; a failed allocation is
    // answered with -1, not an exception.
    chunk.owned.reset(new (std::nothrow) unsigned char[body ? body : 1]);
    if (!chunk.owned)
        return -1;
    n = body;
    if (body && (sysfile_read(x->c_file, &n, chunk.owned.get()) != 0 || n != body))
        return -1;
    chunk.data = chunk.owned.get();
    return 0;
}

// Valid only for chunks that passed getchunk or getsubchunk, since a size below 8 would wrap to a
// huge number.
uint32_t data_size(const t_xpcoll_chunk &chunk)
{
    return chunk.size - k_chunk_header;
}

/* The next sub-chunk of the parent, viewed in place: 1 at the parent's
   end, -1 for a sub-chunk that is too short or runs past its parent. */
long getsubchunk(t_xpcoll_chunk &parent, t_xpcoll_chunk &chunk)
{
    const uint32_t left = data_size(parent) - parent.cursor;
    if (left == 0)
        return 1;
    if (left < k_chunk_header)
        return -1;
    const unsigned char *at = parent.data + parent.cursor;
    const uint32_t size = get32(at + 4);
    // With 20 bytes left, a sub-chunk of 12 is accepted and leaves 8; a second one claiming 12 is
    // then refused. The lower bound also guarantees progress, so a loop over sub-chunks ends.
    if (size < k_chunk_header || size > left)
        return -1;
    chunk = {};
    // The data is a view into the bytes owned by the top-level chunk, which must outlive every
    // sub-chunk taken from it.
    chunk.parent = &parent;
    chunk.type = get32(at);
    chunk.size = size;
    chunk.data = at + k_chunk_header;
    parent.cursor += size;
    return 0;
}

long getchunk32bit(t_xpcoll_chunk &chunk, uint32_t &value)
{
    // The cursor never passes the end of the data, so the subtraction cannot wrap.
    if (data_size(chunk) - chunk.cursor < 4)
        return -1;
    value = get32(chunk.data + chunk.cursor);
    chunk.cursor += 4;
    return 0;
}

/* The string at the cursor in form C; -1 when it has no NUL inside the
   chunk or is longer than a name may be. */
long getchunkstring(t_xpcoll_chunk &chunk, std::string &out)
{
    out.clear();
    const uint32_t left = data_size(chunk) - chunk.cursor;
    const auto *start = reinterpret_cast<const char *>(chunk.data + chunk.cursor);
    // The search stops at the chunk's end; n equal to left means no NUL was found, which also
    // covers a chunk with nothing left.
    const size_t n = strnlen(start, left);
    if (n == left || n > XPCOLL_MAX_NAME)
        return -1;
    out.assign(start, n);
    // The step covers the NUL and the padding. If 7 bytes are left and n is 6, rounding gives 8,
    // and the minimum keeps the cursor at the end instead of past it.
    chunk.cursor += std::min<uint32_t>(left, (uint32_t(n) + 1 + 3) & ~3u);
    char *composed = nullptr;
    long length = 0;
    // A nonzero result comes with a new buffer, which is freed here. Composing can lengthen a
    // string in UTF-8, so the limit is tested again.
    if (vylstring_conform(out.c_str(), long(out.size()), &composed, &length)) {
        out.assign(composed, size_t(length));
        sysmem_freeptr(composed);
        if (out.size() > XPCOLL_MAX_NAME) {
            size_t cut = XPCOLL_MAX_NAME;
            // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte
            // that begins one, and the whole character is dropped.
            while (cut > 0 && (uint8_t(out[cut]) & 0xC0) == 0x80)
                --cut; // never leave half a character
            out.resize(cut);
        }
    }
    return 0;
}

// Posts only while debugging is switched on and cuts the text at 1023 characters. The finished
// text is passed on through "%s", so a percent sign in a name from the file is not taken as a
// format.
void debug_post(const char *fmt, ...) VYL_PRINTF(1, 2);
void debug_post(const char *fmt, ...)
{
    if (!s_debug)
        return;
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    cpost("%s", text);
}

// Posts the date in UTC; 2082844800 shows as 1/1/1970, 0:0:0. The subtraction is done in signed 64
// bits, so earlier dates become negative times instead of wrapping.
void debug_date(uint32_t date)
{
    if (!date) {
        debug_post("  file mod date is zero\n");
        return;
    }
    /* Seconds since 1904 to the calendar: 2,082,844,800 s lie before 1970. */
    const std::time_t t = std::time_t(int64_t(date) - 2082844800LL);
    std::tm parts{};
    gmtime_r(&t, &parts);
    debug_post("  file mod date: %d/%d/%d, %d:%d:%d\n", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900,
               parts.tm_hour, parts.tm_min, parts.tm_sec);
}

// The field is passed by reference and keeps its old value when the string is refused.
long read_string_field(t_xpcoll_chunk &sub, t_symbol *&field, const char *label)
{
    std::string text;
    if (getchunkstring(sub, text) != 0)
        return -1;
    field = gensym(text.c_str());
    debug_post("  %s: %s\n", label, text.c_str());
    return 0;
}

/* One sub-chunk of a 'dire' into its field; unknown codes are skipped. */
long read_field(t_xpcentry *e, t_xpcoll_chunk &sub)
{
    uint32_t v = 0;
    const t_fourcc t = sub.type;
    if (t == code("fnam")) {
        std::string text;
        if (getchunkstring(sub, text) != 0)
            return -1;
        // Names go through xpcentry_setname, because the lookup index has to follow; the other
        // fields are set directly.
        xpcentry_setname(e, text.c_str());
        debug_post("  filename: %s\n", text.c_str());
        return 0;
    }
    if (t == code("rnam"))
        return read_string_field(sub, e->e_resname, "resource name");
    if (t == code("auth"))
        return read_string_field(sub, e->e_author, "author info");
    // Tested before the value is read, so that an unknown chunk with fewer than 4 data bytes is
    // skipped and does not spoil the directory. The chain below ends in a plain else for 'mdat',
    // so a code added here needs its own branch there.
    const bool known = t == code("type") || t == code("sz32") || t == code("of32") || t == code("vers") ||
                       t == code("rsrc") || t == code("rsid") || t == code("crea") || t == code("cvrs") ||
                       t == code("comp") || t == code("cksm") || t == code("flag") || t == code("mdat");
    if (!known)
        return 0;
    if (getchunk32bit(sub, v) != 0)
        return -1;
    if (t == code("type")) {
        // Entries stored as 'xcfm' are known in memory as 'iLaF', so later code has one type to
        // test for.
        e->e_type = v == code("xcfm") ? code("iLaF") : v;
        debug_post("  filetype: %s\n", xpcoll_debugtypestring(e->e_type));
    } else if (t == code("sz32")) {
        e->e_size = v;
        debug_post("  size: %ld\n", long(v));
    } else if (t == code("of32")) {
        e->e_offset = v;
        debug_post("  offset: %ld\n", long(v));
    } else if (t == code("vers")) {
        e->e_version = v;
        if (v)
            debug_post("  version: %ld\n", long(v));
    } else if (t == code("rsrc")) {
        e->e_restype = v;
        debug_post("  resource type: %s\n", xpcoll_debugtypestring(v));
    } else if (t == code("rsid")) {
        // The low 16 bits, taken as signed, undo the widening done in writedirentry.
        e->e_resid = short(uint16_t(v));
        debug_post("  resource id: %d\n", e->e_resid);
    } else if (t == code("crea")) {
        e->e_creator = v;
        debug_post("  creator type: %s\n", xpcoll_debugtypestring(v));
    } else if (t == code("cvrs")) {
        e->e_creatorversion = v;
        debug_post("  creator version: %d\n", int(v));
    } else if (t == code("comp")) {
        e->e_compression = v;
        debug_post("  compression data: %lx\n", static_cast<unsigned long>(v));
    } else if (t == code("cksm")) {
        e->e_checksum = v;
        debug_post("  checksum: %ld\n", long(v));
    } else if (t == code("flag")) {
        e->e_flags = v;
        if (v)
            debug_post("  item flags: %lx\n", static_cast<unsigned long>(v));
    } else {
        e->e_date = v;
        debug_date(v);
    }
    return 0;
}

// The entry joins the list before its fields are read, so a refusal leaves a partly filled one
// behind, which xpcoll_loaddirectory clears away. The closing bound is summed in 64 bits: offset
// 0xFFFFFFFF with size 2 gives 0x100000001 and is refused, where 32 bits would wrap to 1.
long read_entry(t_xpcoll *x, t_xpcoll_chunk &dire, uint64_t length)
{
    t_xpcentry *e = append_entry(x);
    t_xpcoll_chunk sub;
    for (long got; (got = getsubchunk(dire, sub)) != 1;)
        if (got != 0 || read_field(e, sub) != 0)
            return -1;
    debug_post("-------\n");
    /* Data outside the collective would be read from whatever follows it. */
    return uint64_t(e->e_offset) + e->e_size <= length ? 0 : -1;
}

// Chunks of other types than 'dire' are passed over; the first malformed chunk or entry refuses
// the whole directory.
long read_entries(t_xpcoll *x, t_xpcoll_chunk &directory)
{
    const uint64_t length = file_length(x);
    t_xpcoll_chunk child;
    for (long got; (got = getsubchunk(directory, child)) != 1;) {
        if (got != 0)
            return -1;
        debug_post("--- chunk type %s:\n", xpcoll_debugtypestring(child.type));
        if (child.type == k_entry && read_entry(x, child, length) != 0)
            return -1;
    }
    return 0;
}

// Both go together, because by_key points at entries that the list owns.
void forget_entries(t_xpcoll *x)
{
    x->c_contents->entries.clear();
    x->c_contents->by_key.clear();
}

long readheader(t_xpcoll *x, uint64_t &offset)
{
    if (sysfile_setpos(x->c_file, SYSFILE_FROMSTART, 0) != 0)
        return -1;
    t_xpcoll_chunk header;
    // At least 16 bytes means that the data holds the two 32-bit halves read below.
    if (getchunk(x, header) != 0 || header.size < k_header_size)
        return -1;
    offset = (uint64_t(get32(header.data)) << 32) | get32(header.data + 4);
    return 0;
}

} // namespace

extern "C" {

// The form under which names are indexed and compared: "Main.TXT" and "main.txt" share a key. Only
// A to Z are changed, so the bytes of UTF-8 characters stay intact. The name must not be null.
t_symbol *xpcoll_key(const char *name)
{
    std::string key(name);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return gensym(key.c_str());
}

// Keeps by_key in step with the entry's name; code that changed e_name or e_key directly would
// leave the index wrong. The entry must already be in its collective's list. A null name takes it
// out of the index.
void xpcentry_setname(t_xpcentry *e, const char *name)
{
    t_xpcoll_contents &c = *e->e_collective->c_contents;
    if (e->e_key) {
        // Taken out under the old key before the key changes; afterwards the old list could no
        // longer be found.
        auto &list = c.by_key[e->e_key];
        list.erase(std::remove(list.begin(), list.end(), e), list.end());
    }
    e->e_name = name ? gensym(name) : nullptr;
    e->e_key = name ? xpcoll_key(name) : nullptr;
    if (!e->e_key)
        return;
    auto &list = c.by_key[e->e_key];
    // The last entry of the collective also belongs last under its key, so appending keeps the
    // list order without walking all entries.
    if (!c.entries.empty() && c.entries.back().get() == e) {
        list.push_back(e); // the usual case: an entry just added
        return;
    }
    /* A renamed entry: the key's entries again in list order. */
    list.clear();
    // With entries A, B, C and B renamed to C's name, the list becomes B, C, where appending would
    // have given C, B.
    for (const auto &other : c.entries)
        if (other->e_key == e->e_key)
            list.push_back(other.get());
}

void xpcoll_setdebug(long on)
{
    s_debug = on != 0;
}

// The text lives in one static buffer that the next call overwrites, so use it at once and not
// twice within one call.
const char *xpcoll_debugtypestring(t_fourcc c)
{
    static char text[5];
    if (!c)
        return "<zero>";
    put32(reinterpret_cast<unsigned char *>(text), c);
    text[4] = 0;
    return text;
}

// Creates the file and starts a collective in it; entries are then added and xpcoll_endwrite
// finishes it.
long xpcoll_beginwrite(const char *name, short path, t_xpcoll **out)
{
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(name, path, k_header, &file)) {
        error("%s: can't create file error %d", name ? name : "", err);
        return -1;
    }
    if (xpcoll_beginwritetofilehandle(name, path, file, out) != 0) {
        // The file is marked as failed before it is closed, so that closing does not put it in the
        // place of an existing one.
        sysfile_setfailed(file);
        sysfile_close(file);
        return -1;
    }
    return 0;
}

// On -1 the file is still the caller's to close. A write error in the header is not reported here
// but kept in c_failed, and it makes xpcoll_endwrite fail.
long xpcoll_beginwritetofilehandle(const char *name, short path, t_filehandle file, t_xpcoll **out)
{
    if (!file || !out || sysfile_seteof(file, 0) != 0)
        return -1;
    t_xpcoll *x = xpcoll_new(name ? gensym(name) : gensym(""), path, file, 0);
    if (!x)
        return -1;
    *out = x;
    // Reserves the first 16 bytes, so the first entry's data starts at offset 16.
    writeheader(x, 0);
    return 0;
}

// Appends the bytes and then an entry for them: 100 bytes written at 16 give offset 16 and size
// 100, and the next entry starts at 116. A failed write still returns an entry; the error shows in
// xpcoll_endwrite.
t_xpcentry *xpcoll_addhandle(t_xpcoll *x, t_handle data, const char *name, t_fourcc type, t_fourcc restype, short resid,
                             uint64_t flags, uint32_t date)
{
    uint64_t at = 0;
    if (!x || !data || !data_position(x, at))
        return nullptr;
    const t_ptr_int size = sysmem_handlesize(data);
    // data_position keeps at within 32 bits, so the subtraction cannot wrap, and the end of the
    // data stays within 32 bits too.
    if (size < 0 || uint64_t(size) > UINT32_MAX - at) {
        x->c_failed = 1;
        return nullptr;
    }
    write_bytes(x, *data, t_ptr_size(size));
    t_xpcentry *e = append_entry(x);
    e->e_offset = uint32_t(at);
    e->e_size = uint32_t(size);
    xpcentry_setname(e, name);
    e->e_type = type;
    e->e_restype = restype;
    e->e_resid = resid;
    // An entry with a resource type is hidden whatever flags the caller gave.
    e->e_flags = flags | (restype ? uint64_t(XPCENTRY_HIDDEN) : 0);
    e->e_date = date;
    return e;
}

// Copies the whole source behind the data written so far and leaves the source open for the caller
// to close. Comparing the position afterwards catches a copy that came out short.
t_xpcentry *xpcoll_addfilehandle(t_xpcoll *x, const char *name, t_filehandle source, t_fourcc type, uint32_t date,
                                 uint64_t flags)
{
    uint64_t at = 0;
    t_ptr_size length = 0;
    if (!x || !source || !data_position(x, at))
        return nullptr;
    if (sysfile_geteof(source, &length) != 0 || length > UINT32_MAX - at ||
        sysfile_spoolcopy(source, x->c_file, length) != 0 || position(x) != at + length) {
        x->c_failed = 1;
        return nullptr;
    }
    t_xpcentry *e = append_entry(x);
    e->e_offset = uint32_t(at);
    e->e_size = uint32_t(length);
    xpcentry_setname(e, name);
    e->e_type = type;
    e->e_flags = flags;
    e->e_date = date;
    return e;
}

// Describes bytes that are already in a file and copies nothing. The size is the file's whole
// length, and the load flag lets xpcoll_loadpatchers pick the entry up.
t_xpcentry *xpcoll_addentry(t_xpcoll *x, const char *name, t_fourcc type, t_filehandle file, uint32_t offset)
{
    t_ptr_size length = 0;
    if (!x || !file || sysfile_geteof(file, &length) != 0 || length > UINT32_MAX)
        return nullptr;
    t_xpcentry *e = append_entry(x);
    xpcentry_setname(e, name);
    e->e_type = type;
    e->e_offset = offset;
    e->e_size = uint32_t(length);
    e->e_flags = XPCENTRY_LOAD;
    return e;
}

// Writes the directory, then closes the file. The failure mark has to be set before the close,
// which decides whether the new file replaces the old one. The collective itself stays allocated
// for the caller to free, with c_file cleared so that it is not closed twice.
long xpcoll_endwrite(t_xpcoll *x)
{
    if (!x || !x->c_file)
        return -1;
    writedirectory(x);
    if (x->c_failed)
        sysfile_setfailed(x->c_file);
    const t_kernel_err closing = sysfile_close(x->c_file);
    x->c_file = nullptr;
    return closing == 0 && !x->c_failed ? 0 : -1;
}

// Follows the header to the directory's offset, reads that chunk whole and turns each 'dire' into
// an entry. It answers 0 or -1 and leaves both the file and the object to the caller.
long xpcoll_loaddirectory(t_xpcoll *x)
{
    if (!x || !x->c_file)
        return -1;
    const void *id = x;
    const char *name = x->c_name ? x->c_name->s_name : "";
    uint64_t offset = 0;
    if (readheader(x, offset) != 0) {
        debug_post("xpcoll %lx (%s) error %d getting header\n", reinterpret_cast<unsigned long>(id), name, -1);
        return -1;
    }
    debug_post("xpcoll %lx (%s) reading directory: starts at offset %ld\n", reinterpret_cast<unsigned long>(id), name,
               long(offset));
    /* Relative to the collective's first byte: it may be a window of a
       larger file. */
    if (offset > uint64_t(INT64_MAX) || sysfile_setpos(x->c_file, SYSFILE_FROMSTART, t_ptr_int(offset)) != 0) {
        debug_post("xpcoll %lx (%s) error %d seeking to %ld\n", reinterpret_cast<unsigned long>(id), name, -1,
                   long(offset));
        return -1;
    }
    // Owns the bytes that all sub-chunks point into, so it has to live until read_entries is done;
    // names are kept as symbols and values are copied.
    t_xpcoll_chunk directory;
    if (getchunk(x, directory) != 0) {
        debug_post("xpcoll %lx (%s) error %d getting directory chunk\n", reinterpret_cast<unsigned long>(id), name, -1);
        return -1;
    }
    if (directory.type != k_directory) {
        debug_post("the first chunk is %s, not dlst, bailing\n", xpcoll_debugtypestring(directory.type));
        return -1;
    }
    if (read_entries(x, directory) != 0) {
        // The entries read before the bad one are dropped too, so a refused collective has no
        // usable part.
        forget_entries(x);
        return -1;
    }
    debug_post("---- end of directory for %lx (%s)\n", reinterpret_cast<unsigned long>(id), name);
    return 0;
}

} // extern "C"
