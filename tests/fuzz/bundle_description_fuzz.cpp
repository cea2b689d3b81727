// Fuzzes what an external bundle says of itself: its property list, read
// as a bundle's description is, and its executable's header, checked as
// the loader checks it before the dynamic loader sees the file.  Whatever
// they hold, reading them keeps only texts and never fails silently.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "external_image.h"
#include "fuzz_support.h"
#include "vyl/internal/property_list.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string file = vyl::fuzz::start_in_temp_home("vyl-bundle-fuzz") + "/image.so";
    vyl::files::PropertyList list;
    std::string error;
    const bool read = vyl::files::parse_property_list(reinterpret_cast<const char *>(data), size, list, error);
    require(read == error.empty());
    require(read || (list.texts.empty() && list.dictionaries.empty()));
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                 static_cast<std::streamsize>(size));
    const std::string problem = vyl::externals::image_problem(file);
    require(size >= 64 || !problem.empty());
    return 0;
}
