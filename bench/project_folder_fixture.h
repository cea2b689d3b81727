// What the project benchmarks share: a project folder "Song" in a fresh
// folder under /tmp, whose media folder holds a number of files that its
// "Song.vylproj" lists as items, removed when the fixture goes.
#ifndef VYL_BENCH_PROJECT_FOLDER_FIXTURE_H
#define VYL_BENCH_PROJECT_FOLDER_FIXTURE_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vyl/defer.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/project.h"
#include "vyl/internal/sched.h"
#include "vyl/scheduler.h"

namespace projectbench {

struct ProjectFolder {
    std::string root;
    t_pathid folder = 0;
    /* Items named PREFIX0.wav, PREFIX1.wav ... */
    ProjectFolder(int items, const std::string &prefix)
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/vyl-bench-project-XXXXXX";
        root = mkdtemp(pattern);
        const std::string song = root + "/Song";
        fs::create_directories(song + "/media");
        std::string contents;
        for (int i = 0; i < items; ++i) {
            const std::string name = prefix + std::to_string(i) + ".wav";
            std::ofstream(song + "/media/" + name) << "RIFF";
            contents += (i ? ",\"" : "\"") + name + "\":{\"kind\":\"audiofile\",\"local\":1}";
        }
        std::ofstream(song + "/Song.vylproj") << "{\"contents\":{\"media\":{" << contents << "}}}";
        scheduler_init();
        sched_init();
        defer_init();
        fileformat_init();
        project_init();
        char name[MAX_PATH_CHARS];
        path_frompathname(song.c_str(), &folder, name);
    }
    ~ProjectFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

} // namespace projectbench

#endif
