// Fuzzes the file database's row reader with arbitrary bytes as the
// content of a patcher, a snippet and a sound file, as any file of a
// search-path folder may be: the first byte picks the kind, the rest is
// the file.  Whatever the bytes, the row's texts stay within their limit
// and a snippet's classes are written between colons.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "filedb_internal.h"
#include "fuzz_support.h"

namespace {

using vyl::fuzz::require;

const char *const kKinds[] = {"patcher", "snippetfile", "audiofile", "helpfile", "clipping"};

void within_limit(const std::optional<std::string> &text)
{
    require(!text || text->size() <= vyl::filedb::kTextLimit);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    vyl::filedb::Row row;
    row.kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    row.name = "x";
    /* A copy of exactly the content's size, so reads past it are caught. */
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    vyl::filedb::describe(row, bytes.get(), size - 1);
    for (const auto *text : {&row.desc, &row.tags, &row.text, &row.filtertext})
        within_limit(*text);
    require(!row.refs || (row.refs->size() >= 2 && row.refs->front() == ':' && row.refs->back() == ':'));
    require(!row.meta || row.kind == "snippetfile");
    return 0;
}
