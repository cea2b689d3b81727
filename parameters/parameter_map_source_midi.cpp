/*
 * The MIDI mapping source: controllers (7-bit, and 14-bit pairs of a
 * controller 0..31 followed by its partner 32..63), notes and pitch bend
 * become source names like 7.ctrl.0.chan.midi, shown as CC#7/1; a note
 * drives its parameter through the trigger modes, the others through the
 * continuous curve.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "parameter_map_internal.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// Turns incoming MIDI notifications into named, scaled source events, and converts those names to
// and from the text a user reads. The path of an event runs through map_source_midi_newevent,
// which scales the data to 0..1, builds the name with name_of or bend_name and hands both to
// map_global_sourceevent. setreadablename uses the same two builders, so a source typed by hand
// and one received from a device come out as the same text. The one state kept between events is
// the remembered controller used for pairing.
constexpr unsigned char k_note_off = 0, k_note_on = 1, k_control = 3, k_bend = 6;

/* The last control change, for 14-bit pairing; read and written on the
   thread that processes incoming MIDI. */
t_midi_eventnotification s_remembered{};
// s_remembered means something only while this is true. Notes and bends clear it; event kinds that
// are not handled leave it alone.
bool s_has_remembered = false;

// Pairs the prefix a user sees with the word inside the source name. Pitch bend has no row because
// its name carries no number.
struct Kind {
    const char *readable;
    const char *type;
};
const Kind k_kinds[] = {{"CC", "ctrl"}, {"CC14", "ctrl14"}, {"NOTE", "note"}};

// Writes the channel as given, counted from 0, and leaves the port part out when port is 0. With
// "ctrl", 7, channel 0 and port 2 the result is 7.ctrl.0.chan.2.port.midi.
t_symbol *name_of(const char *type, long number, t_atom_long channel, long port)
{
    char text[128];
    if (port)
        std::snprintf(text, sizeof text, "%ld.%s.%ld.chan.%ld.port.midi", number, type, long(channel), port);
    else
        std::snprintf(text, sizeof text, "%ld.%s.%ld.chan.midi", number, type, long(channel));
    return gensym(text);
}

t_symbol *bend_name(t_atom_long channel, long port)
{
    char text[128];
    if (port)
        std::snprintf(text, sizeof text, "bend.%ld.chan.%ld.port.midi", long(channel), port);
    else
        std::snprintf(text, sizeof text, "bend.%ld.chan.midi", long(channel));
    return gensym(text);
}

/* True when the whole text was matched by the fields scanned. */
bool whole(const char *text, int consumed)
{
    // sscanf does not count literal text or %n in its result, so a name with a wrong ending can
    // still return the full field count. In that case consumed keeps its initial -1, which is what
    // this test catches.
    return consumed >= 0 && text[consumed] == '\0';
}

// Tries each kind with a port, then without one, and bend last; null when no form fits.
// 7.ctrl.0.chan.2.port.midi becomes CC#7/1/b: the channel is shown from 1 and the port as a
// letter.
t_symbol *getreadablename(t_symbol *name)
{
    if (!name)
        return nullptr;
    const char *s = name->s_name;
    char text[128];
    for (const Kind &k : k_kinds) {
        long n = 0, ch = 0, port = 0;
        int used = -1;
        std::string format = std::string("%ld.") + k.type + ".%ld.chan.%ld.port.midi%n";
        int fields = std::sscanf(s, format.c_str(), &n, &ch, &port, &used);
        // Ports 1..26 are the ones that have a letter, a..z. Another port number matches no later
        // form either, so the function ends at null.
        if (fields == 3 && whole(s, used) && port >= 1 && port <= 26) {
            std::snprintf(text, sizeof text, "%s#%ld/%ld/%c", k.readable, n, ch + 1, char('a' + port - 1));
            return gensym(text);
        }
        // The attempt above may have set used, so it is reset before the next format is tried.
        used = -1;
        format = std::string("%ld.") + k.type + ".%ld.chan.midi%n";
        if (std::sscanf(s, format.c_str(), &n, &ch, &used) == 2 && whole(s, used)) {
            std::snprintf(text, sizeof text, "%s#%ld/%ld", k.readable, n, ch + 1);
            return gensym(text);
        }
    }
    long ch = 0, port = 0;
    int used = -1;
    if (std::sscanf(s, "bend.%ld.chan.%ld.port.midi%n", &ch, &port, &used) == 2 && whole(s, used) && port >= 1 &&
        port <= 26) {
        std::snprintf(text, sizeof text, "BEND/%ld/%c", ch + 1, char('a' + port - 1));
        return gensym(text);
    }
    used = -1;
    if (std::sscanf(s, "bend.%ld.chan.midi%n", &ch, &used) == 1 && whole(s, used)) {
        std::snprintf(text, sizeof text, "BEND/%ld", ch + 1);
        return gensym(text);
    }
    return nullptr;
}

bool valid_channel(long ch)
{
    // Counted from 1 as shown to the user; the names store 0..319.
    return ch >= 1 && ch <= 320;
}

bool valid_letter(char c)
{
    return c >= 'a' && c <= 'z';
}

// The reverse of getreadablename, read piece by piece because channel and port may both be absent.
// A missing channel counts as the first one, so CC#7 and CC#7/1 both give 7.ctrl.0.chan.midi.
t_symbol *setreadablename(t_symbol *readable)
{
    if (!readable)
        return nullptr;
    const char *s = readable->s_name;
    // Longer prefixes first, so that CC14# is never read as CC.
    for (const Kind *k : {&k_kinds[1], &k_kinds[0], &k_kinds[2]}) {
        long n = 0, ch = 1;
        char letter = 0;
        int used = -1;
        std::string format = std::string(k->readable) + "#%ld%n";
        if (std::sscanf(s, format.c_str(), &n, &used) != 1 || n < 0 || n > 127)
            continue;
        const char *rest = s + used;
        if (!*rest)
            return name_of(k->type, n, 0, 0);
        used = -1;
        if (std::sscanf(rest, "/%ld%n", &ch, &used) != 1 || !valid_channel(ch))
            continue;
        rest += used;
        if (!*rest)
            return name_of(k->type, n, ch - 1, 0);
        used = -1;
        // The letter must be the last character. For /b the port is 'b' - 'a' + 1 = 2.
        if (std::sscanf(rest, "/%c%n", &letter, &used) == 1 && whole(rest, used) && valid_letter(letter))
            return name_of(k->type, n, ch - 1, letter - 'a' + 1);
    }
    long ch = 0;
    char letter = 0;
    int used = -1;
    // Unlike the numbered kinds, this form needs its channel: BEND/1 gives bend.0.chan.midi.
    if (std::sscanf(s, "BEND/%ld%n", &ch, &used) == 1 && valid_channel(ch)) {
        const char *rest = s + used;
        if (!*rest)
            return bend_name(ch - 1, 0);
        used = -1;
        if (std::sscanf(rest, "/%c%n", &letter, &used) == 1 && whole(rest, used) && valid_letter(letter))
            return bend_name(ch - 1, letter - 'a' + 1);
    }
    if (std::strncmp(s, "bend", 4) == 0)
        return bend_name(0, 0);
    return nullptr;
}

long custommap(t_object *patcher, const MapInfo &m, double v, double *out)
{
    // A null source reads as empty text, which fails the tests below and so goes to the trigger
    // mapping.
    const char *s = m.source ? m.source->s_name : "";
    if (std::strstr(s, ".ctrl.") || std::strstr(s, ".ctrl14.") || std::strncmp(s, "bend.", 5) == 0) {
        *out = map_default_mapping(m, v);
        return 0;
    }
    return map_default_trigger(patcher, m, v, out);
}

} // namespace

// Not symmetric: a must be the 14-bit name and b the 7-bit one. 7.ctrl14.0.chan.midi as a equals
// 7.ctrl.0.chan.midi as b, but not the other way round.
bool map_source_midi_isequal(t_symbol *a, t_symbol *b)
{
    if (a == b)
        return true;
    if (!a || !b || !std::strstr(a->s_name, ".ctrl14.") || !std::strstr(b->s_name, ".ctrl."))
        return false;
    long na = 0, ca = 0, nb = 0, cb = 0;
    return std::sscanf(a->s_name, "%ld.ctrl14.%ld.", &na, &ca) == 2 &&
           std::sscanf(b->s_name, "%ld.ctrl.%ld.", &nb, &cb) == 2 && na == nb && ca == cb;
}

MapSource map_source_midi()
{
    MapSource s;
    s.type = gensym("midi");
    s.getreadablename = getreadablename;
    s.setreadablename = setreadablename;
    s.custommap = custommap;
    s.isequal = map_source_midi_isequal;
    s.flags = MAP_CONTINUOUS;
    return s;
}

long map_source_midi_newevent(const t_midi_eventnotification *n)
{
    const unsigned char kind = n->n_kind;
    // Returning here leaves the remembered controller untouched, so an unhandled kind arriving
    // between the two halves does not break the pair.
    if (kind != k_note_off && kind != k_note_on && kind != k_control && kind != k_bend)
        return -1;
    const long port = n->n_portnumber;
    t_symbol *name = nullptr;
    double value = 0;
    long flags = -1;
    if (kind == k_control) {
        long number = n->n_data1 & 127;
        const char *type = "ctrl";
        value = (n->n_data2 & 127) / 127.0;
        if (number >= 32 && number <= 63 && s_has_remembered && s_remembered.n_kind == k_control &&
            s_remembered.n_data1 == number - 32 && s_remembered.n_port == n->n_port &&
            s_remembered.n_portnumber == n->n_portnumber) {
            type = "ctrl14";
            number -= 32;
            // The first half is the high part. 64 followed by 0 gives 8192 / 16383, about 0.5, and
            // 127 with 127 gives exactly 1.
            value = ((s_remembered.n_data2 & 127) * 128 + (n->n_data2 & 127)) / 16383.0;
        }
        // Must follow the pairing test, which needs the previous event. After a pair, number is
        // already 0..31, so the second half itself is remembered; its controller 32..63 can never
        // equal number - 32, so a first half serves one pair only.
        s_has_remembered = number <= 31;
        if (s_has_remembered)
            s_remembered = *n;
        name = name_of(type, number, n->n_channel, port);
    } else if (kind == k_bend) {
        s_has_remembered = false;
        // Here the low part comes first, the opposite of a controller pair: data 0 and 64 give
        // 8192 / 16383.
        value = ((n->n_data1 & 127) + (n->n_data2 & 127) * 128) / 16383.0;
        name = bend_name(n->n_channel, port);
    } else {
        s_has_remembered = false;
        value = n->n_data2 ? 1.0 : 0.0;
        flags = MAP_PRESS_RELEASE | MAP_CONTINUOUS;
        name = name_of("note", n->n_data1 & 127, n->n_channel, port);
    }
    // A note-off reports raw 0 whatever release velocity it carries.
    const t_atom_long raw = kind == k_note_off ? 0 : n->n_data2;
    return map_global_sourceevent(gensym("midi"), name, n, raw, value, flags);
}

} // namespace vyl::params
