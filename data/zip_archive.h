/*
 * Zip archives over zlib: a reader of an archive's central directory and of
 * its entries' bytes, and a writer that adds files and folders to a new
 * archive.  Only what packages are made of: stored and deflated entries,
 * no encryption, no spanning and no 64-bit extensions (an entry that needs
 * them is refused, never misread).  Names and sizes come from the archive
 * and are the caller's to check.
 */
#ifndef VYL_DATA_ZIP_ARCHIVE_H
#define VYL_DATA_ZIP_ARCHIVE_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "vyl/sysfile.h"

namespace vyl::zip {

struct Entry {
    std::string name; /* as stored: bytes, '/' between steps, a folder ends in '/' */
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t size = 0; /* uncompressed, as the archive declares it */
    uint64_t local_header = 0;
    bool link = false; /* a symbolic link made on a Unix system */
    std::time_t time = 0;
};

class Reader {
public:
    /* Reads the central directory; ok() is false for a file that is no
       zip archive, or one whose directory is cut short. */
    explicit Reader(const std::string &path);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool ok() const
    {
        return ok_;
    }
    const std::vector<Entry> &entries() const
    {
        return entries_;
    }
    /* Passes the entry's bytes to sink(data, count) in chunks; false when
       they cannot be read, the sink refuses them, or they are not the
       size and checksum the archive declares. */
    bool read(const Entry &entry, const std::function<bool(const char *, size_t)> &sink);

private:
    bool read_directory();
    FILE *file_ = nullptr;
    uint64_t length_ = 0;
    bool ok_ = false;
    std::vector<Entry> entries_;
};

class Writer {
public:
    /* Writes a new archive that replaces the file at the path once
       finished (a failed or unfinished one leaves the old file). */
    explicit Writer(const std::string &path);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool ok() const
    {
        return ok_;
    }
    /* A folder entry; name ends in '/'. */
    bool add_folder(const std::string &name, std::time_t time);
    /* A file entry, deflated, read from source as it is written. */
    bool add_file(const std::string &name, const std::string &source, std::time_t time);
    /* Writes the central directory and puts the archive in the file's
       place; false when any write failed. */
    bool finish();

private:
    bool add(const std::string &name, const std::string *source, std::time_t time);
    bool put(const std::string &bytes);
    bool put(const char *bytes, size_t size);
    int64_t position() const;
    t_filehandle file_ = nullptr;
    bool ok_ = false;
    std::vector<Entry> entries_;
};

} // namespace vyl::zip

#endif
