/*
 * File usage declarations.  Each call builds one message for the
 * dependency list, "#CX" selector arguments, and hands it to the writer of
 * the layer that owns message buffers (filled at start-up); before that,
 * or without a buffer, nothing is written.
 */
#include "vyl/internal/fileusage.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "path_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

namespace {

// Loaded once for each write, so the null test and the call that follows use the same pointer even
// if another thread swaps the writer in between.
std::atomic<t_fileusage_writer> s_writer{nullptr};

// Gathers one message atom by atom. The appending methods return the object itself, so a message
// is built and written in a single statement; the atoms die with the temporary at the end of that
// statement, after the writer has returned.
struct Line {
    std::vector<t_atom> atoms;
    Line(const char *selector)
    {
        sym("#CX");
        sym(selector);
    }
    Line &sym(const char *text)
    {
        // Null text still adds an atom, the empty symbol, so the arguments after it keep their
        // positions.
        atoms.emplace_back();
        atom_setsym(&atoms.back(), gensym(text ? text : ""));
        return *this;
    }
    Line &num(long value)
    {
        atoms.emplace_back();
        atom_setlong(&atoms.back(), value);
        return *this;
    }
    void write(void *list)
    {
        if (t_fileusage_writer writer = s_writer.load(); writer && list)
            writer(list, static_cast<long>(atoms.size()), atoms.data());
    }
};

/* The name and folder written for a file: located along the search path
   when no folder is given, else the name's last component. */
std::string prepared(const char *name, t_pathid &path)
{
    // The path parameter is both input and output: when it comes in as zero and the search
    // succeeds, the caller's copy becomes the found folder, and that is the number written to the
    // message. When the search fails it stays zero and the message is still written.
    char buffer[MAX_PATH_CHARS];
    vyl::files::copy_name(name ? name : "", buffer, 512);
    if (!path) {
        t_fourcc type = 0;
        t_pathid found = 0;
        if (locatefile_extended(buffer, &found, &type, nullptr, 0) == 0)
            path = found;
        return buffer;
    }
    char last[MAX_PATH_CHARS];
    path_namefrompathname(buffer, last);
    // A name without a last component falls back to the whole name. Either array is copied into
    // the returned string, so nothing points at the local buffers afterwards.
    return last[0] ? last : buffer;
}

} // namespace

extern "C" {

void fileusage_setwriter(t_fileusage_writer writer)
{
    s_writer = writer;
}

void fileusage_addfile(void *list, long flags, const char *name, t_pathid path)
{
    // This has to come before the message is built, because the call may fill in the path that
    // num(path) then writes.
    const std::string file = prepared(name, path);
    Line("addfile").num(flags).sym(file.c_str()).num(path).write(list);
}

void fileusage_addfiletype(void *list, long flags, const char *name, t_pathid path, t_fourcc type)
{
    const std::string file = prepared(name, path);
    t_symbol *code = nullptr;
    fileformat_filetypetosym(type, &code);
    // A type without a symbol gives empty text. Trailing padding is cut, so a code held as "JPG "
    // is written as "JPG".
    std::string text = code ? code->s_name : "";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    Line("addfiletype").num(flags).sym(file.c_str()).num(path).sym(text.c_str()).write(list);
}

void fileusage_addfilename(void *list, long flags, const char *name)
{
    Line("addfilename").num(flags).sym(name).write(list);
}

void fileusage_addpathname(void *list, long flags, const char *name)
{
    Line("addpathname").num(flags).sym(name).write(list);
}

void fileusage_copyfolder(void *list, const char *name, long flags)
{
    Line("copyfolder").sym(name).num(flags).write(list);
}

void fileusage_makefolder(void *list, const char *name)
{
    Line("makefolder").sym(name).write(list);
}

void fileusage_addfolder(void *list, t_pathid path, long flags)
{
    Line("addfolder").num(path).num(flags).write(list);
}

void fileusage_addpackage(void *list, const char *name, t_object *subfolders)
{
    // The null test comes first so that gensym never sees a null name. Only a negative folder id
    // counts as a found package.
    if (!name || vyl::files::package_path(gensym(name)) >= 0) {
        error("unable to locate package '%s', could not add to standalone", name ? name : "");
        return;
    }
    // Stays empty when there is no subfolder array. Otherwise it is the package name plus "_" and
    // each symbol in turn, with other atom types skipped: "pack" with the atoms media, 3, docs
    // gives "pack_media_docs", and an empty array gives just "pack".
    std::string joined;
    long count = 0;
    t_atom *items = nullptr;
    if (subfolders && atomarray_getatoms(reinterpret_cast<t_atomarray *>(subfolders), &count, &items) == 0) {
        joined = name;
        for (long i = 0; i < count; ++i)
            if (atom_gettype(items + i) == ATOMTYPE_SYM)
                joined += std::string("_") + atom_getsym(items + i)->s_name;
    }
    Line("addpackage").sym(name).sym(joined.c_str()).write(list);
}

} // extern "C"
