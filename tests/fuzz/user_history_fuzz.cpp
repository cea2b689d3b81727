// Fuzzes the typed-text history's file: the bytes as "userhistory.vylpref"
// in a temporary preferences folder, read at the first search, searched,
// added to and written back.  Whatever they hold, every entry read has a
// text, a kind and an other text, the dates of a class fall from front to
// back, and what is written reads back with the same entries.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/userhistory.h"
#include "vyl/preferences.h"

using vyl::fuzz::require;

namespace {

long entries(long *first_date)
{
    long count = 0;
    t_userhistory_record *records = nullptr;
    userhistory_search(gensym("newobj"), "", &count, &records);
    for (long k = 0; k < count; ++k) {
        require(records[k].text && records[k].kind && records[k].other);
        require(k == 0 || records[k].date < records[k - 1].date);
    }
    *first_date = count ? records[0].date : 0;
    if (records)
        sysmem_freeptr(records);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string home = vyl::fuzz::start_in_temp_home("vyl-history-fuzz");
    static const std::string file = [] {
        short prefs = 0;
        require(preferences_path("", 1, &prefs) == 0);
        char posix[MAX_PATH_CHARS] = "";
        path_toposixfile(prefs, "userhistory.vylpref", 0, posix);
        return std::string(posix);
    }();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data), long(size));
    userhistory_clear();
    long newest = 0;
    const long read = entries(&newest);
    userhistory_add(gensym("newobj"), gensym("fuzzed"), gensym("object"), gensym(""));
    long added = 0;
    const long after = entries(&added);
    require(added == read + 1);
    userhistory_save();
    userhistory_clear();
    long again = 0;
    require(entries(&again) == after);
    userhistory_clear();
    return 0;
}
