/*
 * The file-type table: rows tying suffixes to four-character types, kept in
 * registration order, with an index from each type to its rows.  Rows and
 * sniffers are never removed while the system runs; a lock lets any thread
 * read while the main thread adds.  No type takes more than 64 rows, the
 * room every caller of the type queries provides.
 */
#include <strings.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "fileformat_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/fileformat.h"

namespace {

using vyl::fileformat::Row;

// Maps suffixes to file types and back. The first query or registration builds the built-in rows
// and then the built-in sniffers; later rows come from fileformat_add or the "fileformat" message.
// Lookups by suffix scan the rows in order, while lookups by type go through the index. Functions
// that read or add rows call ready before they take the lock, because ready takes it itself, and
// helpers ending in _locked expect the caller to hold it. After fileformat_shutdown queries find
// nothing until fileformat_init or fileformat_add builds the table again.
struct Table {
    std::shared_mutex lock;
    bool built = false;
    // Tells a table that was shut down from one not built yet, both of which have built false:
    // only the second is built by a query.
    bool shut = false;
    // Rows are allocated one by one, so the pointers in by_type stay valid when the vector grows.
    std::vector<std::unique_ptr<Row>> rows;
    std::unordered_map<t_fourcc, std::vector<Row *>> by_type;
};

Table &table()
{
    static Table t;
    return t;
}

struct Builtin {
    const char *suffix, *type;
    long flags;
    const char *description, *kind;
};

// Order matters where a suffix appears twice: ".pat" and ".help" list vylb first, so that is the
// type a plain lookup returns.
constexpr Builtin kBuiltinRows[] = {
    {".txt", "TEXT", 0, "Text file", "textfile"},
    {".vyo", "iLaX", 0, "External object", "object"},
    {".vye", "iLaF", 0, "Windows 32-bit external object", "object"},
    {".vye64", "vy64", 0, "Windows 64-bit external object", "object"},
    {".app", "APPL", 0, "Application", "application"},
    {".pat", "vylb", 0, nullptr, "patcher"},
    {".vyb", "vylb", 0, nullptr, "patcher"},
    {".pat", "TEXT", 0, nullptr, "patcher"},
    {".vyf", "vy@c", 0, "Collective", "collective"},
    {".help", "vylb", 1, nullptr, "helpfile"},
    {".help", "TEXT", 1, nullptr, "helpfile"},
    {".vylpat", "JSON", 0, "Vyl 5 patcher", "patcher"},
    {".vylhelp", "JSON", 1, "Vyl 5 help file", "helpfile"},
    {".vylsnip", "mSnp", 0, "Vyl snippet", "snippet"},
    {".vylcoll", "mQur", 0, "Vyl collection", "collection"},
    {".vyllesson", "mLsn", 0, "Vyl lesson", "lesson"},
    {".strings", "TEXT", 0, nullptr, "stringsfile"},
    {".avyd", "avyd", 0, "Vyl for Sorn device", "vylforsorn"},
    {".vylsnap", "vy@s", 0, "Vyl Snapshot", "vylsnapshot"},
    {".vylmap", "vMap", 0, "Vyl Mapping", "vylmapping"},
    {".vylpresets", "JSON", 0, "Vyl presets", "presetfile"},
    {".vylpalette", "vyPL", 0, "Vyl palette", "palettefile"},
    {".mid", "Midi", 0, "MIDI file", "midifile"},
    {".midi", "Midi", 0, "MIDI file", "midifile"},
    // The pictures the drawing layer reads (flag 2), and SVG drawings.
    {".png", "PNG ", 2, "PNG image", "imagefile"},
    {".jpg", "JPEG", 2, "JPEG image", "imagefile"},
    {".jpeg", "JPEG", 2, "JPEG image", "imagefile"},
    {".svg", "svg ", 0, "SVG image", "vectorimagefile"},
    // Sound files.
    {".wav", "WAVE", 0, "WAVE audio file", "audiofile"},
    {".aif", "AIFF", 0, "AIFF audio file", "audiofile"},
    {".aiff", "AIFF", 0, "AIFF audio file", "audiofile"},
    {".aifc", "AIFC", 0, "AIFF-C audio file", "audiofile"},
    {".au", "ULAW", 0, "NeXT/Sun audio file", "audiofile"},
    {".snd", "NxTS", 0, "NeXT/Sun audio file", "audiofile"},
    {".flac", "FLAC", 0, "FLAC audio file", "audiofile"},
    {".ogg", "OggS", 0, "Ogg Vorbis audio file", "audiofile"},
    {".raw", "DATA", 0, "raw audio file", "audiofile"},
    {".data", "DATA", 0, "raw audio file", "audiofile"},
};

bool same_suffix(t_symbol *a, const char *b)
{
    return a && b && strcasecmp(a->s_name, b) == 0;
}

t_symbol *empty()
{
    return gensym("");
}

/* Caller holds the lock exclusively. */
t_kernel_err add_locked(Table &t, t_symbol *suffix, t_fourcc type, long flags, t_symbol *description)
{
    // The same suffix and type registered again takes the new description and keeps its first
    // flags; no second row appears, so this does not make a suffix ambiguous.
    for (const auto &row : t.rows)
        if (row->type == type && same_suffix(row->suffix, suffix->s_name)) {
            row->description = description;
            return 0;
        }
    std::vector<Row *> &of_type = t.by_type[type];
    if (of_type.size() >= FILEFORMAT_MAX_ROWS_PER_TYPE)
        return KERNEL_ERR_GENERIC;
    t.rows.push_back(std::make_unique<Row>(Row{suffix, type, flags, description, 0}));
    Row *added = t.rows.back().get();
    of_type.push_back(added);
    std::vector<Row *> sharing;
    // The new row is in the list by now. Adding ".pat" as TEXT finds two rows, itself and the vylb
    // one, and marks both, so the earlier row changes too.
    for (const auto &row : t.rows)
        if (same_suffix(row->suffix, suffix->s_name))
            sharing.push_back(row.get());
    if (sharing.size() >= 2)
        for (Row *row : sharing)
            row->ambiguous = 1;
    return 0;
}

// The caller holds the lock exclusively. filekind_add runs under it here, so it must not call back
// into a function that takes the table's lock.
void build_locked(Table &t)
{
    t.built = true;
    t.shut = false;
    for (const Builtin &b : kBuiltinRows) {
        t_fourcc type = 0;
        fileformat_symtofiletype(gensym(b.type), &type);
        t_symbol *description = b.description ? gensym(b.description) : empty();
        add_locked(t, gensym(b.suffix), type, b.flags, description);
        filekind_add(gensym(b.kind), gensym(b.suffix), type, description);
    }
}

/* Builds the table on first use, outside any shared hold of the lock. */
bool ready(Table &t, bool rebuild)
{
    {
        std::shared_lock<std::shared_mutex> lock(t.lock);
        // rebuild skips both early answers, so that fileformat_init and fileformat_add can bring
        // back a table that was shut down. A table that is still built is left alone below.
        if (t.built && !rebuild)
            return true;
        if (t.shut && !rebuild)
            return false;
    }
    bool installed = false;
    {
        std::unique_lock<std::shared_mutex> lock(t.lock);
        // Asked again, because another thread may have built the table between the two locks.
        if (!t.built) {
            build_locked(t);
            installed = true;
        }
    }
    // Outside the lock, because fileformat_installsniffer calls table_ready, which would lock the
    // same mutex again. Only the thread that did the building gets here.
    if (installed)
        vyl::fileformat::install_builtin_sniffers();
    return true;
}

const Row *first_row_locked(Table &t, const char *suffix)
{
    for (const auto &row : t.rows)
        if (same_suffix(row->suffix, suffix))
            return row.get();
    return nullptr;
}

// Gives the last suffix only: "a.vylref.xml" yields ".xml", since double suffixes are not looked
// for here.
std::string suffix_of(const char *name)
{
    char suffix[64];
    fileformat_suffix(name, suffix);
    return suffix;
}

long number_of(const t_atom &a)
{
    return a.a_type == ATOMTYPE_LONG    ? static_cast<long>(a.a_w.w_long)
           : a.a_type == ATOMTYPE_FLOAT ? static_cast<long>(a.a_w.w_float)
                                        : 0;
}

} // namespace

namespace vyl::fileformat {

bool table_ready()
{
    return ready(table(), false);
}

// out is written only when a row is found, and holds a copy that stays good after the lock is
// gone.
bool first_row(const std::string &suffix, Row &out)
{
    Table &t = table();
    if (!ready(t, false))
        return false;
    std::shared_lock<std::shared_mutex> lock(t.lock);
    const Row *row = first_row_locked(t, suffix.c_str());
    if (row)
        out = *row;
    return row != nullptr;
}

std::vector<t_fourcc> types_of_suffix(const std::string &suffix)
{
    std::vector<t_fourcc> types;
    Table &t = table();
    if (!ready(t, false))
        return types;
    std::shared_lock<std::shared_mutex> lock(t.lock);
    for (const auto &row : t.rows)
        if (same_suffix(row->suffix, suffix.c_str()))
            types.push_back(row->type);
    return types;
}

bool type_has_suffix(t_fourcc type, const std::string &suffix)
{
    Table &t = table();
    if (!ready(t, false))
        return false;
    std::shared_lock<std::shared_mutex> lock(t.lock);
    auto it = t.by_type.find(type);
    if (it != t.by_type.end())
        for (const Row *row : it->second)
            if (same_suffix(row->suffix, suffix.c_str()))
                return true;
    return false;
}

} // namespace vyl::fileformat

extern "C" {

void fileformat_init(void)
{
    ready(table(), true);
}

void fileformat_shutdown(void)
{
    Table &t = table();
    std::unique_lock<std::shared_mutex> lock(t.lock);
    // The index goes first, as it points into the rows. Sniffers stay installed, and a rebuild's
    // attempt to install them again is ignored type by type.
    t.by_type.clear();
    t.rows.clear();
    t.built = false;
    t.shut = true;
}

t_kernel_err fileformat_add(t_symbol *suffix, t_symbol *type, long flags, t_symbol *description, t_symbol *kind)
{
    if (!suffix || !type)
        return KERNEL_ERR_GENERIC;
    Table &t = table();
    // Builds the built-in rows first if need be, so a row added for one of their suffixes comes
    // after them and fileformat_type keeps giving the built-in type.
    ready(t, true);
    t_fourcc code = 0;
    fileformat_symtofiletype(type, &code);
    if (!description)
        description = empty();
    t_kernel_err err;
    {
        // The lock ends with this block, so filekind_add below runs without it, and just for a row
        // that was accepted.
        std::unique_lock<std::shared_mutex> lock(t.lock);
        err = add_locked(t, suffix, code, flags, description);
    }
    if (err == 0 && kind && kind != empty())
        filekind_add(kind, suffix, code, description);
    return err;
}

t_kernel_err fileformat_addmulti(t_symbol *suffix, t_symbol *type, long flags, t_symbol *description, long kindcount,
                                 t_symbol **kinds)
{
    t_kernel_err err = fileformat_add(suffix, type, flags, description, kindcount > 0 && kinds ? kinds[0] : nullptr);
    if (err)
        return err;
    t_fourcc code = 0;
    fileformat_symtofiletype(type, &code);
    for (long i = 1; i < kindcount && kinds; ++i)
        if (kinds[i] && kinds[i] != empty())
            filekind_add(kinds[i], suffix, code, description);
    return 0;
}

// Reads suffix, type, flags, description and then any number of kinds: ".foo Abcd 0 Foo kindA
// kindB" adds one row and two kinds. Flags default to 0, and later arguments of the wrong type
// count as absent.
t_kernel_err fileformat_message(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !argv || argv[0].a_type != ATOMTYPE_SYM || argv[1].a_type != ATOMTYPE_SYM)
        return 0;
    long flags = argc > 2 ? number_of(argv[2]) : 0;
    t_symbol *description = argc > 3 && argv[3].a_type == ATOMTYPE_SYM ? argv[3].a_w.w_sym : nullptr;
    std::vector<t_symbol *> kinds;
    for (long i = 4; i < argc; ++i)
        if (argv[i].a_type == ATOMTYPE_SYM)
            kinds.push_back(argv[i].a_w.w_sym);
    return fileformat_addmulti(argv[0].a_w.w_sym, argv[1].a_w.w_sym, flags, description,
                               static_cast<long>(kinds.size()), kinds.data());
}

void fileformat_vylclass(t_class *c)
{
    if (!c)
        return;
    class_addmethod(c, as_method(fileformat_message), "fileformat", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(fileformat_definesniffer), "definesniffer", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(+[](t_object *) { fileformat_printlist(); }), "formats", 0);
}

// Returns 1 for a name with a suffix even if no row has it, and *type is then 0; without a suffix
// it returns 0 and leaves *type alone.
long fileformat_type(const char *name, t_fourcc *type)
{
    if (!name || !type || !vyl::fileformat::table_ready())
        return 0;
    const std::string suffix = suffix_of(name);
    if (suffix.empty())
        return 0;
    Row row{};
    *type = vyl::fileformat::first_row(suffix, row) ? row.type : 0;
    return 1;
}

t_fourcc fileformat_suffixtotype(t_symbol *suffix)
{
    Row row{};
    return suffix && vyl::fileformat::first_row(suffix->s_name, row) ? row.type : 0;
}

long fileformat_getflags(const char *name)
{
    Row row{};
    return name && vyl::fileformat::first_row(suffix_of(name), row) ? row.flags : 0;
}

long fileformat_subok(t_symbol *suffix)
{
    Row row{};
    return suffix && vyl::fileformat::first_row(suffix->s_name, row) && !(row.flags & FILEFORMAT_FLAG_NOSUB) ? 1 : 0;
}

// Each array passed in needs room for FILEFORMAT_MAX_ROWS_PER_TYPE entries, and either may be
// null. Without count nothing is written; otherwise it is 0 when the type is unknown.
void fileformat_typetosuffix_description(t_fourcc type, t_symbol **suffixes, t_symbol **descriptions, long *count)
{
    if (count)
        *count = 0;
    Table &t = table();
    if (!count || !ready(t, false))
        return;
    std::shared_lock<std::shared_mutex> lock(t.lock);
    auto it = t.by_type.find(type);
    if (it == t.by_type.end())
        return;
    for (const Row *row : it->second) {
        if (*count >= FILEFORMAT_MAX_ROWS_PER_TYPE)
            break;
        if (suffixes)
            suffixes[*count] = row->suffix;
        if (descriptions)
            descriptions[*count] = row->description;
        ++*count;
    }
}

void fileformat_typetosuffix(t_fourcc type, t_symbol **suffixes, long *count)
{
    fileformat_typetosuffix_description(type, suffixes, nullptr, count);
}

void fileformat_typetofirstsuffix(t_fourcc type, t_symbol **out)
{
    if (!out)
        return;
    t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE];
    long count = 0;
    fileformat_typetosuffix(type, suffixes, &count);
    *out = count ? suffixes[0] : empty();
}

// A name without a suffix says nothing against any type, so it counts as a possible match.
long fileformat_suffixcouldmap(const char *name, t_fourcc type)
{
    if (!name)
        return 0;
    const std::string suffix = suffix_of(name);
    return suffix.empty() || vyl::fileformat::type_has_suffix(type, suffix) ? 1 : 0;
}

void fileformat_symtofiletype(t_symbol *s, t_fourcc *code)
{
    if (!code)
        return;
    const char *name = s ? s->s_name : "";
    t_fourcc c = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        // Once the end is met, ended stays true and name is not read further: "GIF" becomes 47 49
        // 46 20 in hex, while a longer name is cut to four characters.
        ended = ended || !name[i];
        c = (c << 8) | (ended ? ' ' : static_cast<unsigned char>(name[i]));
    }
    *code = c;
}

t_symbol *fileformat_filetypetosym(t_fourcc code, t_symbol **out)
{
    char text[5];
    fileformat_typetostring(code, text);
    // Trims from the end and stops at the first other character, so 'svg ' becomes "svg", which
    // fileformat_symtofiletype pads back to the same code.
    for (int i = 3; i >= 0 && (text[i] == ' ' || text[i] == '\0'); --i)
        text[i] = '\0';
    t_symbol *s = gensym(text);
    if (out)
        *out = s;
    return s;
}

void fileformat_typetostring(t_fourcc code, char *out)
{
    if (!out)
        return;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    out[4] = '\0';
}

void fileformat_printlist(void)
{
    // Copies the rows so that post runs after the lock is released.
    std::vector<Row> rows;
    Table &t = table();
    if (!ready(t, false))
        return;
    {
        std::shared_lock<std::shared_mutex> lock(t.lock);
        for (const auto &row : t.rows)
            rows.push_back(*row);
    }
    for (const Row &row : rows) {
        char type[5];
        fileformat_typetostring(row.type, type);
        post("%s -> %s, flags %ld, ambiguous %d", row.suffix->s_name, type, row.flags, row.ambiguous);
    }
}

} // extern "C"
