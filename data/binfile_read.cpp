/*
 * Reading the binary format.  Every index and size comes from the file, so
 * each is checked against what was read before it is used: a reference to a
 * symbol the file has not defined, or a file that ends inside an atom, ends
 * the stream and marks the file as refused.  Other damage (an unknown lead
 * byte) ends the stream with the atoms read so far.
 */
#include <cstring>
#include <string>
#include <vector>

#include "binfile_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/sysfile.h"
#include "vyl/toolfile.h"
#include "vyl/internal/binfile.h"

namespace {

// Decodes a binary stream into atoms, one per call, using a reader state kept per thread.
// bf_openfromtoolfile checks the header and takes the stream over; bf_getatom then reads a lead
// byte, whose high four bits choose the kind of atom and whose low four bits hold a small value or
// a byte count. Symbols are collected in a table as they first appear, so later atoms can name
// them by index. bf_closeread frees the stream and the table, but leaves the refused mark for the
// loader to ask about.
constexpr size_t kTableStep = 1024;
constexpr size_t kLongestName = 4095;

/* One file is read at a time on each thread. */
struct Reader {
    t_toolfile *stream = nullptr;
    bool binary = false;
    // Stays set through bf_closeread; only the next successful open clears it.
    bool refused = false;
    bool cut = false; /* the file ended inside the atom being read */
    // A symbol's position here is its index in the file, so entries must be added in reading order
    // and never removed while the file is open.
    std::vector<t_symbol *> table;
};

thread_local Reader t_reader;

long next_byte()
{
    long c = toolfile_getc(t_reader.stream);
    if (c < 0)
        t_reader.cut = true;
    return c;
}

/* `size` bytes, lowest first; missing bytes read as all ones. */
uint32_t little_endian(short size)
{
    uint32_t value = 0;
    for (short i = 0; i < size; ++i) {
        long c = next_byte();
        value |= static_cast<uint32_t>(c < 0 ? 0xFF : c) << (8 * i);
    }
    return value;
}

void end_atom(t_atom *a)
{
    a->a_type = ATOMTYPE_NOTHING;
    a->a_w.w_long = 0;
}

short refuse(t_atom *a, long lead)
{
    error("bad file byte %ld", lead);
    t_reader.refused = true;
    end_atom(a);
    return -1;
}

/* The symbol at the index: the next new one is read from the file. */
t_symbol *symbol_at(long index)
{
    size_t known = t_reader.table.size();
    // An index equal to the table size announces a new symbol whose text comes next. With three
    // symbols known, 0 to 2 are looked up, 3 reads a name, and 4 is rejected.
    if (index < 0 || static_cast<size_t>(index) > known)
        return nullptr;
    if (static_cast<size_t>(index) < known)
        return t_reader.table[index];
    t_symbol *s = bf_getsym();
    t_reader.table.push_back(s);
    return s;
}

long symbol_index(int lead)
{
    int size = lead & 0xF;
    // Classes 7 and 9 carry the index in the lead byte itself, the others a byte count: 0x75 is
    // index 5, while 0x31 followed by 0x20 is index 32.
    return (lead >> 4) == 0x7 || (lead >> 4) == 0x9 ? size : bf_getlong(static_cast<short>(size));
}

} // namespace

namespace vyl::binfile {

bool refused()
{
    return t_reader.refused;
}

bool read_header(t_toolfile *stream, long &word)
{
    unsigned char bytes[4];
    if (toolfile_fread(stream, bytes, sizeof bytes) != sizeof bytes)
        return false;
    // The top byte is widened to unsigned first, since shifting 0x80 or more by 24 would run into
    // the sign bit of an int.
    word = static_cast<long>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24));
    return true;
}

} // namespace vyl::binfile

extern "C" {

t_toolfile *bf_chktype(const char *filename, short path, short *newform)
{
    t_toolfile *stream = toolfile_new(filename, path, 0);
    if (!stream) {
        error("%s: error %d opening file", filename ? filename : "", path_lasterror());
        return nullptr;
    }
    unsigned char bytes[4];
    if (toolfile_fread(stream, bytes, sizeof bytes) != sizeof bytes) {
        long code = toolfile_error(stream);
        error("%s: error %ld reading file", filename, code);
        freeobject(stream);
        return nullptr;
    }
    if (newform)
        *newform = bytes[3] != BINFILE_OLD_MARK;
    // The stream goes back to the start because bf_openfromtoolfile reads the same four bytes
    // again.
    toolfile_seek(stream, 0);
    return stream;
}

short bf_newformat(const char *filename, short path, short *newform)
{
    t_filehandle file;
    short err = path_opensysfile(filename, path, &file, PATH_READ_PERM);
    if (err) {
        error("%s: error %d opening file", filename ? filename : "", err);
        return 1;
    }
    unsigned char bytes[4] = {0, 0, 0, 0};
    t_ptr_size count = sizeof bytes;
    sysfile_read(file, &count, bytes);
    sysfile_close(file);
    // A file shorter than four bytes, or one that cannot be read in full, is reported as the new
    // form.
    if (newform)
        *newform = !(count == sizeof bytes && bytes[3] == BINFILE_OLD_MARK);
    return 0;
}

short bf_openfromtoolfile(t_toolfile *stream, short binary)
{
    long word = 0;
    // Failing before the reader is touched leaves the stream with the caller, who must free it,
    // and keeps any file already open. From here on success makes the reader the owner.
    if (!stream || !vyl::binfile::read_header(stream, word) || toolfile_check(stream, word))
        return 1;
    bf_closeread();
    t_reader.stream = stream;
    t_reader.binary = binary != 0;
    t_reader.refused = false;
    t_reader.table.reserve(kTableStep);
    return 0;
}

long bf_getlong(short size)
{
    switch (size) {
    case 1:
        // One byte is unsigned while two and four are signed, matching bf_putint32: FF reads as
        // 255, FF FF as -1.
        return static_cast<long>(little_endian(1));
    case 2:
        return static_cast<int16_t>(little_endian(2));
    case 4:
        return static_cast<int32_t>(little_endian(4));
    default:
        error("bf_getlong: data size error %d", size);
        return 0;
    }
}

t_symbol *bf_getsym(void)
{
    std::string name;
    long c;
    // Characters beyond the limit are still consumed, so the stream stands at the next atom after
    // an overlong name.
    while ((c = toolfile_getc(t_reader.stream)) > 0)
        if (name.size() < kLongestName)
            name += static_cast<char>(c);
    return gensym(name.c_str());
}

short bf_getatom(t_atom *a)
{
    if (!a)
        return -1;
    // Clearing the atom first means that each failure below hands back ATOMTYPE_NOTHING with a
    // zero value.
    end_atom(a);
    if (!t_reader.binary || !t_reader.stream) {
        bug("no text yet");
        return -1;
    }
    if (t_reader.refused)
        return -1;
    // Read directly and not through next_byte, because running out between atoms is the normal end
    // of a file and must not count as a cut.
    long lead = toolfile_getc(t_reader.stream);
    if (lead < 0)
        return -1;
    t_reader.cut = false;
    int size = lead & 0xF;
    switch (lead >> 4) {
    case 0x5:
        atom_setlong(a, size);
        break;
    case 0x1:
        atom_setlong(a, bf_getlong(static_cast<short>(size)));
        break;
    case 0x2: {
        if (size != 4)
            error("unknown floating-point size");
        uint32_t bits = little_endian(4);
        float single;
        std::memcpy(&single, &bits, sizeof single);
        atom_setfloat(a, single);
        break;
    }
    case 0x7:
    case 0x3:
    case 0x9:
    case 0xD: {
        long index = symbol_index(static_cast<int>(lead));
        // The cut is tested before the lookup because a missing byte reads as 255, which a table
        // with more than 255 symbols would accept as a valid index.
        t_symbol *s = t_reader.cut ? nullptr : symbol_at(index);
        if (!s)
            return refuse(a, lead);
        atom_setsym(a, s);
        if ((lead >> 4) == 0x9 || (lead >> 4) == 0xD)
            a->a_type = ATOMTYPE_DOLLSYM;
        break;
    }
    case 0xA:
        a->a_type = ATOMTYPE_SEMI;
        break;
    case 0xB:
        a->a_type = ATOMTYPE_COMMA;
        break;
    case 0xC:
        a->a_type = ATOMTYPE_DOLLAR;
        a->a_w.w_long = size;
        break;
    default:
        error("bad file byte %ld", lead);
        return -1;
    }
    // Catches numbers whose bytes ran out; their value is partly filler, so the atom is withdrawn.
    if (t_reader.cut)
        return refuse(a, lead);
    return 0;
}

void bf_closeread(void)
{
    if (t_reader.stream)
        freeobject(t_reader.stream);
    t_reader.stream = nullptr;
    t_reader.binary = false;
    t_reader.table.clear();
    t_reader.table.shrink_to_fit();
}

} // extern "C"
