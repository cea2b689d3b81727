// Fuzzes reading MIDI files: arbitrary bytes, as a file, are read by the
// MIDI file object (parsing, the tempo map's ticks to seconds, the tracks
// merged), its events are read back, and the sequence is written again as
// one track and as many (seconds to ticks, tracks by channel).  Besides the
// memory checkers: every event read back has bytes, and what was written
// is read again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jmidifile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"

namespace {

using vyl::fuzz::require;

std::string s_home;
t_pathid s_folder = 0;

t_atom_long call(t_object *x, const char *selector, void *a = nullptr, void *b = nullptr, void *c = nullptr)
{
    return reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector), a, b, c));
}

void *folder()
{
    return reinterpret_cast<void *>(t_ptr_int(s_folder));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    s_home = vyl::fuzz::start_in_temp_home("vyl-midi-file-fuzz");
    jmidifile_initclass();
    char rest[MAX_PATH_CHARS] = "";
    path_frompathname((s_home + "/").c_str(), &s_folder, rest);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::ofstream(s_home + "/in.mid", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
    require(x != nullptr);
    if (call(x, "read", const_cast<char *>("in.mid"), folder()) == 0) {
        const t_atom_long n = call(x, "getnumevents");
        for (t_atom_long i = 0; i < n; ++i) {
            t_midifile_event e{};
            require(call(x, "getevent", reinterpret_cast<void *>(i), &e) == 0);
            require(e.e_size > 0 && e.e_data != nullptr);
        }
        for (t_ptr_int multitrack : {0, 1}) {
            if (call(x, "write", const_cast<char *>("out.mid"), folder(), reinterpret_cast<void *>(multitrack)) != 0)
                continue; /* times past what a file can hold */
            auto *back = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
            require(call(back, "read", const_cast<char *>("out.mid"), folder()) == 0);
            object_free(back);
        }
    }
    object_free(x);
    return 0;
}
