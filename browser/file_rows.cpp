/*
 * The row of one file: its kind in the database (from the file-type table;
 * a file of no known type gets no row), its name as typed and shown, its
 * type and dates, and what its content tells: a patcher's "description"
 * and "tags", a snippet's "snippetinfo", the texts of comments and of
 * every box, the object classes a snippet uses, and a sound file's length,
 * format and channels from its header.  Files come from
 * outside: content that does not parse leaves a row without description,
 * structures are walked without recursion, and every text is cut to its
 * limit at a character boundary.
 */
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "filedb_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/sndfile.h"

namespace vyl::filedb {

namespace {

/* Content larger than this is not read: its row has no description. */
constexpr size_t kLargestRead = size_t(32) << 20;
/* Nesting of subpatchers walked, and boxes read, at most. */
constexpr size_t kDeepest = 64;
constexpr size_t kMostBoxes = 200000;

constexpr const char *kReferenceSuffix = ".vylref.xml";

/* Kinds of the file-type table that the database names otherwise. */
const struct {
    const char *table, *database;
} kKindNames[] = {{"snippet", "snippetfile"}};

/* Files whose rows are named without their suffix, as they are typed. */
const char *const kTypedKinds[] = {"patcher",    "helpfile",   "clipping",    "object",
                                   "collective", "vylforsorn", "snippetfile", "project"};

bool ends_with(const std::string &s, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, suffix, n) == 0;
}

std::string without_suffix(const std::string &name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

template <size_t N>
bool is_one_of(const std::string &kind, const char *const (&kinds)[N])
{
    for (const char *k : kinds)
        if (kind == k)
            return true;
    return false;
}

std::string four_chars(t_fourcc type)
{
    char text[8] = "";
    fileformat_typetostring(type, text);
    return text;
}

/* The description the table gives the type with the name's suffix. */
std::optional<std::string> type_description(const std::string &filename, t_fourcc type)
{
    char suffix[MAX_PATH_CHARS] = "";
    fileformat_suffix(filename.c_str(), suffix);
    t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE] = {};
    t_symbol *descriptions[FILEFORMAT_MAX_ROWS_PER_TYPE] = {};
    long count = 0;
    fileformat_typetosuffix_description(type, suffixes, descriptions, &count);
    for (long i = 0; i < count; ++i)
        if (suffixes[i] && descriptions[i] && descriptions[i]->s_name[0] &&
            strcasecmp(suffixes[i]->s_name, suffix) == 0)
            return std::string(descriptions[i]->s_name);
    return std::nullopt;
}

/* ---- Texts ---- */

/* Appends to a text kept up to the limit, never splitting a character. */
void append_limited(std::optional<std::string> &to, const std::string &piece, const char *separator)
{
    if (piece.empty())
        return;
    std::string &text = to ? *to : to.emplace();
    if (!text.empty())
        text += separator;
    text += piece;
    if (text.size() <= kTextLimit)
        return;
    size_t cut = kTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

std::optional<std::string> limited(const std::string &text)
{
    std::optional<std::string> out;
    append_limited(out, text, "");
    return out;
}

t_dictionary *dictionary_of(const t_atom &a)
{
    return atomisdictionary(&a) ? static_cast<t_dictionary *>(atom_getobj(&a)) : nullptr;
}

bool entry(t_dictionary *d, const char *key, t_atom &out)
{
    return d && dictionary_getatom(d, gensym(key), &out) == KERNEL_ERR_NONE;
}

std::string text_at(t_dictionary *d, const char *key)
{
    t_atom a;
    std::string text;
    if (entry(d, key, a))
        text_of(a, text);
    return text;
}

t_dictionary *dictionary_at(t_dictionary *d, const char *key)
{
    t_atom a;
    return entry(d, key, a) ? dictionary_of(a) : nullptr;
}

/* The atoms of an array entry (none for anything else). */
void atoms_at(t_dictionary *d, const char *key, long &count, t_atom *&atoms)
{
    count = 0;
    atoms = nullptr;
    t_atom a;
    if (!entry(d, key, a) || !atomisatomarray(&a))
        return;
    if (atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&a)), &count, &atoms) != KERNEL_ERR_NONE)
        count = 0;
}

/* Tags as one text: a text as it is, an array joined by ", ". */
std::string tags_at(t_dictionary *d)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atoms_at(d, "tags", count, atoms);
    if (count == 0)
        return text_at(d, "tags");
    std::string joined;
    for (long i = 0; i < count; ++i) {
        std::string tag;
        if (text_of(atoms[i], tag) && !tag.empty())
            joined += (joined.empty() ? "" : ", ") + tag;
    }
    return joined;
}

/* The metadata of a snippet: its type, a JSON string as the JSON writer
   escapes it. */
std::string snippet_meta(const std::string &type)
{
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer)
        return "";
    jsonwriter_write(writer, "{ \"type\" : ");
    jsonwriter_writestring(writer, type.c_str());
    jsonwriter_write(writer, " }");
    t_handle text = nullptr;
    std::string meta = jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text && *text ? *text : "";
    object_free(writer);
    return meta;
}

/* ---- Sound files ---- */

/* The metadata of a sound file, as the audio browser lists and filters it:
   its length in milliseconds, its format and channels, from its header.
   A header that is not understood gives none, and the file no entry
   there. */
std::optional<std::string> sound_meta(const std::string &posix)
{
    t_soundfile_info info{};
    if (sndfile_info(posix.c_str(), 0, 0, &info) != 0 || info.sr <= 0)
        return std::nullopt;
    char text[128];
    std::snprintf(text, sizeof text, "{ \"duration\" : %.3f, \"format\" : \"%s\", \"channels\" : %d }",
                  double(info.frames) * 1000.0 / info.sr, four_chars(info.filetype).c_str(), int(info.channels));
    return std::string(text);
}

/* ---- Patchers ---- */

struct Contents {
    std::optional<std::string> comments, boxes;
    std::vector<std::string> classes;
};

std::string first_word(const std::string &text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return "";
    const size_t end = text.find_first_of(" \t\r\n;,", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void note_class(Contents &c, const std::string &name)
{
    if (name.empty() || name.find(':') != std::string::npos)
        return;
    for (const std::string &known : c.classes)
        if (known == name)
            return;
    c.classes.push_back(name);
}

/* Every box of the patcher and of the patchers inside its boxes. */
void walk_boxes(t_dictionary *patcher, Contents &c)
{
    std::vector<std::pair<t_dictionary *, size_t>> open = {{patcher, 0}};
    size_t seen = 0;
    while (!open.empty()) {
        auto [d, depth] = open.back();
        open.pop_back();
        long count = 0;
        t_atom *atoms = nullptr;
        atoms_at(d, "boxes", count, atoms);
        for (long i = 0; i < count && seen < kMostBoxes; ++i, ++seen) {
            t_dictionary *box = dictionary_at(dictionary_of(atoms[i]), "box");
            if (!box)
                continue;
            const std::string text = text_at(box, "text");
            const std::string maxclass = text_at(box, "maxclass");
            if (maxclass == "comment")
                append_limited(c.comments, text, "\n");
            append_limited(c.boxes, text, " ");
            note_class(c, maxclass == "newobj" ? first_word(text) : maxclass);
            if (t_dictionary *inner = dictionary_at(box, "patcher"); inner && depth + 1 < kDeepest)
                open.emplace_back(inner, depth + 1);
        }
    }
}

void describe_snippet(Row &row, t_dictionary *info, const Contents &c)
{
    const std::string name = text_at(info, "name");
    if (!name.empty())
        row.name = name;
    row.desc = limited(text_at(info, "description"));
    row.tags = limited(tags_at(info));
    if (info)
        row.meta = snippet_meta(text_at(info, "type"));
    std::string refs;
    for (const std::string &name : c.classes)
        refs += ":" + name;
    if (!refs.empty())
        row.refs = refs + ":";
}

void describe_patcher(Row &row, t_dictionary *document)
{
    t_dictionary *patcher = dictionary_at(document, "patcher");
    if (!patcher)
        return;
    Contents c;
    walk_boxes(patcher, c);
    row.text = c.comments;
    row.filtertext = c.boxes;
    if (row.kind == "snippetfile") {
        describe_snippet(row, dictionary_at(patcher, "snippetinfo"), c);
        return;
    }
    row.desc = limited(text_at(patcher, "description"));
    const std::string tags = tags_at(patcher);
    if (row.kind == "patcher")
        row.tags = limited(tags.empty() ? "abstraction" : tags + ", abstraction");
    else
        row.tags = limited(tags);
}

/* The document a text holds, or null: a dictionary the caller frees. */
t_dictionary *parse_document(const char *bytes, size_t size)
{
    t_jsonreader *reader = jsonreader_new();
    if (!reader)
        return nullptr;
    t_atom parsed;
    parsed.a_type = ATOMTYPE_NOTHING;
    parsed.a_w.w_long = 0;
    const t_kernel_err err = jsonreader_parse_len(reader, bytes, static_cast<t_atom_long>(size), &parsed);
    object_free(reader);
    if (err == KERNEL_ERR_NONE && atomisdictionary(&parsed))
        return static_cast<t_dictionary *>(atom_getobj(&parsed));
    json_freeatoms(1, &parsed);
    return nullptr;
}

std::string stat_date(const struct timespec &t)
{
    return date_text(static_cast<int64_t>(t.tv_sec));
}

} // namespace

bool text_of(const t_atom &a, std::string &out)
{
    if (a.a_type == ATOMTYPE_SYM && a.a_w.w_sym) {
        out = a.a_w.w_sym->s_name;
        return true;
    }
    if (atomisstring(&a)) {
        const char *s = string_getptr(reinterpret_cast<t_string *>(atom_getobj(&a)));
        out = s ? s : "";
        return true;
    }
    return false;
}

bool kind_of_file(const std::string &filename, const Folder &folder, Row &row)
{
    if (filename.empty() || filename[0] == '.')
        return false;
    row.filename = filename;
    row.name = filename;
    if (ends_with(filename, kReferenceSuffix)) {
        row.kind = "reffile";
        row.name = filename.substr(0, filename.size() - std::strlen(kReferenceSuffix));
    } else {
        t_fourcc type = 0;
        t_symbol *kind = nullptr;
        if (fileformat_type(filename.c_str(), &type) && type) {
            row.type = four_chars(type);
            row.typedesc = type_description(filename, type);
            if (filekind_getname_fromfilename(filename.c_str(), type, &kind) == 0 && kind)
                row.kind = kind->s_name;
        }
        for (const auto &k : kKindNames)
            if (row.kind == k.table)
                row.kind = k.database;
    }
    // A folder given with a kind (a package's projects) gives it to every
    // file; otherwise a file of no known kind gets no row.
    if (!folder.kind.empty())
        row.kind = folder.kind;
    if (row.kind.empty() || row.kind == "file")
        return false;
    if (folder.clippings && row.kind == "patcher")
        row.kind = "clipping";
    if (is_one_of(row.kind, kTypedKinds))
        row.name = without_suffix(filename);
    if (row.kind == "patcher")
        row.tags = "abstraction";
    if (!folder.package.empty())
        row.package = folder.package;
    return true;
}

bool reads_content(const std::string &kind)
{
    return kind == "patcher" || kind == "helpfile" || kind == "clipping" || kind == "snippetfile";
}

void describe(Row &row, const char *bytes, size_t size)
{
    if (!bytes || !reads_content(row.kind))
        return;
    t_dictionary *document = parse_document(bytes, size);
    if (!document)
        return;
    describe_patcher(row, document);
    t_atom held;
    atom_setobj(&held, document);
    json_freeatoms(1, &held);
}

bool read_file_row(const Folder &folder, const std::string &filename, Row &row)
{
    const std::string posix = folder.posix + "/" + filename;
    struct stat info {};
    if (::stat(posix.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !kind_of_file(filename, folder, row))
        return false;
    row.size = static_cast<int64_t>(info.st_size);
    row.modified = stat_date(info.st_mtim);
    struct statx birth {};
    row.created = statx(AT_FDCWD, posix.c_str(), 0, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME)
                      ? date_text(birth.stx_btime.tv_sec)
                      : row.modified;
    if (row.kind == "audiofile")
        row.meta = sound_meta(posix);
    if (!reads_content(row.kind) || static_cast<size_t>(info.st_size) > kLargestRead)
        return true;
    std::ifstream in(posix, std::ios::binary);
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    if (in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        describe(row, bytes.data(), bytes.size());
    return true;
}

} // namespace vyl::filedb
