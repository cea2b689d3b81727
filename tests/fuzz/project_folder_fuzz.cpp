// Fuzzes the organising and consolidation of a project folder.  The input
// builds a tree in the folder "Song" of a temporary root: files and
// folders of odd names (hidden, category names, duplicates, packages,
// project files), same-named copies, and links to a folder outside and
// back up the tree.  The project is opened (which organises it), then
// consolidated and deconsolidated.  Nothing outside "Song" may change, and
// every content the tree held must still be in it.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/project.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;
namespace fs = std::filesystem;

namespace {

std::string s_root;

const char *const k_names[] = {
    "loop.wav",      "LOOP.WAV",      "main.vylpat",  "notes.txt",      "x.js",           "readme",
    ".hidden",       "package.json",  "Song.vylproj", "other.vylproj",  "openactions.txt", "media",
    "patchers",      "data",          "duplicates",   "_DeletedItems",  "_ConsolidateTemp", "node_modules",
    "a b.txt",       "\xc3\xbc.txt",  "kit.vyo",      "discarded take", ".vylignore",     "dev.avyd",
};

void start()
{
    s_root = vyl::fuzz::start_in_temp_home("vyl-project-folder-fuzz");
    scheduler_init();
    sched_init();
    defer_init();
    fileformat_init();
    project_init();
    fs::create_directories(s_root + "/Outside");
    std::ofstream(s_root + "/Outside/sentinel.wav") << "outside";
}

/* Regular files below the folder (links not followed), by path. */
std::set<std::string> files_below(const std::string &folder)
{
    std::set<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && !it->is_symlink())
            out.insert(fs::relative(it->path(), folder).string());
    return out;
}

/* The contents the tree holds, project files left out (the project
   writes its own). */
std::set<std::string> contents_below(const std::string &folder)
{
    std::set<std::string> out;
    for (const std::string &file : files_below(folder)) {
        if (fs::path(file).filename().string().find(".vylproj") != std::string::npos)
            continue;
        std::ifstream in(folder + "/" + file, std::ios::binary);
        out.insert(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return out;
}

/* Builds the tree: each input byte pair is one step. */
void build(const std::string &song, const uint8_t *data, size_t size)
{
    std::vector<std::string> folders{song};
    for (size_t i = 0; i + 1 < size; i += 2) {
        const std::string &where = folders[data[i] % folders.size()];
        const std::string name = k_names[data[i + 1] % (sizeof k_names / sizeof *k_names)];
        const std::string path = where + "/" + name;
        std::error_code ec;
        switch ((data[i] >> 5) & 3) {
        case 0:
            if (!fs::exists(path, ec)) {
                fs::create_directory(path, ec);
                folders.push_back(path);
            }
            break;
        case 1:
            fs::create_directory_symlink(data[i + 1] & 1 ? s_root + "/Outside" : song, path, ec);
            break;
        default:
            if (!fs::exists(path, ec))
                std::ofstream(path, std::ios::binary) << "file " << i << (data[i] & 1 ? "" : " odd");
            break;
        }
    }
    if (!fs::exists(song + "/Song.vylproj"))
        std::ofstream(song + "/Song.vylproj") << "{}";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (start(), true);
    (void)started;
    if (size > 256)
        return 0;
    const std::string song = s_root + "/Song";
    std::error_code ec;
    fs::remove_all(song, ec);
    fs::create_directories(song);
    build(song, data, size);
    if (fs::is_directory(song + "/Song.vylproj"))
        return 0;
    const std::set<std::string> held = contents_below(song);
    const std::set<std::string> outside = files_below(s_root + "/Outside");

    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    require(path_frompathname(song.c_str(), &folder, name) == 0);
    t_object *x = project_new(gensym("Song"), folder, PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
    require(x != nullptr);
    object_method(x, gensym("consolidate"));
    object_method(x, gensym("deconsolidate"));
    object_free(x);
    sched_dequeue();

    require(files_below(s_root + "/Outside") == outside);
    std::ifstream sentinel(s_root + "/Outside/sentinel.wav");
    require(std::string(std::istreambuf_iterator<char>(sentinel), std::istreambuf_iterator<char>()) == "outside");
    for (const fs::directory_entry &e : fs::directory_iterator(s_root))
        require(e.path().filename() == "Song" || e.path().filename() == "Outside" || e.path().filename().string()[0] == '.');
    require(contents_below(song) == held);
    return 0;
}
