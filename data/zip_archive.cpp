/*
 * Zip archives over zlib (see zip_archive.h).  Every number the archive
 * gives is checked against the file's length before it is used, and an
 * entry's bytes are counted as they are inflated, so an archive that lies
 * about a size is refused instead of read past or believed.
 */
#include "zip_archive.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "vyl/internal/sysfile.h"

namespace vyl::zip {

namespace {

// Reads and writes zip files through little-endian helpers that pick numbers out of raw bytes or
// append them to a string. The reader finds the end record, loads the whole central directory
// while it is being constructed, and later seeks to one entry at a time by the local header offset
// kept in its Entry. The writer goes the other way: each add appends a local header and data and
// remembers an Entry, and finish turns the remembered entries into the directory and end record.
// Both keep a single file position and an ok_ flag, so a sink must not start another read on the
// same reader.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kChunk = 65536;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kUnix = 3;
constexpr uint16_t kVersion = 20;

uint16_t get16(const unsigned char *p)
{
    // Low byte first whatever the host's byte order: bytes 0x50 0x4b give 0x4b50.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t get32(const unsigned char *p)
{
    // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Only the low 16 bits of v are written, so callers check beforehand that lengths and counts fit.
void put16(std::string &out, uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8 & 0xff);
}

void put32(std::string &out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

bool read_at(FILE *file, uint64_t at, void *buffer, size_t count)
{
    // A short read counts as failure, so on success the whole buffer is filled. The file position
    // is left just after the bytes read.
    return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && fread(buffer, 1, count, file) == count;
}

/* MS-DOS time and date, as the format keeps them (local time, two-second
   steps, from 1980). */
std::time_t from_dos(uint16_t time, uint16_t date)
{
    std::tm t{};
    // The date packs year, month and day as 7, 4 and 5 bits. For example 0x5821 gives 44, 1 and 1,
    // which is 1 January 2024, with tm_year 124.
    t.tm_year = (date >> 9) + 80;
    // Archives may hold a zero month or day; both are raised to the first, so mktime does not roll
    // back into the previous month or year.
    t.tm_mon = std::max((date >> 5 & 0x0f) - 1, 0);
    t.tm_mday = std::max(date & 0x1f, 1);
    t.tm_hour = time >> 11;
    t.tm_min = time >> 5 & 0x3f;
    t.tm_sec = (time & 0x1f) * 2;
    // A negative value lets mktime work out whether daylight saving applied, which the format does
    // not record.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void to_dos(std::time_t when, uint16_t &time, uint16_t &date)
{
    std::tm t{};
    localtime_r(&when, &t);
    // The year field counts from 1980 and cannot go below zero, so earlier times become the first
    // moment the format can express.
    if (t.tm_year < 80) {
        time = 0;
        date = 1 << 5 | 1; // 1980-01-01
        return;
    }
    // Seconds are halved to fit five bits, so 59 is stored as 29 and reads back as 58.
    time = static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    date = static_cast<uint16_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

/* The end-of-directory record: searched for backwards over the longest
   comment the format allows. */
bool find_end(FILE *file, uint64_t length, std::vector<unsigned char> &end)
{
    if (length < kEndSize)
        return false;
    // The comment length is a 16-bit field, so the record cannot start earlier than 22 + 65535
    // bytes before the end. Shorter files are read whole.
    const uint64_t span = std::min<uint64_t>(length, kEndSize + 0xffff);
    std::vector<unsigned char> tail(span);
    if (!read_at(file, length - span, tail.data(), span))
        return false;
    // The decrement inside the condition makes the first index tried span - 22 and the last 0,
    // without the unsigned index being used after it wraps.
    for (size_t i = span - kEndSize + 1; i-- > 0;) {
        // The signature alone could also occur inside a comment, so the record and its comment
        // must end exactly at the end of the file. With a span of 100 and a 5-byte comment, only
        // index 73 passes: 73 + 22 + 5.
        if (get32(&tail[i]) == kEndOfDirectory && i + kEndSize + get16(&tail[i + 20]) == span) {
            end.assign(tail.begin() + i, tail.begin() + i + kEndSize);
            return true;
        }
    }
    return false;
}

} // namespace

Reader::Reader(const std::string &path)
{
    file_ = std::fopen(path.c_str(), "rb");
    struct stat st;
    if (!file_ || fstat(fileno(file_), &st) != 0)
        return;
    length_ = static_cast<uint64_t>(st.st_size);
    // A directory that fails halfway has already added entries, so they are dropped and callers
    // see either the full list or none.
    ok_ = read_directory();
    if (!ok_)
        entries_.clear();
}

Reader::~Reader()
{
    if (file_)
        std::fclose(file_);
}

bool Reader::read_directory()
{
    std::vector<unsigned char> end;
    if (!find_end(file_, length_, end))
        return false;
    const uint16_t count = get16(&end[10]);
    // Size and offset are held in 64 bits so that the sum of two 32-bit values cannot wrap round
    // and slip under the length check. That check also bounds the allocation below by the file's
    // size.
    const uint64_t size = get32(&end[12]);
    const uint64_t offset = get32(&end[16]);
    if (get16(&end[4]) != 0 || get16(&end[6]) != 0 || offset + size > length_)
        return false; // spanned archives, or a directory past the end
    std::vector<unsigned char> directory(size);
    if (size && !read_at(file_, offset, directory.data(), size))
        return false;
    size_t at = 0;
    for (uint16_t i = 0; i < count; ++i) {
        // The bounds test comes first, because the signature may only be looked at once a full
        // fixed header is known to lie inside the directory.
        if (at + kCentralHeaderSize > size || get32(&directory[at]) != kCentralHeader)
            return false;
        const unsigned char *h = &directory[at];
        const size_t name_length = get16(h + 28), extra = get16(h + 30), comment = get16(h + 32);
        // The three variable parts follow the fixed header. They are checked together before the
        // name is copied and before the position moves past them.
        if (at + kCentralHeaderSize + name_length + extra + comment > size)
            return false;
        Entry e;
        e.method = get16(h + 10);
        e.time = from_dos(get16(h + 12), get16(h + 14));
        e.crc = get32(h + 16);
        e.compressed = get32(h + 20);
        e.size = get32(h + 24);
        e.local_header = get32(h + 42);
        if (e.compressed == 0xffffffff || e.size == 0xffffffff || e.local_header == 0xffffffff)
            return false; // 64-bit extensions
        const uint32_t mode = get32(h + 38) >> 16;
        // The upper half of the external attributes is a Unix mode only if the high byte of the
        // creator field names Unix; from other systems those bits are not taken as a link.
        e.link = (get16(h + 4) >> 8) == kUnix && (mode & S_IFMT) == S_IFLNK;
        e.name.assign(reinterpret_cast<const char *>(h + kCentralHeaderSize), name_length);
        entries_.push_back(std::move(e));
        at += kCentralHeaderSize + name_length + extra + comment;
    }
    return true;
}

// Works from the Entry's sizes and offset but checks them against the file again. The sink may
// already have received bytes when this returns false, so a caller must discard what it collected
// on failure.
bool Reader::read(const Entry &e, const std::function<bool(const char *, size_t)> &sink)
{
    unsigned char h[kLocalHeaderSize];
    if (!ok_ || e.local_header + kLocalHeaderSize > length_ || !read_at(file_, e.local_header, h, sizeof h) ||
        get32(h) != kLocalHeader || (get16(h + 6) & 1)) // encrypted
        return false;
    // The local header has its own name and extra lengths, which may differ from the directory's,
    // so the data's start is taken from here. A header at 100 with a 5-byte name and no extra puts
    // the data at 135.
    const uint64_t data = e.local_header + kLocalHeaderSize + get16(h + 26) + get16(h + 28);
    if (data + e.compressed > length_ || fseeko(file_, static_cast<off_t>(data), SEEK_SET) != 0)
        return false;
    if (e.method != kStored && e.method != kDeflated)
        return false;

    z_stream z{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
    if (e.method == kDeflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    // Releases the inflater on every return below. For a stored entry the pointer is null and
    // inflateEnd is not called, as nothing was initialised.
    std::unique_ptr<z_stream, int (*)(z_streamp)> inflating(e.method == kDeflated ? &z : nullptr, inflateEnd);
    std::vector<char> in(kChunk), out(kChunk);
    uint64_t left = e.compressed, produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    int status = Z_OK;
    auto deliver = [&](const char *bytes, size_t n) {
        produced += n;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes), static_cast<uInt>(n));
        // The count is tested before the sink is called, so the sink never receives more than the
        // declared size, however far the data would inflate.
        return produced <= e.size && (n == 0 || sink(bytes, n));
    };
    // Input is limited to the compressed size, so reading stops at the entry's end. A deflate
    // stream that ends early also stops the loop.
    while (left > 0 && status != Z_STREAM_END) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kChunk));
        if (fread(in.data(), 1, n, file_) != n)
            return false;
        left -= n;
        if (e.method == kStored) {
            if (!deliver(in.data(), n))
                return false;
            continue;
        }
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = static_cast<uInt>(n);
        // Until the input is taken and no output waits (a full buffer may
        // leave some in the stream).
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR)
                break; // nothing more without more input
            if (status != Z_OK && status != Z_STREAM_END)
                return false;
            if (!deliver(out.data(), out.size() - z.avail_out))
                return false;
        } while ((z.avail_in > 0 || z.avail_out == 0) && status != Z_STREAM_END);
    }
    // Input that ran out before the deflate stream's end mark is a truncated entry, even if the
    // bytes so far look right.
    if (e.method == kDeflated && status != Z_STREAM_END && e.compressed > 0)
        return false;
    // Overlong output was refused in deliver; this catches output that is too short or whose
    // content differs.
    return produced == e.size && crc == e.crc;
}

Writer::Writer(const std::string &path)
{
    ok_ = sysfile_openreplacing(path.c_str(), &file_) == 0;
}

Writer::~Writer()
{
    // finish() clears file_, so this runs only for an archive that was not finished, including one
    // where finish() refused to start.
    if (file_) {
        sysfile_setfailed(file_); // never finished: the old archive stays
        sysfile_close(file_);
    }
}

bool Writer::put(const std::string &bytes)
{
    return put(bytes.data(), bytes.size());
}

bool Writer::put(const char *bytes, size_t size)
{
    t_ptr_size count = size;
    // The count goes in as the wanted size and comes back as the size written; a partial write is
    // a failure.
    return sysfile_write(file_, &count, bytes) == 0 && count == size;
}

int64_t Writer::position() const
{
    t_ptr_size at = 0;
    return sysfile_getpos(file_, &at) == 0 ? static_cast<int64_t>(at) : -1;
}

bool Writer::add_folder(const std::string &name, std::time_t time)
{
    return add(name, nullptr, time);
}

bool Writer::add_file(const std::string &name, const std::string &source, std::time_t time)
{
    return add(name, &source, time);
}

// A null source makes a folder entry. Any failure clears ok_ for good, so later adds and finish()
// refuse and the half-written archive is never put in place.
bool Writer::add(const std::string &name, const std::string *source, std::time_t time)
{
    if (!ok_ || name.size() > 0xffff)
        return ok_ = false;
    Entry e;
    e.name = name;
    // A folder has no data, so the zero checksum and sizes in its header are already final and
    // nothing is patched later.
    e.method = source ? kDeflated : kStored;
    e.time = time;
    const int64_t start = position();
    // Offsets are stored in 32 bits and the reader refuses 0xffffffff, so an entry must start
    // below it.
    if (start < 0 || static_cast<uint64_t>(start) >= 0xffffffff)
        return ok_ = false;
    e.local_header = static_cast<uint64_t>(start);
    uint16_t dos_time, dos_date;
    to_dos(time, dos_time, dos_date);
    std::string header;
    put32(header, kLocalHeader);
    put16(header, kVersion);
    put16(header, 0); // flags
    put16(header, e.method);
    put16(header, dos_time);
    put16(header, dos_date);
    put32(header, 0); // checksum and sizes, written once known
    put32(header, 0);
    put32(header, 0);
    put16(header, static_cast<uint32_t>(name.size()));
    put16(header, 0);
    header += name;
    if (!put(header))
        return ok_ = false;
    if (source) {
        FILE *in = std::fopen(source->c_str(), "rb");
        if (!in)
            return ok_ = false;
        std::unique_ptr<FILE, int (*)(FILE *)> closing(in, std::fclose);
        z_stream z{};
        if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return ok_ = false;
        std::unique_ptr<z_stream, int (*)(z_streamp)> deflating(&z, deflateEnd);
        std::vector<char> chunk(kChunk), out(kChunk);
        uLong crc = crc32(0, nullptr, 0);
        int flush = Z_NO_FLUSH;
        while (flush != Z_FINISH) {
            const size_t n = fread(chunk.data(), 1, chunk.size(), in);
            if (ferror(in))
                return ok_ = false;
            // Z_FINISH goes with the last chunk, which may be empty. An empty source still passes
            // through once and yields a valid, ended stream.
            flush = feof(in) ? Z_FINISH : Z_NO_FLUSH;
            crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk.data()), static_cast<uInt>(n));
            e.size += n;
            z.next_in = reinterpret_cast<Bytef *>(chunk.data());
            z.avail_in = static_cast<uInt>(n);
            do {
                z.next_out = reinterpret_cast<Bytef *>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, flush);
                const size_t made = out.size() - z.avail_out;
                if (!put(out.data(), made))
                    return ok_ = false;
                // A completely filled output buffer may mean more is waiting, so deflate is called
                // again until it leaves room.
                e.compressed += made;
            } while (z.avail_out == 0);
        }
        e.crc = static_cast<uint32_t>(crc);
        if (e.size >= 0xffffffff || e.compressed >= 0xffffffff)
            return ok_ = false;
        std::string known;
        put32(known, e.crc);
        put32(known, static_cast<uint32_t>(e.compressed));
        put32(known, static_cast<uint32_t>(e.size));
        // The checksum follows the 4-byte signature and five 16-bit fields, at 4 + 10 = 14, with
        // both sizes right after it. The position then returns to the end, or the next entry would
        // overwrite this one's data.
        if (sysfile_setpos(file_, SYSFILE_FROMSTART, start + 14) != 0 || !put(known) ||
            sysfile_setpos(file_, SYSFILE_FROMLEOF, 0) != 0)
            return ok_ = false;
    }
    // Recorded only once header and data are complete, so the directory lists no partial entry.
    entries_.push_back(std::move(e));
    return true;
}

bool Writer::finish()
{
    // The end record holds the entry count in 16 bits.
    if (!ok_ || entries_.size() > 0xffff)
        return false;
    const int64_t start = position();
    std::string directory;
    for (const Entry &e : entries_) {
        uint16_t dos_time, dos_date;
        to_dos(e.time, dos_time, dos_date);
        const bool folder = !e.name.empty() && e.name.back() == '/';
        const uint32_t mode = folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        put32(directory, kCentralHeader);
        // The high byte marks the attributes below as Unix ones, which is the test
        // read_directory() makes before it trusts the mode.
        put16(directory, kUnix << 8 | kVersion);
        put16(directory, kVersion);
        put16(directory, 0);
        put16(directory, e.method);
        put16(directory, dos_time);
        put16(directory, dos_date);
        put32(directory, e.crc);
        put32(directory, static_cast<uint32_t>(e.compressed));
        put32(directory, static_cast<uint32_t>(e.size));
        put16(directory, static_cast<uint32_t>(e.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        // The Unix mode fills the upper half; 0x10 in the lower half is the MS-DOS directory flag.
        put32(directory, mode << 16 | (folder ? 0x10 : 0));
        put32(directory, static_cast<uint32_t>(e.local_header));
        directory += e.name;
    }
    std::string end;
    put32(end, kEndOfDirectory);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<uint32_t>(entries_.size()));
    put16(end, static_cast<uint32_t>(entries_.size()));
    put32(end, static_cast<uint32_t>(directory.size()));
    put32(end, static_cast<uint32_t>(start));
    // With no comment the record is the file's last 22 bytes, so find_end() matches at its first
    // try.
    put16(end, 0);
    // The limits are tested before anything is written, and the directory must precede the end
    // record that points back to it.
    const bool written = start >= 0 && static_cast<uint64_t>(start) + directory.size() < 0xffffffff &&
                         put(directory) && put(end);
    // The failure mark has to come before the close, since closing is what replaces the old
    // archive.
    if (!written)
        sysfile_setfailed(file_);
    const bool closed = sysfile_close(file_) == 0; // the new archive takes the old one's place
    file_ = nullptr;
    // A finished writer accepts no more entries and no second finish().
    ok_ = false;
    return written && closed;
}

} // namespace vyl::zip
