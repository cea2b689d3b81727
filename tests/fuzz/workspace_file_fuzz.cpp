// Fuzzes the workspace file read at launch with arbitrary contents, as it
// is read after a run that did not crash and with window restoring off:
// the file is read, its data kept and each record's logs cleaned up.
// Whatever the file held, a file beside the logs folder survives the
// clean-up, an unreadable file is set aside, and the workspace written
// afterwards reads back as a dictionary with its "records".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/vylworkspace.h"

using vyl::fuzz::require;

namespace {

std::string s_home;

void write(const std::string &file, const uint8_t *data, size_t size)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

bool reads_back_with_records(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    atom_setlong(&result, 0);
    bool ok = reader && jsonreader_parse(reader, text.str().c_str(), &result) == 0 && atomisdictionary(&result);
    if (ok)
        ok = dictionary_hasentry(static_cast<t_dictionary *>(atom_getobj(&result)), gensym("records"));
    json_freeatoms(1, &result);
    if (reader)
        object_free(reader);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        s_home = vyl::fuzz::start_in_temp_home("vyl-workspace-fuzz");
        return true;
    }();
    require(started);
    char path[MAX_PATH_CHARS], marker[MAX_PATH_CHARS];
    require(vylworkspace_filepath(path, sizeof path) && vylworkspace_markerpath(marker, sizeof marker));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string outside = s_home + "/outside.txt";
    std::ofstream(outside) << "kept\n";
    std::filesystem::remove(marker);
    write(path, data, size);

    vylworkspace_launch();
    require(std::filesystem::exists(outside));
    std::filesystem::remove(marker);
    require(vylworkspace_writetodisk(vylworkspace_getglobal()) == 0);
    require(reads_back_with_records(path));
    return 0;
}
