/*
 * Text preference files: the writer collects message lines and writes them
 * as message text, one line per message ended by a semicolon; the reader
 * hands the file to the loader (through the files hooks), which sends each
 * line to the receiver it names.  Only the preferences folder is read.
 */
#include "vyl/textpreferences.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/sysfile.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

// Builds preference text from a Document that textpreferences_open allocates: the add functions
// each append one line of atoms, and textpreferences_close turns the lines into text, deletes the
// document and writes the file. The document must not be used after that call. Reading is
// separate: it builds no Document but finds the file in the preferences folder and passes its name
// to the load_messages hook.
t_files_hooks g_files_hooks = {};

namespace {

struct Document {
    std::vector<std::vector<t_atom>> lines;
};

constexpr size_t kMaxNameChars = 255;

// Takes one argument per letter in types, so the two must agree in order and kind. 's' expects a
// t_symbol pointer, not a C string; 'l' reads an int and 'f' a double, as a float is promoted in a
// variadic call. An unknown letter is skipped without taking an argument.
void append_typed(std::vector<t_atom> &line, const char *types, va_list args)
{
    for (const char *t = types ? types : ""; *t; ++t) {
        t_atom a;
        switch (*t) {
        case 's': atom_setsym(&a, va_arg(args, t_symbol *)); break;
        case 'l': atom_setlong(&a, va_arg(args, int)); break;
        case 'f': atom_setfloat(&a, static_cast<float>(va_arg(args, double))); break;
        case 'o': atom_setobj(&a, va_arg(args, void *)); break;
        default: continue;
        }
        line.push_back(a);
    }
}

// The returned reference holds only until the next line is added, since growing the vector may
// move the lines. A null receiver leaves the line empty, for raw lines that name their own.
std::vector<t_atom> &new_line(void *doc, const char *receiver)
{
    auto &line = static_cast<Document *>(doc)->lines.emplace_back();
    if (receiver) {
        t_atom a;
        atom_setsym(&a, gensym(receiver));
        line.push_back(a);
    }
    return line;
}

void push_sym(std::vector<t_atom> &line, const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    line.push_back(a);
}

std::string document_text(const Document &d)
{
    std::string out;
    for (const auto &line : d.lines) {
        long size = 0;
        char *text = nullptr;
        // Each line's text is a fresh block, freed before the next round. An empty line skips the
        // conversion and comes out as a lone semicolon.
        if (!line.empty() && atom_gettext(static_cast<long>(line.size()), line.data(), &size, &text, 0) == 0 &&
            text)
            out += text;
        sysmem_freeptr(text);
        out += ";\n";
    }
    return out;
}

} // namespace

void *textpreferences_open(void)
{
    return new Document;
}

void textpreferences_add(void *doc, const char *types, ...)
{
    if (!doc)
        return;
    va_list args;
    va_start(args, types);
    append_typed(new_line(doc, "vyl"), types, args);
    va_end(args);
}

void textpreferences_addoption(void *doc, const char *types, ...)
{
    if (!doc)
        return;
    // With types "sl", the symbol foo and 1, the line becomes: vyl setoption foo 1;
    auto &line = new_line(doc, "vyl");
    push_sym(line, "setoption");
    va_list args;
    va_start(args, types);
    append_typed(line, types, args);
    va_end(args);
}

void textpreferences_addrect(void *doc, const char *name, long a, long b, long c, long d)
{
    if (!doc)
        return;
    auto &line = new_line(doc, "vyl");
    push_sym(line, name ? name : "");
    // The four numbers follow the name in argument order, as in: vyl name 10 20 300 200;
    for (long v : {a, b, c, d}) {
        t_atom atom;
        atom_setlong(&atom, v);
        line.push_back(atom);
    }
}

void textpreferences_addraw(void *doc, const char *types, ...)
{
    if (!doc)
        return;
    va_list args;
    va_start(args, types);
    append_typed(new_line(doc, nullptr), types, args);
    va_end(args);
}

short textpreferences_close(void *doc, const char *name, short path)
{
    if (!doc)
        return -1;
    // The text is taken before the document is deleted, and the deletion comes before the file is
    // made, so the document is gone even when this returns an error.
    std::string text = document_text(*static_cast<Document *>(doc));
    delete static_cast<Document *>(doc);
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(name, path, vyl_fourcc("TEXT"), &file))
        return err;
    sysfile_seteof(file, 0);
    t_ptr_size count = static_cast<t_ptr_size>(text.size());
    t_kernel_err err = sysfile_write(file, &count, text.data());
    // count now holds what sysfile_write reported, and the file ends there.
    if (err == 0)
        sysfile_seteof(file, count);
    // The file is closed even after a failed write, whose error is then the one returned.
    const t_kernel_err closed = sysfile_close(file); // the new file takes the old one's place
    return static_cast<short>(err ? err : closed);
}

short textpreferences_read(const char *name, short path, short fallback)
{
    // Any folder but 0 counts as success with nothing read.
    if (path)
        return 0;
    if (!name || std::strlen(name) > kMaxNameChars)
        return -1;
    short folder = 0;
    // A nonzero fallback turns the folder error into a plain -1; otherwise the caller gets the
    // error itself.
    if (short err = preferences_path("", 1, &folder))
        return fallback ? -1 : err;
    t_path_fileinfo info;
    if (path_fileinfo(name, folder, &info) != 0 || !g_files_hooks.load_messages)
        return -1;
    // The default folder is saved and put back, whether or not loading succeeds, so a change made
    // during the load does not outlast it.
    t_pathid previous = path_getdefault();
    long loaded = g_files_hooks.load_messages(name, folder);
    path_setdefault(previous, 0);
    return loaded == 0 ? 0 : -1;
}
