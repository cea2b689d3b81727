/*
 * Loading a binary patcher at once, from a file or from a file image in
 * memory: every atom is read, the reading state released, and only then
 * are the atoms evaluated, so that evaluation may itself load further files.
 * A file that begins with the symbol "table" and numbers is an old table
 * file and goes to the table loader instead.
 */
#include <new>
#include <vector>

#include "binbuf_internal.h"
#include "binfile_internal.h"
#include "vyl/internal/atombuf.h"
#include "vyl/charset_macroman.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/data_hooks.h"
#include "vyl/toolfile.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/binfile.h"

namespace {

constexpr size_t kFirstAtoms = 1024;
constexpr size_t kMoreAtoms = 2048;

enum class Names { AsRead, FromMacRoman };

/* Every atom of the prepared stream; false when out of memory. */
bool read_atoms(std::vector<t_atom> &atoms, Names names)
{
    try {
        atoms.reserve(kFirstAtoms);
        t_atom a;
        while (bf_getatom(&a) == 0) {
            if (atoms.size() == atoms.capacity())
                atoms.reserve(atoms.size() + kMoreAtoms);
            if (names == Names::FromMacRoman && a.a_type == ATOMTYPE_SYM)
                a.a_w.w_sym = charset_macromantoutf8_sym(a.a_w.w_sym);
            atoms.push_back(a);
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void *evaluate(std::vector<t_atom> &atoms, short argc, t_atom *argv)
{
    t_handle values = nullptr;
    long count = 0;
    long n = static_cast<long>(atoms.size());
    if (atombuf_gethandle(n, atoms.data(), &values, &count, _sym_(table)) == 0) {
        void *result = data_table_fromhandle(values, count);
        sysmem_freehandle(values);
        return result;
    }
    return aeval(n, atoms.data(), argc, argv, nullptr);
}

/* Reads the prepared stream to its end, releases the reading state and
   evaluates what was read. */
void *read_and_evaluate(const char *filename, Names names, short argc, t_atom *argv)
{
    std::vector<t_atom> atoms;
    bool complete = read_atoms(atoms, names);
    bool refused = vyl::binfile::refused();
    bf_closeread();
    if (!complete) {
        if (filename)
            error("%s: can't read, out of memory", filename);
        return nullptr;
    }
    if (refused || atoms.empty())
        return nullptr;
    return evaluate(atoms, argc, argv);
}

} // namespace

extern "C" {

void *bf_fastload(const char *filename, short path, short binary, short argc, t_atom *argv)
{
    t_toolfile *stream = toolfile_new(filename, path, 0);
    if (!stream) {
        error("%s: can't open, error %d", filename ? filename : "", path_lasterror());
        return nullptr;
    }
    toolfile_burp(stream);
    toolfile_seek(stream, 0);
    if (bf_openfromtoolfile(stream, binary)) {
        error("%s: can't open, bad header.", filename);
        freeobject(stream);
        return nullptr;
    }
    return read_and_evaluate(filename, Names::FromMacRoman, argc, argv);
}

void *bf_singlefast(t_handle data, long bytes, short argc, t_atom *argv)
{
    t_toolfile *stream = toolfile_fromhandle(data, bytes);
    if (!stream)
        return nullptr;
    if (bf_openfromtoolfile(stream, 1)) {
        freeobject(stream);
        return nullptr;
    }
    return read_and_evaluate(nullptr, Names::AsRead, argc, argv);
}

} // extern "C"
