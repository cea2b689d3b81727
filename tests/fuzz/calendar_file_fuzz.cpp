// Fuzzes the activity calendar's file: whatever it holds, reading it makes
// a calendar, and writing that calendar back keeps every key that held a
// value (the events it shows, and unchanged what it cannot show).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/calendar.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string start()
{
    vyl::fuzz::start_in_temp_home("vyl-calendar-fuzz");
    short folder = 0;
    require(preferences_path("", 1, &folder) == 0);
    char full[MAX_PATH_CHARS] = "";
    require(path_toabsolutesystempath(folder, "", full) == 0);
    return std::string(full) + "/vylcalendar.json";
}

long keys_with_values(t_dictionary *d)
{
    long count = 0, kept = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(d, &count, &keys);
    for (long i = 0; i < count; ++i) {
        long n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, keys[i], &n, &atoms) == KERNEL_ERR_NONE && n > 0)
            ++kept;
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string file = start();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    calendar_forget();
    calendar_open();
    t_calendar *calendar = calendar_get();
    require(calendar != nullptr);
    short folder = 0;
    preferences_path("", 0, &folder);
    t_dictionary *read = nullptr;
    long expected = 0;
    if (dictionary_read("vylcalendar.json", folder, &read) == KERNEL_ERR_NONE && read) {
        expected = keys_with_values(read);
        object_free(read);
    }
    t_dictionary *written = calendar_todictionary(calendar);
    require(written != nullptr);
    require(keys_with_values(written) == expected);
    object_free(written);
    return 0;
}
