// Fuzzes the project file.  The input is a project's "Song.vylproj": the
// project is made from it, its dictionary written into the file again and
// the project made anew from that, whose dictionary must be the same; a
// file that is no JSON object leaves the project empty and is never
// written over.  A recursive search-path entry scans whatever folder the
// input names (all of /, say), which is slow, not wrong: such inputs are
// left to the search path's own tests.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/project.h"
#include "vyl/internal/sched.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string s_folder;
t_pathid s_path = 0;

void start()
{
    const std::string home = vyl::fuzz::start_in_temp_home("vyl-project-fuzz");
    scheduler_init();
    sched_init();
    defer_init();
    fileformat_init();
    project_init();
    s_folder = home + "/Song";
    for (const char *file : {"patchers/main.vylpat", "media/loop.wav", "notes.txt", "x.js"}) {
        std::filesystem::create_directories(std::filesystem::path(s_folder + "/" + file).parent_path());
        std::ofstream(s_folder + "/" + file) << "{}";
    }
    char name[MAX_PATH_CHARS];
    require(path_frompathname(s_folder.c_str(), &s_path, name) == 0);
}

std::string text_of(t_dictionary *d)
{
    t_jsonwriter *writer = jsonwriter_new();
    jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(d));
    t_handle text = nullptr;
    jsonwriter_getoutput(writer, &text);
    std::string out = text ? *text : "";
    object_free(writer);
    return out;
}

/* The dictionary of a project made from the file, as JSON text. */
std::string read_back()
{
    t_object *x = project_new(gensym("Song"), s_path, PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
    require(x != nullptr);
    t_dictionary *d = project_serialize(x);
    require(d != nullptr);
    const std::string text = text_of(d);
    object_free(d);
    object_free(x);
    sched_dequeue();
    return text;
}

void write(const std::string &text)
{
    std::ofstream(s_folder + "/Song.vylproj", std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (start(), true);
    (void)started;
    const std::string input(reinterpret_cast<const char *>(data), size);
    if (input.find("recursive") != std::string::npos)
        return 0;
    write(input);
    const std::string first = read_back();
    t_dictionary *parsed = dictionary_fromjson(input.c_str());
    if (!parsed || input.find('\0') != std::string::npos) {
        /* Unread, and left as it was. */
        std::ifstream in(s_folder + "/Song.vylproj", std::ios::binary);
        require(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == input);
    }
    if (parsed)
        object_free(parsed);
    write(first);
    require(read_back() == first);
    return 0;
}
