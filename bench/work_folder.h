// A benchmark's folder of its files and of its home: made under the
// temporary folder at first use, named for the benchmark and its process,
// and removed when the program ends.
#ifndef VYL_BENCH_WORK_FOLDER_H
#define VYL_BENCH_WORK_FOLDER_H

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace benchfolder {

/* The one folder of the program; its name is taken at the first call. */
inline const std::filesystem::path &work_folder(const char *name)
{
    namespace fs = std::filesystem;
    static const struct Folder {
        explicit Folder(const char *name)
            : path(fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid())))
        {
            fs::create_directories(path / "home");
        }
        ~Folder()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        const fs::path path;
    } folder(name);
    return folder.path;
}

} // namespace benchfolder

#endif
