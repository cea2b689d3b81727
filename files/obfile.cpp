/*
 * File objects.  An "obfile" holds one file handle of the path layer and
 * opens it from its attributes: a name that is not a full path is found
 * along the search path with the type list; a file opened for writing that
 * does not exist yet is made in the folder its name gives (or the default
 * folder).  Numbers are written in the chosen byte order ("big" swaps, the
 * others are the machine's little-endian order) and lines end with the
 * chosen line break.  Every message answers through the return atom; a
 * closed object answers nothing.
 */
#include "vyl/internal/obfile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/sysfile.h"
#include "vyl/internal/types.h"

namespace {

// Serves file objects whose messages turn atoms into bytes for one open file, and bytes back into
// atoms. Control starts at obfile_init, which must have run before obfile_new can allocate from
// the class. open_file, directly or through create_file, fills the handle, and close_file releases
// it. The number, character and line messages build byte vectors and pass them through read_bytes
// or write_bytes, while readtext gives the handle to the path layer's text reader. A change of
// access waits for the next opening, but byte order and line break are looked up by each message
// that needs them.
constexpr long kMaxTypes = 128;
// Bytes that readline reads ahead when the message names no limit.
constexpr long kDefaultLineLimit = 512;
constexpr short kWritePerm = 2;
constexpr short kReadWritePerm = 3;

// obfile_new leaves path, typecount and file unset before it uses them, so it counts on
// object_alloc returning zeroed memory. add_attributes publishes most fields by offset, so a
// field's type must agree with the attribute declared for it.
struct t_obfile {
    t_object ob;
    t_symbol *filename;
    // Zero means the file has not been located, so the next opening searches for it.
    short path;
    long typecount;
    t_symbol *typelist[kMaxTypes];
    // Both input and output: it is the type given to a newly made file, and a successful opening
    // overwrites it with the type in use.
    t_symbol *filetype;
    t_symbol *byteorder;
    t_symbol *linebreak;
    t_symbol *access;
    // Mirrors file for readers of the attribute. The messages test file itself, so the two must
    // change together, as they do in open_file and close_file.
    long isopen;
    t_filehandle file;
};

t_class *s_class = nullptr;

// ---- Attribute values ----

t_symbol *one_of(t_symbol *value, std::initializer_list<const char *> allowed)
{
    for (const char *word : allowed)
        if (value && std::strcmp(value->s_name, word) == 0)
            return value;
    // An unknown or null value falls back to the first word, so the order of each list matters: an
    // access of "append" becomes "read".
    return gensym(*allowed.begin());
}

// Null stands for both a missing argument and one that is not a symbol; callers then apply their
// own default.
t_symbol *first_symbol(long ac, t_atom *av)
{
    return ac > 0 && av && atom_gettype(av) == ATOMTYPE_SYM ? atom_getsym(av) : nullptr;
}

// A handle that is already open keeps its permission, since open_file is where this value is read.
t_kernel_err access_set(t_obfile *x, t_object *, long ac, t_atom *av)
{
    x->access = one_of(first_symbol(ac, av), {"read", "write", "readwrite"});
    return KERNEL_ERR_NONE;
}

t_kernel_err byteorder_set(t_obfile *x, t_object *, long ac, t_atom *av)
{
    x->byteorder = one_of(first_symbol(ac, av), {"native", "big", "little"});
    return KERNEL_ERR_NONE;
}

// This affects writeline only; readline accepts CR, LF and CR LF whatever is chosen here.
t_kernel_err linebreak_set(t_obfile *x, t_object *, long ac, t_atom *av)
{
    x->linebreak = one_of(first_symbol(ac, av), {"native", "dos", "mac", "unix"});
    return KERNEL_ERR_NONE;
}

// A new name is looked for again at the next opening.
t_kernel_err filename_set(t_obfile *x, t_object *, long ac, t_atom *av)
{
    t_symbol *name = first_symbol(ac, av);
    // The name is kept non-null because obfile_readtext reads its text without a test.
    x->filename = name ? name : _sym_(nothing);
    x->path = 0;
    return KERNEL_ERR_NONE;
}

// Shared tail of the numeric getters: atom_alloc provides the atom, or uses the caller's, before
// the value is stored.
t_kernel_err answer_long(long *ac, t_atom **av, t_atom_long value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*av, value);
    return KERNEL_ERR_NONE;
}

t_kernel_err position_get(t_obfile *x, t_object *, long *ac, t_atom **av)
{
    // A closed object reports position 0.
    t_ptr_size at = 0;
    if (x->file)
        sysfile_getpos_64(x->file, &at);
    return answer_long(ac, av, static_cast<t_atom_long>(at));
}

t_kernel_err position_set(t_obfile *x, t_object *, long ac, t_atom *av)
{
    // A negative position is clamped, so -5 moves to the start of the file.
    if (x->file && ac > 0 && av)
        sysfile_setpos_64(x->file, SYSFILE_FROMSTART, std::max<t_atom_long>(atom_getlong(av), 0));
    return KERNEL_ERR_NONE;
}

t_kernel_err eof_get(t_obfile *x, t_object *, long *ac, t_atom **av)
{
    t_ptr_size length = 0;
    if (x->file)
        sysfile_geteof_64(x->file, &length);
    return answer_long(ac, av, static_cast<t_atom_long>(length));
}

t_kernel_err eof_set(t_obfile *x, t_object *, long ac, t_atom *av)
{
    // A negative length is ignored rather than clamped, because clamping it to 0 would empty the
    // file.
    if (x->file && ac > 0 && av && atom_getlong(av) >= 0)
        sysfile_seteof_64(x->file, static_cast<t_ptr_size>(atom_getlong(av)));
    return KERNEL_ERR_NONE;
}

t_kernel_err foldername_get(t_obfile *x, t_object *, long *ac, t_atom **av)
{
    char name[MAX_PATH_CHARS] = "";
    // close_file leaves path alone, so the folder can still be answered after a close. With no
    // path the answer is an empty name.
    if (x->path)
        path_topotentialname(x->path, "", name, 0);
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(*av, gensym(name));
    return KERNEL_ERR_NONE;
}

// ---- Opening ----

// The first four characters of the text, blank-padded; 'TEXT' for none.
t_fourcc fourcc_of(t_symbol *text)
{
    // The recursion is one level deep, since "TEXT" is not empty.
    if (!text || !*text->s_name)
        return fourcc_of(gensym("TEXT"));
    char c[4] = {' ', ' ', ' ', ' '};
    // Stops at the terminator, so "ab" keeps two blanks and becomes 0x61622020.
    for (int i = 0; i < 4 && text->s_name[i]; ++i)
        c[i] = text->s_name[i];
    // The casts to unsigned char stop a character above 127 from being sign-extended over the
    // higher bytes.
    return static_cast<t_fourcc>(static_cast<unsigned char>(c[0])) << 24 | static_cast<unsigned char>(c[1]) << 16 |
           static_cast<unsigned char>(c[2]) << 8 | static_cast<unsigned char>(c[3]);
}

// Reverses fourcc_of but keeps the padding, so a type given as "ab" comes back as "ab" followed by
// two blanks.
t_symbol *text_of(t_fourcc type)
{
    char c[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
                 static_cast<char>(type), '\0'};
    return gensym(c);
}

void close_file(t_obfile *x)
{
    if (x->file)
        sysfile_close(x->file);
    // Clearing the handle makes a second call harmless; open_file, the close message and
    // obfile_free all call this without checking first.
    x->file = nullptr;
    x->isopen = 0;
}

// Makes a file that was not found: in the folder the name gives, else in
// the default folder.
short create_file(t_obfile *x, const char *name, t_fourcc type, short *path, char *local)
{
    // Ends up at the last separator of any of the three kinds: "dir/sub/a.txt" splits into the
    // folder "dir/sub" and the local name "a.txt".
    const char *cut = nullptr;
    for (const char *p = name; *p; ++p)
        if (*p == '/' || *p == ':' || *p == '\\')
            cut = p;
    if (cut) {
        std::string folder(name, static_cast<size_t>(cut - name));
        char ignored[MAX_PATH_CHARS] = "";
        t_pathid folder_path = 0;
        // A name such as "/a.txt" leaves an empty folder part, which stands for the root. The
        // caller's path is written only once the folder has been resolved.
        if (short err = path_frompathname(folder.empty() ? "/" : folder.c_str(), &folder_path, ignored))
            return err;
        *path = folder_path;
        // local is the caller's buffer of MAX_PATH_CHARS and must not overlap name, as snprintf
        // copies from one to the other. open_file therefore passes the symbol's text as name.
        std::snprintf(local, MAX_PATH_CHARS, "%s", cut + 1);
    } else {
        *path = path_getdefault();
        std::snprintf(local, MAX_PATH_CHARS, "%s", name);
    }
    return path_createsysfile(local, *path, type, &x->file);
}

short open_file(t_obfile *x)
{
    t_fourcc type = fourcc_of(x->filetype);
    std::vector<t_fourcc> types;
    for (long i = 0; i < x->typecount; ++i)
        types.push_back(fourcc_of(x->typelist[i]));
    // The old handle goes before anything can fail, so an unsuccessful opening leaves the object
    // closed.
    close_file(x);
    // Having no name counts as success with nothing open, which lets an object be created without
    // arguments.
    if (!x->filename || !*x->filename->s_name)
        return 0;
    char name[MAX_PATH_CHARS];
    // A writable copy, because locating or creating may replace it with the local name that is
    // stored at the end.
    std::snprintf(name, sizeof name, "%s", x->filename->s_name);
    short path = x->path;
    short missing = 0; // the locating error: 0 when the file was found
    // A known path skips the search, so closing and reopening returns to the same folder; missing
    // then stays 0 and no file is created.
    if (!path) {
        t_fourcc found_type = 0;
        t_pathid located = 0;
        missing = locatefile_extended(name, &located, &found_type, types.empty() ? nullptr : types.data(),
                                    static_cast<short>(types.size()));
        path = located;
        // The type found on disk wins over the filetype attribute; a zero type leaves the
        // attribute's value in place.
        if (!missing && found_type)
            type = found_type;
    }
    short err = 0;
    // Reading never creates a file: the locating error is returned. With "write" or "readwrite"
    // the same error leads to create_file instead. Symbols are unique per text, so comparing
    // pointers is enough.
    if (x->access == gensym("read"))
        err = missing ? missing : path_opensysfile(name, path, &x->file, PATH_READ_PERM);
    else if (missing)
        err = create_file(x, x->filename->s_name, type, &path, name);
    else
        err = path_opensysfile(name, path, &x->file, x->access == gensym("write") ? kWritePerm : kReadWritePerm);
    // A call that reports success without giving a handle is turned into -1, so 0 with a name set
    // means the file is open.
    if (err || !x->file) {
        x->file = nullptr;
        return err ? err : -1;
    }
    // The object's description changes only from here on, so after a failure the name, type and
    // path are still those set before.
    x->isopen = 1;
    x->filetype = text_of(type);
    // Name and path now form a pair: opening "dir/new.txt" for writing can leave "new.txt" here
    // and the folder in path. The field is set directly because filename_set would reset the path.
    x->filename = gensym(name);
    x->path = path;
    return 0;
}

// ---- Bytes in and out ----

std::vector<unsigned char> read_bytes(t_obfile *x, t_atom_long limit)
{
    // A negative limit becomes an empty request, which is answered without touching the file.
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max<t_atom_long>(limit, 0)));
    t_ptr_size count = bytes.size();
    // Only a positive code discards the data; with zero or a negative code the bytes counted are
    // kept. count goes in as the bytes wanted and comes back as the bytes read.
    if (!x->file || bytes.empty() || sysfile_read(x->file, &count, bytes.data()) > 0)
        count = 0;
    // Cuts the buffer to what arrived; the minimum keeps it from ever growing.
    bytes.resize(std::min<t_ptr_size>(count, bytes.size()));
    return bytes;
}

long write_bytes(t_obfile *x, const std::vector<unsigned char> &bytes)
{
    t_ptr_size count = bytes.size();
    // Any nonzero code answers 0, unlike in read_bytes, even if some bytes were written before the
    // error.
    if (!x->file || bytes.empty() || sysfile_write(x->file, &count, bytes.data()) != 0)
        return 0;
    return static_cast<long>(count);
}

bool big_endian(t_obfile *x)
{
    // "native" and "little" both give false, as the machine's order is already little-endian.
    return x->byteorder == gensym("big");
}

// Appends the value's width bytes in the object's byte order.
template <typename T>
void put_value(t_obfile *x, std::vector<unsigned char> &out, T value)
{
    // Copying through raw bytes avoids reading the value through a pointer of another type. The
    // int16 value 1 is 01 00 here and is appended as 00 01 under "big".
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (big_endian(x))
        std::reverse(raw, raw + sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

template <typename T>
T get_value(t_obfile *x, const unsigned char *bytes)
{
    // The caller must supply at least sizeof(T) bytes, though they need no alignment. Under "big",
    // 00 01 is read back as the int16 value 1.
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, bytes, sizeof(T));
    if (big_endian(x))
        std::reverse(raw, raw + sizeof(T));
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

void answer_array(t_atom *rv, std::vector<t_atom> &atoms)
{
    // Without a return atom no array is made, as nobody would receive it.
    if (rv)
        atom_setobj(rv, reinterpret_cast<t_object *>(atomarray_new(static_cast<long>(atoms.size()), atoms.data())));
}

void answer_count(t_atom *rv, long count)
{
    if (rv)
        atom_setlong(rv, count);
}

// With the default fallback, a read message without arguments asks for 0 items and gets an empty
// result.
t_atom_long count_argument(long ac, t_atom *av, t_atom_long fallback = 0)
{
    return ac > 0 && av ? atom_getlong(av) : fallback;
}

// A number of the atom in the width and kind of T.
template <typename T>
T number_of(t_atom *a)
{
    // Integers are narrowed to their low bits, so 70000 written as int16 is stored as 4464.
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(atom_getfloat(a));
    else
        return static_cast<T>(atom_getlong(a));
}

template <typename T>
void set_number(t_atom *a, T value)
{
    if constexpr (std::is_floating_point_v<T>)
        atom_setfloat(a, value);
    else
        atom_setlong(a, value);
}

const char *line_break(t_obfile *x)
{
    if (x->linebreak == gensym("dos"))
        return "\r\n";
    if (x->linebreak == gensym("mac"))
        return "\r";
    // Covers both "unix" and "native".
    return "\n";
}

std::vector<unsigned char> text_bytes(t_symbol *s)
{
    const char *text = s ? s->s_name : "";
    // The terminating zero is not included, so strings are written without one.
    return std::vector<unsigned char>(text, text + std::strlen(text));
}

// ---- Messages ----

#define OBFILE_METHOD(name) t_kernel_err name(t_obfile *x, t_symbol *, long ac, t_atom *av, t_atom *rv)

OBFILE_METHOD(obfile_open)
{
    return open_file(x);
}

OBFILE_METHOD(obfile_close)
{
    close_file(x);
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_writebytes)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes;
    // Only the low eight bits of each argument count: 300 writes 44 and -1 writes 255.
    for (long i = 0; i < ac; ++i)
        bytes.push_back(static_cast<unsigned char>(atom_getlong(av + i) & 0xFF));
    answer_count(rv, write_bytes(x, bytes));
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_readbytes)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes = read_bytes(x, count_argument(ac, av));
    std::vector<t_atom> atoms(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        atom_setlong(&atoms[i], bytes[i]);
    answer_array(rv, atoms);
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_writechars)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes;
    for (long i = 0; i < ac; ++i) {
        t_symbol *s = atom_getsym(av + i);
        // One byte per argument: "abc" contributes just "a", and an empty or null symbol
        // contributes a zero byte.
        bytes.push_back(s ? static_cast<unsigned char>(s->s_name[0]) : 0);
    }
    answer_count(rv, write_bytes(x, bytes));
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_readchars)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes = read_bytes(x, count_argument(ac, av));
    std::vector<t_atom> atoms(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A zero byte yields the empty symbol, so the array still has one entry per byte read.
        char c[2] = {static_cast<char>(bytes[i]), '\0'};
        atom_setsym(&atoms[i], gensym(c));
    }
    answer_array(rv, atoms);
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_writestring)
{
    // Only the first argument is written, and no line break is added.
    if (x->file)
        answer_count(rv, write_bytes(x, text_bytes(first_symbol(ac, av))));
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_readstring)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes = read_bytes(x, count_argument(ac, av));
    // gensym takes a C string, so the answer ends at the first zero byte even though all the bytes
    // were read.
    if (rv)
        atom_setsym(rv, gensym(std::string(bytes.begin(), bytes.end()).c_str()));
    return KERNEL_ERR_NONE;
}

// "writeint16" ... "writefloat64": the count of values written.
template <typename T>
OBFILE_METHOD(obfile_writenumbers)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes;
    // All values are gathered first and go out in a single write.
    for (long i = 0; i < ac; ++i)
        put_value<T>(x, bytes, number_of<T>(av + i));
    // Whole values only: if 10 bytes of int32 data were written, the answer is 2.
    answer_count(rv, write_bytes(x, bytes) / static_cast<long>(sizeof(T)));
    return KERNEL_ERR_NONE;
}

// "readint16" ... "readfloat64": up to n whole values as an array.
template <typename T>
OBFILE_METHOD(obfile_readnumbers)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes = read_bytes(x, count_argument(ac, av) * static_cast<t_atom_long>(sizeof(T)));
    // The division drops an incomplete last value: asking for three int32 values with 10 bytes
    // left answers two.
    std::vector<t_atom> atoms(bytes.size() / sizeof(T));
    for (size_t i = 0; i < atoms.size(); ++i)
        set_number<T>(&atoms[i], get_value<T>(x, bytes.data() + i * sizeof(T)));
    answer_array(rv, atoms);
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_writeline)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    std::vector<unsigned char> bytes = text_bytes(first_symbol(ac, av));
    // Measured before the line break is added, because the answer counts text only.
    size_t text = bytes.size();
    const char *end = line_break(x);
    bytes.insert(bytes.end(), end, end + std::strlen(end));
    // "abc" with a "dos" break writes 5 bytes and answers 3; a write cut short after 2 bytes
    // answers 2.
    answer_count(rv, std::min<long>(write_bytes(x, bytes), static_cast<long>(text)));
    return KERNEL_ERR_NONE;
}

// One line of at most the limit's bytes; the file is moved back to just
// after the line's end (CR, LF or CR LF when both were read).
OBFILE_METHOD(obfile_readline)
{
    if (!x->file)
        return KERNEL_ERR_NONE;
    // Remembered because the read below usually runs past the end of the line, and the way back is
    // computed from here.
    t_ptr_size start = 0;
    sysfile_getpos_64(x->file, &start);
    std::vector<unsigned char> bytes = read_bytes(x, count_argument(ac, av, kDefaultLineLimit));
    // At the end of the file the return atom stays untouched, whereas an empty line answers an
    // empty symbol.
    if (bytes.empty())
        return KERNEL_ERR_NONE;
    auto end = std::find_if(bytes.begin(), bytes.end(), [](unsigned char c) { return c == '\r' || c == '\n'; });
    // Without a line end, everything read is returned and the file stays after it, so the next
    // call continues the same line.
    if (end != bytes.end()) {
        size_t length = static_cast<size_t>(end - bytes.begin());
        // For "ab\r\ncd" length is 2 and past is 4; for "ab\ncd" past is 3. The bounds test must
        // come before end[1] is read.
        size_t past = length + (*end == '\r' && length + 1 < bytes.size() && end[1] == '\n' ? 2 : 1);
        sysfile_setpos_64(x->file, SYSFILE_FROMSTART, static_cast<t_ptr_int>(start + past));
        // Resizing invalidates end, so length and past have to be computed before this.
        bytes.resize(length);
    }
    if (rv)
        atom_setsym(rv, gensym(std::string(bytes.begin(), bytes.end()).c_str()));
    return KERNEL_ERR_NONE;
}

OBFILE_METHOD(obfile_readtext)
{
    // Unlike the other messages, this one reports an error when the object is closed.
    if (!x->file)
        return KERNEL_ERR_GENERIC;
    t_handle text = sysmem_newhandle(0);
    if (!text)
        return KERNEL_ERR_OUT_OF_MEM;
    // The argument here is a set of text flags, not a count. Termination is forced because
    // string_new below takes the text as a C string.
    long flags = static_cast<long>(count_argument(ac, av, TEXT_LB_NATIVE)) | TEXT_NULL_TERMINATE;
    // The 0 sets no limit on the length, and the reader enlarges the empty handle as needed.
    t_kernel_err err = sysfile_readtextfile(x->file, text, 0, flags);
    if (!err)
        sysfile_text_postlegacyreading(x->filename->s_name);
    // The string object has to be built before the handle is freed below.
    if (!err && rv)
        atom_setobj(rv, reinterpret_cast<t_object *>(string_new(*text)));
    // Reached on success and failure alike, so the handle is released on both ways out.
    sysmem_freehandle(text);
    return err;
}

#undef OBFILE_METHOD

// ---- Life ----

void *obfile_new(t_symbol *, long ac, t_atom *av)
{
    auto *x = static_cast<t_obfile *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The arguments are the file name, the access and then the types, as in "a.txt write TEXT".
    x->filename = ac > 0 ? first_symbol(1, av) : nullptr;
    if (!x->filename)
        x->filename = _sym_(nothing);
    // With fewer than two arguments the count is 0, so av + 1 is not read and access becomes
    // "read".
    access_set(x, nullptr, ac > 1 ? 1 : 0, av + 1);
    x->byteorder = gensym("native");
    x->linebreak = gensym("native");
    // Arguments that are not symbols are skipped without leaving a gap, and types beyond kMaxTypes
    // are dropped.
    for (long i = 2; i < ac && x->typecount < kMaxTypes; ++i)
        if (atom_gettype(av + i) == ATOMTYPE_SYM)
            x->typelist[x->typecount++] = atom_getsym(av + i);
    x->filetype = x->typecount ? x->typelist[0] : _sym_(nothing);
    // This comes last because open_file reads the fields set above. Its result is ignored: if the
    // file cannot be opened the object still exists, with isopen at 0.
    open_file(x);
    return x;
}

void obfile_free(t_obfile *x)
{
    close_file(x);
}

void add_attributes(t_class *c)
{
    // Registers an attribute backed by a field; where no accessor is given, the field is read or
    // stored directly through its offset.
    auto add = [c](const char *name, t_symbol *type, long flags, method get, method set, size_t offset) {
        class_addattr(c, attr_offset_new(name, type, flags, get, set, static_cast<long>(offset)));
    };
    add("filename", _sym_(symbol), 0, nullptr, as_method(filename_set), offsetof(t_obfile, filename));
    // An array attribute needs two offsets, one for the count and one for the items; kMaxTypes
    // must match the size of the array.
    class_addattr(c, attr_offset_array_new("typelist", _sym_(symbol), kMaxTypes, 0, nullptr, nullptr,
                                           static_cast<long>(offsetof(t_obfile, typecount)),
                                           static_cast<long>(offsetof(t_obfile, typelist))));
    add("filetype", _sym_(symbol), 0, nullptr, nullptr, offsetof(t_obfile, filetype));
    add("byteorder", _sym_(symbol), 0, nullptr, as_method(byteorder_set), offsetof(t_obfile, byteorder));
    add("linebreak", _sym_(symbol), 0, nullptr, as_method(linebreak_set), offsetof(t_obfile, linebreak));
    add("access", _sym_(symbol), 0, nullptr, as_method(access_set), offsetof(t_obfile, access));
    // Closed to setting from outside, since a stored value would no longer agree with the handle.
    add("isopen", _sym_(long), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER, nullptr, nullptr, offsetof(t_obfile, isopen));
    class_addattr(c, attribute_new("foldername", _sym_(symbol), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER,
                                   as_method(foldername_get), nullptr));
    // position and eof have no field behind them; their accessors ask the file each time.
    class_addattr(c, attribute_new("position", _sym_(long), 0, as_method(position_get), as_method(position_set)));
    class_addattr(c, attribute_new("eof", _sym_(long), 0, as_method(eof_get), as_method(eof_set)));
}

void add_methods(t_class *c)
{
    struct Row {
        const char *name;
        method fn;
    } rows[] = {
        {"open", as_method(obfile_open)},           {"close", as_method(obfile_close)},
        {"writebytes", as_method(obfile_writebytes)}, {"readbytes", as_method(obfile_readbytes)},
        {"writechars", as_method(obfile_writechars)}, {"readchars", as_method(obfile_readchars)},
        {"writestring", as_method(obfile_writestring)}, {"readstring", as_method(obfile_readstring)},
        {"writeint16", as_method(obfile_writenumbers<int16_t>)},
        {"writeint32", as_method(obfile_writenumbers<int32_t>)},
        {"writefloat32", as_method(obfile_writenumbers<float>)},
        {"writefloat64", as_method(obfile_writenumbers<double>)},
        {"readint16", as_method(obfile_readnumbers<int16_t>)},
        {"readint32", as_method(obfile_readnumbers<int32_t>)},
        {"readfloat32", as_method(obfile_readnumbers<float>)},
        {"readfloat64", as_method(obfile_readnumbers<double>)},
        {"writeline", as_method(obfile_writeline)},   {"readline", as_method(obfile_readline)},
        {"readtext", as_method(obfile_readtext)},
    };
    // With ATOMTYPE_GIMMEBACK each function is called with the argument list and a return atom, so
    // every row must have the signature that OBFILE_METHOD declares.
    for (const Row &row : rows)
        class_addmethod(c, row.fn, row.name, ATOMTYPE_GIMMEBACK, 0);
}

} // namespace

extern "C" void obfile_init(void)
{
    static std::once_flag once;
    // Repeated or simultaneous calls register the class once, and later callers wait until the
    // first has finished.
    std::call_once(once, [] {
        t_class *c = class_new("obfile", as_method(obfile_new), as_method(obfile_free), sizeof(t_obfile), nullptr,
                               ATOMTYPE_GIMME, 0);
        add_attributes(c);
        add_methods(c);
        class_register(_sym_(nobox), c);
        // Stored after the attributes and methods are in place, so obfile_new allocates from a
        // complete class.
        s_class = c;
    });
}
