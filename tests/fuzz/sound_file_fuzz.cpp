// Fuzzes opening sound files: arbitrary bytes, as a file read into memory,
// are offered to every reader of the sound-file object (the toolkit's
// WAVE, AIFF, FLAC and Ogg Vorbis readers, then the raw format, which takes
// anything), and frames are read as floats into one, two and three
// channels, as words and as floats.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/jsoundfile.h"
#include "vyl/internal/types.h"

namespace {

using vyl::fuzz::require;

std::string s_file;

t_atom_long call(t_object *x, const char *selector, void *a = nullptr, void *b = nullptr, void *c = nullptr,
                 void *d = nullptr)
{
    return reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector), a, b, c, d));
}

void *arg(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    s_file = vyl::fuzz::start_in_temp_home("vyl-sound-file-fuzz") + "/in.snd";
    jsoundfile_initclass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::ofstream(s_file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsoundfile")));
    require(x != nullptr);
    if (call(x, "open", arg(0), const_cast<char *>(s_file.c_str()), arg(0), arg(0)) != 0) {
        object_free(x); // refused before the toolkit's readers
        return 0;
    }
    const t_atom_long length = call(x, "getlength");
    const uint32_t frames = uint32_t(std::clamp<t_atom_long>(length, 0, 512)) + 2; // and past the end
    for (int channels = 1; channels <= 3; ++channels) {
        std::vector<float> out(size_t(frames) * size_t(channels));
        call(x, "readfloats", out.data(), arg(0), arg(frames), arg(channels));
        call(x, "readfloats", out.data(), arg(t_ptr_int(length / 2)), arg(frames), arg(channels));
    }
    object_attr_setchar(x, gensym("forcefloat"), 1);
    std::vector<float> out(frames);
    call(x, "readfloats", out.data(), arg(0), arg(frames), arg(1));
    object_free(x);
    return 0;
}
