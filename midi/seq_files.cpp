/*
 * The sequencer's files and listing: reading a Standard MIDI File or the
 * text form (one message per event: the time in whole milliseconds, then
 * the bytes), writing either, on the main thread; "dump", a MIDI file's
 * bytes shown in a text window; and "print", the first sixteen events
 * posted.  Text files are written whole, replacing the old
 * one, so a failed write keeps it.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "seq_internal.h"
#include "vyl/binbuf.h"
#include "vyl/dialogs.h"
#include "vyl/internal/fileformat.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/object.h"
#include "vyl/mess.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/path.h"
#include "vyl/path_names.h"

namespace vyl::midi::seq {

namespace {

// Moves a sequence between the sequencer and disk and shows its contents as text. read and write
// take a name from their arguments or ask with a dialog, then branch by type: MIDI files are
// handled by the file object itself, text is parsed and built here through add_byte, count and
// event. dump works on a file the user picks and leaves the sequence alone, while print lists the
// sequence in memory. The helpers report their own errors, so read and write ignore the returned
// codes.
constexpr t_fourcc k_types[] = {vyl_fourcc("Midi"), vyl_fourcc("TEXT")};
// Limits both the events print lists and the bytes print_event shows of one system-exclusive
// message.
constexpr long k_listed = 16;
constexpr size_t k_dumped_per_line = 8;

/* An event's time in whole milliseconds.  The sequence keeps seconds, so
   a time moved by an edit may lie a hair below its millisecond (0.3 s −
   0.1 s is 199.99999999999997 ms): that hair is not a millisecond less. */
long whole_ms(double ms)
{
    // The margin lifts 199.99999999999997 to 200 but leaves 199.5 at 199.
    return static_cast<long>(std::floor(ms + 1e-6));
}

bool ends_with(const std::string &name, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    // The length is tested first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

// Exact spellings only: "a.Txt" is not matched, so write saves it as MIDI under "a.Txt.mid".
bool is_text_name(const std::string &name)
{
    for (const char *suffix : {".txt", ".text", ".TXT", ".TEXT"})
        if (ends_with(name, suffix))
            return true;
    return false;
}

long read_midi(t_midiseq *x, const char *name, t_pathid path)
{
    // The file is read into a fresh object, which replaces the current one only on success; a file
    // that cannot be read leaves the old sequence as it was.
    t_object *read = new_sequence();
    if (read && reinterpret_cast<t_ptr_int>(object_method(read, gensym("read"), const_cast<char *>(name),
                                                          reinterpret_cast<void *>(t_ptr_int(path)))) == 0) {
        object_free(x->sequence);
        x->sequence = read;
        return 0;
    }
    if (read)
        object_free(read);
    object_error(&x->ob, "%s: can't open", name);
    return -1;
}

/* Every message: its time, then its bytes at that time; a last message
   without its semicolon is not taken. */
long read_text(t_midiseq *x, const char *name, t_pathid path)
{
    // The old sequence is cleared only after the file has been read, so a missing or unreadable
    // file does not lose it.
    t_binbuf *text = binbuf_new();
    if (!text || binbuf_read(text, name, path, 0) != 0) {
        if (text)
            object_free(text);
        object_error(&x->ob, "%s: read failed", name);
        return -1;
    }
    object_method(x->sequence, gensym("clear"));
    post("reading %s", name);
    std::vector<t_atom> message;
    // binbuf_getatom moves these two along as its place in the text, so they must persist across
    // the loop.
    long type_index = 0, value_offset = 0;
    t_atom a;
    while (binbuf_getatom(text, &type_index, &value_offset, &a) == 0) {
        if (atom_gettype(&a) != ATOMTYPE_SEMI) {
            message.push_back(a);
            continue;
        }
        if (!message.empty()) {
            // The message 500 144 60 100 adds the bytes 144, 60 and 100, each at 500 ms. One
            // holding just a time adds nothing.
            const double time = static_cast<double>(atom_getlong(&message[0]));
            for (size_t i = 1; i < message.size(); ++i)
                add_byte(x, static_cast<unsigned char>(atom_getlong(&message[i]) & 255), time);
        }
        message.clear();
    }
    object_free(text);
    // Atoms left over mean the last semicolon is missing. This returns -1, but the complete
    // messages before it stay in the sequence.
    if (!message.empty()) {
        object_error(&x->ob, "bad MIDI file (truncated)");
        return -1;
    }
    return 0;
}

long write_text(t_midiseq *x, const char *name, t_pathid path)
{
    post("writing: %s", name);
    std::string text;
    const t_atom_long n = count(x);
    for (t_atom_long i = 0; i < n; ++i) {
        t_midifile_event e{};
        // Empty events and meta events are left out, so tempo or track names do not survive in the
        // text form.
        if (!event(x, i, e) || e.e_size <= 0 || e.e_data[0] == 255)
            continue;
        // Writes a line such as "500 144 60 100;", the form read_text takes back; fractions of a
        // millisecond are lost.
        text += std::to_string(whole_ms(e.e_time));
        for (int64_t b = 0; b < e.e_size; ++b)
            text += " " + std::to_string(e.e_data[b]);
        text += ";\n";
    }
    char posix[MAX_PATH_CHARS];
    // The text is complete in memory before the disk is touched, and goes out in a single
    // replacing call.
    if (path_toposixfile(path, name, 0, posix) != 0 || sysfile_replace(posix, text.data(), text.size()) != 0) {
        object_error(&x->ob, "%s: can't create", name);
        return -1;
    }
    return 0;
}

long write_midi(t_midiseq *x, std::string name, t_pathid path, bool multitrack)
{
    // The test is case-sensitive: "song" becomes "song.mid", and "song.MID" becomes
    // "song.MID.mid".
    if (!ends_with(name, ".mid"))
        name += ".mid";
    if (reinterpret_cast<t_ptr_int>(object_method(x->sequence, gensym("write"), const_cast<char *>(name.c_str()),
                                                  reinterpret_cast<void *>(t_ptr_int(path)),
                                                  reinterpret_cast<void *>(t_ptr_int(multitrack)))) != 0) {
        object_error(&x->ob, "%s: can't create", name.c_str());
        return -1;
    }
    return 0;
}

// The type decides how the file is read, not the ending of its name. A type other than these two
// is reported as an error.
long read_found(t_midiseq *x, const char *name, t_pathid path, t_fourcc type)
{
    if (type == vyl_fourcc("TEXT"))
        return read_text(x, name, path);
    if (type == vyl_fourcc("Midi"))
        return read_midi(x, name, path);
    object_error(&x->ob, "%s: can't open", name);
    return -1;
}

/* The whole file, false when it cannot be read. */
bool file_bytes(const char *name, t_pathid path, std::vector<unsigned char> &bytes)
{
    t_filehandle file = nullptr;
    if (path_opensysfile(name, static_cast<short>(path), &file, PATH_READ_PERM) != 0)
        return false;
    t_ptr_size length = 0;
    bool read = sysfile_geteof(file, &length) == 0;
    // An empty file succeeds with no bytes and is not read at all.
    if (read && length > 0) {
        bytes.resize(length);
        t_ptr_size count = length;
        // count goes in as the number wanted and comes back as the number read; a short read
        // counts as failure. The file is closed in either case.
        read = sysfile_read(file, &count, bytes.data()) == 0 && count == length;
    }
    sysfile_close(file);
    return read;
}

std::string as_numbers(const std::vector<unsigned char> &bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        text += std::to_string(bytes[i]) + " ";
        // Breaks the line after the 8th byte, the 16th and so on, when i % 8 is 7.
        if (i % k_dumped_per_line == k_dumped_per_line - 1)
            text += "\n";
    }
    return text;
}

/* One event of the listing; `open` tells whether a system-exclusive
   message goes on into the next event. */
void print_event(const t_midifile_event &e, bool &open)
{
    const long time = whole_ms(e.e_time);
    const unsigned char *d = e.e_data;
    if (e.e_size <= 0) {
        post("(%ld)-> empty", time);
    } else if (d[0] == 255) {
        post("(%ld) -> meta event", time);
    } else if (d[0] == 240 || (d[0] == 247 && open)) {
        post("(%ld) -> sysex start", time);
        std::string bytes;
        open = true;
        // Runs through the whole event although at most 16 bytes are listed, so that a 247 further
        // on still closes the message. One of 20 bytes ending in 247 shows its first 16, then "...
        // 247".
        for (int64_t i = 0; i < e.e_size; ++i) {
            if (i < k_listed)
                bytes += std::to_string(d[i]) + " ";
            if (d[i] == 247)
                open = false;
        }
        if (e.e_size > k_listed) {
            bytes += "... ";
            if (!open)
                bytes += "247";
        }
        post(" -> %s", bytes.c_str());
    } else if (d[0] == 247) {
        post("(%ld) -> erroneous sysex end marker", time);
    } else if (e.e_size == 3) {
        post("(%ld) %d %d %d", time, d[0], d[1], d[2]);
    } else if (e.e_size == 2) {
        post("(%ld) %d %d", time, d[0], d[1]);
    } else {
        post("(%ld) -> unknown event %02x", time, d[0]);
    }
}

} // namespace

long read_named(t_midiseq *x, const char *given)
{
    char name[MAX_PATH_CHARS];
    // The lookup gets a copy in a writable buffer, as it may put the name it found there. The
    // error therefore quotes the name as given.
    strncpy_zero(name, given, MAX_PATH_CHARS);
    t_pathid path = 0;
    t_fourcc type = 0;
    // The 2 is the length of k_types, repeated in the dialog calls; a type added to the array
    // needs these counts changed too.
    if (locatefile_extended(name, &path, &type, k_types, 2) != 0) {
        object_error(&x->ob, "could not locate %s", given);
        return -1;
    }
    return read_found(x, name, path, type);
}

void read(t_midiseq *x, t_symbol *, long argc, t_atom *argv)
{
    x->file_mode = 0;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM) {
        read_named(x, atom_getsym(argv)->s_name);
        return;
    }
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    // A cancelled dialog gives a nonzero result, and the sequence stays as it is.
    if (open_dialog(name, &path, &type, k_types, 2) == 0)
        read_found(x, name, path, type);
}

void write(t_midiseq *x, t_symbol *, long argc, t_atom *argv)
{
    x->file_mode = 1;
    bool multitrack = false;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM) {
        const std::string name = atom_getsym(argv)->s_name;
        // The multitrack flag follows the name if there is one, as in "write song.mid 1", and
        // otherwise comes first, as in "write 1". It has no effect on text files.
        multitrack = argc > 1 && atom_getlong(argv + 1) != 0;
        // With a name given, its ending picks the format. After the dialog the chosen type does,
        // so "a.txt" saved there as MIDI becomes "a.txt.mid".
        if (is_text_name(name))
            write_text(x, name.c_str(), 0);
        else
            write_midi(x, name, 0, multitrack);
        return;
    }
    multitrack = argc > 0 && atom_getlong(argv) != 0;
    char name[MAX_PATH_CHARS] = "";
    strncpy_zero(name, x->file_name ? x->file_name->s_name : "Untitled.mid", MAX_PATH_CHARS);
    short path = 0;
    t_fourcc type = vyl_fourcc("Midi");
    if (saveasdialog_extended(name, &path, &type, k_types, 2) != 0)
        return;
    if (type == vyl_fourcc("TEXT"))
        write_text(x, name, path);
    else
        write_midi(x, name, path, multitrack);
}

void dump(t_midiseq *x)
{
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    const t_fourcc midi = vyl_fourcc("Midi");
    if (open_dialog(name, &path, &type, &midi, 1) != 0)
        return;
    std::vector<unsigned char> bytes;
    // The file is read before the window is made, so a failure leaves no empty window behind.
    if (!file_bytes(name, path, bytes)) {
        object_error(&x->ob, "%s: can't open", name);
        return;
    }
    auto *window = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jed"), nullptr, 0L));
    if (!window) {
        object_error(&x->ob, "dump: no text window");
        return;
    }
    object_attr_setsym(window, gensym("title"), gensym(name));
    // The string built here lasts only until the end of this statement, so the window has to take
    // over the text during the call.
    object_method(window, gensym("inserttext"), as_numbers(bytes).c_str(), gensym("utf-8"));
}

void print(t_midiseq *x)
{
    const t_atom_long n = count(x);
    if (n == 0) {
        post("no sequence");
        return;
    }
    post("midiseq:");
    // Carries over from one event to the next, so that an event starting with 247 can be told
    // apart as a continuation or a stray end marker.
    bool open = false;
    for (t_atom_long i = 0; i < n && i < k_listed; ++i) {
        t_midifile_event e{};
        if (event(x, i, e))
            print_event(e, open);
    }
    if (n > k_listed)
        post("...");
}

} // namespace vyl::midi::seq
