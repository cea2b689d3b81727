/*
 * File kinds.  Each kind, made when first named, records the suffix and
 * type pairs registered with it; the pair map gives every pair to the
 * first kind that registered it.  A kind with children is specialised by
 * folder name: a file whose folder, or one of the three above it, bears a
 * child's folder name is of that child.  Kinds are made on the main thread
 * during start-up and read from any thread, so both maps share one lock.
 */
#include "vyl/internal/filekind.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fileformat_internal.h"
#include "path_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"

namespace {

using Pairs = std::vector<std::pair<t_symbol *, t_fourcc>>;

// Kinds are never erased once made, so the raw pointers held in parent, children and the pair map
// stay good for the life of the program.
struct Kind {
    t_symbol *name = nullptr;
    Kind *parent = nullptr;
    char showextension = 0;
    // Never null: the empty symbol means that no folder name selects this kind.
    t_symbol *definedfoldername = nullptr;
    std::vector<Kind *> children;
    // In order of registration, suffixes as given. A pair stays here even when the pair map gives
    // it to another kind.
    Pairs pairs;
    t_symbol *iconfile = nullptr;
};

std::mutex s_mutex;

// Both maps are ordered by symbol address, not by name, so a walk through them yields no useful
// order.
struct Maps {
    std::map<t_symbol *, std::unique_ptr<Kind>> kinds;
    std::map<t_symbol *, Kind *> pairs;
};

Maps &maps()
{
    // Never destroyed, so a call made while static objects are being torn down still finds the
    // maps.
    static Maps &m = *new Maps;
    return m;
}

std::string code_text(t_fourcc type)
{
    char text[5];
    fileformat_typetostring(type, text);
    return text;
}

// Suffix "wav" with a type whose text is "WAVE" gives the symbol "suff_wav/type_WAVE". Callers
// fold the suffix to lower case first; the type keeps its case.
t_symbol *pair_key(const std::string &suffix, t_fourcc type)
{
    return gensym(("suff_" + suffix + "/type_" + code_text(type)).c_str());
}

// Folds ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// unchanged.
std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

/* Caller holds the lock. */
Kind *kind_named(t_symbol *name, bool make)
{
    auto &kinds = maps().kinds;
    auto found = kinds.find(name);
    if (found != kinds.end())
        return found->second.get();
    if (!make)
        return nullptr;
    auto kind = std::make_unique<Kind>();
    kind->name = name;
    // Must be a real symbol, since specialised reads its first character without a null test.
    kind->definedfoldername = gensym("");
    // A kind named "audio" gets "audio_icon.png".
    kind->iconfile = gensym((std::string(name->s_name) + "_icon.png").c_str());
    return kinds.emplace(name, std::move(kind)).first->second.get();
}

// Caller holds the lock and has ruled out a null parent and the kind itself. The kind leaves its
// old parent's list first, so that it is a child of one parent at a time.
void set_parent(Kind *kind, Kind *parent)
{
    if (kind->parent) {
        auto &siblings = kind->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), kind), siblings.end());
    }
    kind->parent = parent;
    if (std::find(parent->children.begin(), parent->children.end(), kind) == parent->children.end())
        parent->children.push_back(kind);
}

/* Caller holds the lock.  Here -1 is an ordinary folder id (the first the
   path table gives out), so only an id that names no folder is passed by. */
Kind *specialised(Kind *kind, t_pathid path)
{
    if (kind->children.empty())
        return kind;
    std::string folder;
    if (!vyl::files::posix_of(path, "", folder))
        return kind;
    // The nearest folder wins: for /a/b/c/d/e the names tried are e, d, c and b, and a is never
    // reached.
    for (int level = 0; level < 4 && !folder.empty(); ++level) {
        // A trailing slash would make the last name empty; the size test keeps a lone "/" from
        // being emptied.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const size_t cut = folder.rfind('/');
        const std::string last = cut == std::string::npos ? folder : folder.substr(cut + 1);
        // Only direct children are tried, by exact and case-sensitive name. If two share a folder
        // name, the one listed earlier is taken.
        for (Kind *child : kind->children)
            if (child->definedfoldername->s_name[0] && last == child->definedfoldername->s_name)
                return child;
        // A cut at 0 means the folder just tried lies directly under the root, so nothing is left
        // to climb to.
        if (cut == std::string::npos || cut == 0)
            break;
        folder.erase(cut);
    }
    return kind;
}

void type_and_suffix(const char *name, t_pathid path, t_fourcc &type, std::string &suffix)
{
    type = 0;
    fileformat_filetype(name, path, &type, nullptr, 0, 1);
    char out[MAX_PATH_CHARS];
    fileformat_typesuffix(name, out, &type, 1);
    // When the type yields no suffix, the one in the name itself is used. It is lowered below
    // because the pair keys are.
    if (!out[0])
        fileformat_suffix(name, out);
    suffix = lower(out);
}

} // namespace

namespace vyl::fileformat {

// Returns a copy, so the caller can walk it without the lock. An unknown kind gives an empty list
// and is not made.
std::vector<std::pair<t_symbol *, t_fourcc>> kind_pairs(t_symbol *kind)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    Kind *k = kind_named(kind, false);
    return k ? k->pairs : Pairs{};
}

} // namespace vyl::fileformat

extern "C" {

void filekind_add(t_symbol *kind, t_symbol *suffix, t_fourcc type, t_symbol *)
{
    if (!kind || !suffix || !kind->s_name[0])
        return;
    std::lock_guard<std::mutex> lock(s_mutex);
    Kind *k = kind_named(kind, true);
    // Symbols are compared as given, so "WAV" and "wav" with one type both enter this list, though
    // they share one key in the pair map.
    for (const auto &p : k->pairs)
        if (p.first == suffix && p.second == type)
            return;
    k->pairs.emplace_back(suffix, type);
    // emplace leaves an existing entry alone, which is what keeps a pair with its first kind.
    maps().pairs.emplace(pair_key(lower(suffix->s_name), type), k);
}

t_kernel_err filekind_define(t_object *, t_symbol *, long argc, t_atom *argv)
{
    // A message without a usable kind name is ignored and still reports no error.
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_SYM || !atom_getsym(argv)->s_name[0])
        return KERNEL_ERR_NONE;
    vyl::fileformat::table_ready(); /* the table makes the kinds a parent may name */
    // Taken only after table_ready, because making kinds takes this same lock and a std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(s_mutex);
    Kind *kind = kind_named(atom_getsym(argv), true);
    // The rest is read as key and value pairs: for "audio @parent media @showextension 1", argc is
    // 5 and i takes 1 and 3. A last key without a value is dropped.
    for (long i = 1; i + 1 < argc; i += 2) {
        if (atom_gettype(argv + i) != ATOMTYPE_SYM)
            continue;
        const std::string key = atom_getsym(argv + i)->s_name;
        const t_atom *value = argv + i + 1;
        if (key == "@parent" && atom_gettype(value) == ATOMTYPE_SYM) {
            // A parent is looked up, not made, so it must exist before its children name it; an
            // unknown one leaves the kind as it was.
            if (Kind *parent = kind_named(atom_getsym(value), false); parent && parent != kind)
                set_parent(kind, parent);
        } else if (key == "@showextension") {
            kind->showextension = atom_getlong(value) != 0;
        } else if (key == "@folder" && atom_gettype(value) == ATOMTYPE_SYM) {
            kind->definedfoldername = atom_getsym(value);
        }
    }
    return KERNEL_ERR_NONE;
}

// Returns 0 when the pair is registered, otherwise -1. The -1 for an unregistered pair still sets
// a usable kind: "folder" for a plain folder, "file" for anything else, packages included.
long filekind_getname(const char *name, t_pathid path, t_symbol **kind)
{
    if (!name || !kind)
        return -1;
    t_fourcc type = 0;
    std::string suffix;
    type_and_suffix(name, path, type, suffix);
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        auto found = maps().pairs.find(pair_key(suffix, type));
        if (found != maps().pairs.end()) {
            *kind = specialised(found->second, path)->name;
            return 0;
        }
    }
    *kind = gensym(type == vyl_fourcc("fold") && !fileformat_ispkg(name, path, nullptr, nullptr) ? "folder" : "file");
    return -1;
}

// Works from the name and type alone. With no folder to look at, it gives the general kind and
// never a child chosen by folder name.
long filekind_getname_fromfilename(const char *name, t_fourcc type, t_symbol **kind)
{
    if (!kind)
        return -1;
    *kind = gensym("file");
    char suffix[MAX_PATH_CHARS] = "";
    if (name)
        fileformat_suffix(name, suffix);
    vyl::fileformat::Row row{};
    std::string used;
    // A suffix with a row in the table overrides the type passed in; that type counts only when
    // the suffix is missing or unlisted, and then its first suffix completes the pair.
    if (suffix[0] && vyl::fileformat::first_row(lower(suffix), row)) {
        type = row.type;
        used = lower(suffix);
    } else if (type) {
        t_symbol *first = nullptr;
        fileformat_typetofirstsuffix(type, &first);
        if (!first || !first->s_name[0])
            return -1;
        used = lower(first->s_name);
    } else {
        return -1;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    auto found = maps().pairs.find(pair_key(used, type));
    // A pair that no kind registered gives the empty symbol, unlike the earlier failures, which
    // leave "file".
    if (found == maps().pairs.end()) {
        *kind = gensym("");
        return -1;
    }
    *kind = found->second->name;
    return 0;
}

// The block holds one code per pair, so a type registered under two suffixes appears twice. The
// caller owns the block when allocated is 1.
long filekind_getfiletypes(t_symbol *kind, long *count, t_fourcc **codes, char *allocated)
{
    if (!count || !codes || !allocated)
        return -1;
    *count = 0;
    *codes = nullptr;
    *allocated = 0;
    std::lock_guard<std::mutex> lock(s_mutex);
    Kind *k = kind ? kind_named(kind, false) : nullptr;
    if (!k)
        return -1;
    // A known kind without pairs is a success with a count of 0 and no block.
    if (k->pairs.empty())
        return 0;
    auto *block = reinterpret_cast<t_fourcc *>(sysmem_newptr(static_cast<long>(k->pairs.size() * sizeof(t_fourcc))));
    if (!block)
        return -1;
    for (size_t i = 0; i < k->pairs.size(); ++i)
        block[i] = k->pairs[i].second;
    *codes = block;
    *count = static_cast<long>(k->pairs.size());
    *allocated = 1;
    return 0;
}

void filekind_getnames(long *count, t_symbol ***names)
{
    if (!count || !names)
        return;
    std::lock_guard<std::mutex> lock(s_mutex);
    const auto &kinds = maps().kinds;
    *count = 0;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<long>((kinds.size() + 1) * sizeof(t_symbol *))));
    if (!*names)
        return;
    for (const auto &k : kinds)
        (*names)[(*count)++] = k.first;
    // The map walk gave address order, so the names are sorted before they are handed over. The
    // array belongs to the caller.
    symbolarray_sort(*count, *names);
}

t_symbol *filekind_geticonfileforname(t_symbol *kind)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    Kind *k = kind ? kind_named(kind, false) : nullptr;
    return k ? k->iconfile : nullptr;
}

// 1 or 0 for a known kind, -1 for a null or unknown one, so test for -1 before using the result as
// a truth value.
long filekind_getshowextension(t_symbol *kind)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    Kind *k = kind ? kind_named(kind, false) : nullptr;
    return k ? k->showextension : -1;
}

void filekind_dump(void)
{
    // The lines are copied under the lock and posted after it is released, so that posting does
    // not hold up other users of the maps.
    std::vector<std::pair<t_symbol *, t_symbol *>> lines;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        for (const auto &p : maps().pairs)
            lines.emplace_back(p.first, p.second->name);
    }
    post("current kind mappings:");
    for (const auto &line : lines)
        post(" %s -> %s", line.first->s_name, line.second->s_name);
}

/* The application object's "definekind" (lines of the start-up files) and
   "dumpkinds". */
void filekind_vylclass(t_class *c)
{
    if (!c)
        return;
    class_addmethod(c, as_method(filekind_define), "definekind", ATOMTYPE_GIMME, 0);
    // The plus sign turns the lambda into a plain function pointer, which as_method can take.
    class_addmethod(c, as_method(+[](t_object *) { filekind_dump(); }), "dumpkinds", 0);
}

} // extern "C"
