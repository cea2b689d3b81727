// Fuzzes reading a lesson file: arbitrary bytes are read as a lesson
// without opening it.  Whatever the bytes, nothing crashes, and a lesson
// that reads keeps its promises: steps within the bound, times within a
// day (a stop may only be open, -1), a level of 0 to 2, texts and names
// never null.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"

namespace {

using vyl::fuzz::require;

std::string s_folder;
t_pathid s_path = 0;

bool within_day(double ms)
{
    return ms >= 0 && ms <= LESSON_MAXTIME;
}

void check(const t_lesson *x)
{
    require(x->stepcount >= 0 && x->stepcount <= LESSON_MAXSTEPS);
    require(x->level >= 0 && x->level <= 2 && x->sequence >= -1);
    require(x->title && x->id && x->description && x->startpatcher && x->movie && x->html);
    for (long i = 0; i < x->stepcount; ++i) {
        const t_lesson_step &s = x->steps[i];
        require(within_day(s.start) && (within_day(s.stop) || s.stop == -1));
        require(s.description && s.comment && s.name);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    s_folder = vyl::fuzz::start_in_temp_home("vyl-fuzz-lesson") + "/in";
    std::filesystem::create_directories(s_folder);
    char rest[MAX_PATH_CHARS];
    path_frompathname(s_folder.c_str(), &s_path, rest);
    lesson_initclass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::ofstream(s_folder + "/f.vyllesson", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    if (t_lesson *x = lesson_open("f.vyllesson", s_path, 0)) {
        check(x);
        object_free(x);
    }
    return 0;
}
