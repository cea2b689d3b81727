// Fuzzes what mappings read from outside: the input's first byte chooses
// a patcher's "parameter_map" (JSON text, read, written back and read from
// a mapping file), a MIDI notification of any bytes from the input path,
// or a readable source name typed for the MIDI or the key source.  The
// patcher has two parameters and mappings of every mode, which the
// notifications drive.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "parameter_fuzz_owner.h"
#include "parameter_fuzz_setup.h"
#include "param_object.h"
#include "parameter_map_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"

using vyl::fuzz::require;
using namespace vyl::params;

namespace {

// Made once in LLVMFuzzerInitialize and kept for the run, so mappings that one input leaves on
// this patcher can still be there for the next.
t_object *s_patcher = nullptr;
std::string s_file;

// The names "n" and "e" must match the parameters that LLVMFuzzerInitialize adds. The key mapping
// runs from 1.0 down to 0.0, so an inverted range is covered too.
const char k_mappings[] = R"({"parameter_map":{"midi":{
    "n":{"srcname":"7.ctrl.0.chan.midi","min":0.0,"max":1.0,"pickup":2,"flags":2},
    "e":{"srcname":"60.note.0.chan.midi","min":0.0,"max":3.0,"trigger":2,"flags":3}},
  "key":{"n":{"srcname":"0.modifiers.-2.code.key","min":1.0,"max":0.0,"flags":1}}}})";

void read_mappings(const char *json)
{
    t_dictionary *d = dictionary_fromjson(json);
    // Text that does not parse gives no dictionary, and the mappings stay as they were.
    if (!d)
        return;
    parameter_map_fromdictionary_direct(s_patcher, d, 0);
    object_free(d);
}

void relative_mapping(int32_t mode)
{
    MapInfo m;
    m.type = gensym("midi");
    // Source 8, where k_mappings uses 7, so this mapping has a source of its own while both lead
    // to "n".
    m.source = gensym("8.ctrl.0.chan.midi");
    m.destination = gensym("n");
    m.flags = MAP_CONTINUOUS;
    m.relative = mode;
    map_docreate_direct(map_table_of(s_patcher, true), m);
}

// One notification takes up to 13 bytes: kind, two data bytes, eight bytes copied unconverted to
// n_channel, port and port number. Missing bytes count as zero and a missing port as "other", so a
// short tail is still sent: with 6 bytes left, the first three are used and the channel bytes are
// zero.
void notification(const uint8_t *data, size_t size)
{
    t_midi_eventnotification n = {};
    n.n_kind = size > 0 ? data[0] % 8 : 0;
    n.n_data1 = size > 1 ? data[1] : 0;
    n.n_data2 = size > 2 ? data[2] : 0;
    std::memcpy(&n.n_channel, size > 10 ? data + 3 : reinterpret_cast<const uint8_t *>("\0\0\0\0\0\0\0\0"), 8);
    n.n_port = gensym(size > 11 && data[11] % 2 ? "loopback" : "other");
    n.n_portnumber = size > 12 ? data[12] % 40 : 0;
    parameter_map_global_midievent(&n);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_parameters();
    s_patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(s_patcher != nullptr);
    t_class *c = vyl::fuzz::owner_class("fuzz_map_owner");
    vyl::fuzz::add_parameter(c, s_patcher, "n", TYPE_FLOAT);
    vyl::fuzz::add_parameter(c, s_patcher, "e", TYPE_ENUM);
    char name[] = "/tmp/vyl-map-fuzz-XXXXXX";
    int fd = mkstemp(name);
    require(fd >= 0);
    close(fd);
    s_file = name;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        read_mappings(text.c_str());
        t_dictionary *saved = dictionary_new();
        parameter_map_appendtodictionary(s_patcher, saved);
        object_free(saved);
        // The file gets every byte, while c_str() above ends at the first zero byte, so the file's
        // reader can meet text that read_mappings did not.
        if (FILE *f = std::fopen(s_file.c_str(), "w")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            parameter_map_loadmappings(s_patcher, s_file.c_str());
        }
        break;
    }
    case 1:
        read_mappings(k_mappings);
        // The selector byte also picks the mode: 1, 6, 11, 16 and 21 all reach this case and give
        // modes 0 to 4, and 26 gives 0 again.
        relative_mapping(int32_t(data[0] / 5 % 5));
        for (size_t at = 1; at < size; at += 13)
            notification(data + at, size - at);
        break;
    case 2:
        map_global_getsource(gensym("midi"))->setreadablename(gensym(text.c_str()));
        parameter_map_readablesrcname_fromsrcname(gensym("midi"), gensym(text.c_str()));
        break;
    case 3:
        map_global_getsource(gensym("key"))->setreadablename(gensym(text.c_str()));
        parameter_map_readablesrcname_fromsrcname(gensym("key"), gensym(text.c_str()));
        break;
    default:
        // The size counts the selector byte: a name of three bytes makes it 4, which sends 0 and
        // 0.0, and one of four bytes sends 1 and 1.0.
        parameter_map_global_sourceevent_flags(gensym("key"), gensym(text.c_str()), size % 2, double(size % 2), -1);
        break;
    }
    return 0;
}
