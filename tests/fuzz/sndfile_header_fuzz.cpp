// Fuzzes the sound-file header readers: arbitrary bytes, as a file in
// memory, read as each sound-file type with the AIFF instrument and marker
// copies asked for.  Besides the memory checkers: a data chunk found never
// reaches past the end of the bytes, and a failed read keeps no copy.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "vyl/internal/sndfile.h"
#include "vyl/memory.h"
#include "vyl/sysfile.h"

namespace {

using vyl::fuzz::require;

constexpr t_fourcc k_types[] = {0x57415645 /* WAVE */, 0x2E574156 /* .WAV */, 0x41494646 /* AIFF */,
                                0x41494643 /* AIFC */, 0x554C4157 /* ULAW */, 0x4E785453 /* NxTS */};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (t_fourcc type : k_types) {
        t_filehandle file = nullptr;
        require(sysfile_openptrsize(reinterpret_cast<char *>(const_cast<uint8_t *>(data)), t_ptr_size(size),
                                    0, &file) == 0);
        t_soundfile_info info{};
        info.instrument = info.markers = &info;
        const t_kernel_err err = soundfile_readheader(file, type, &info);
        sysfile_close(file);
        if (err) {
            require(info.instrument == nullptr && info.markers == nullptr);
            continue;
        }
        require(info.datasize >= 0);
        if (info.datasize > 0)
            require(info.dataoffset + info.datasize <= int64_t(size));
        soundfile_freecopies(&info);
    }
    return 0;
}
