// Zip archives made byte by byte for the tests, as other tools write them:
// stored (uncompressed) entries with any names, sizes that may lie, and
// symbolic-link entries, so the readers meet what they must refuse.
#ifndef VYL_TESTS_ZIP_FIXTURES_H
#define VYL_TESTS_ZIP_FIXTURES_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ziptest {

struct Entry {
    std::string name;
    std::string data;
    bool symlink = false;
    long declared = -1; // the size the headers claim; -1: the real one
};

inline uint32_t crc32(const std::string &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(std::string &out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline void put32(std::string &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline std::string archive(const std::vector<Entry> &entries)
{
    std::string out, directory;
    for (const Entry &e : entries) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t size = e.declared < 0 ? static_cast<uint32_t>(e.data.size()) : static_cast<uint32_t>(e.declared);
        const uint32_t crc = crc32(e.data);
        // Local header: version 10, no flags, stored, a fixed time and date.
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0x5021);
        put32(out, crc);
        put32(out, static_cast<uint32_t>(e.data.size()));
        put32(out, size);
        put16(out, static_cast<uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name + e.data;
        // Central directory entry, made by Unix (3) so the mode counts.
        put32(directory, 0x02014b50);
        put16(directory, 0x031E);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x5021);
        put32(directory, crc);
        put32(directory, static_cast<uint32_t>(e.data.size()));
        put32(directory, size);
        put16(directory, static_cast<uint32_t>(e.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, e.symlink ? 0xA1FF0000u : 0x81A40000u);
        put32(directory, offset);
        directory += e.name;
    }
    const uint32_t start = static_cast<uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

inline void write(const std::string &path, const std::vector<Entry> &entries)
{
    std::ofstream(path, std::ios::binary) << archive(entries);
}

} // namespace ziptest

#endif
