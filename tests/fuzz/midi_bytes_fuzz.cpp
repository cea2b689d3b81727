// Fuzzes the MIDI file object's byte assembler: arbitrary bytes, each with
// a time, go to "addbyte" one at a time.  Besides the memory checkers: a
// real-time byte is a message at once, no other message claims more bytes
// than were given since the one before, and every event read back has
// bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "vyl/internal/jmidifile.h"
#include "vyl/internal/types.h"

namespace {

using vyl::fuzz::require;

t_atom_long call(t_object *x, const char *selector, void *a = nullptr, void *b = nullptr)
{
    return reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector), a, b));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-midi-bytes-fuzz");
    setenv("VYL_LOGGING", "disabled", 1); /* corrupt streams are told to the system log */
    jmidifile_initclass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
    require(x != nullptr);
    t_atom_long given = 0;
    for (size_t i = 0; i < size; ++i) {
        t_midifile_byte byte{static_cast<double>(i), data[i]};
        const t_atom_long used = call(x, "addbyte", &byte);
        if (data[i] >= 0xF8) { /* real time: a message of its own at once */
            require(used == 1);
            continue;
        }
        ++given;
        require(used >= 0 && used <= given);
        if (used > 0)
            given = 0;
    }
    const t_atom_long n = call(x, "getnumevents");
    for (t_atom_long i = 0; i < n; ++i) {
        t_midifile_event e{};
        require(call(x, "getevent", reinterpret_cast<void *>(i), &e) == 0);
        require(e.e_size > 0 && e.e_data != nullptr);
    }
    object_free(x);
    return 0;
}
