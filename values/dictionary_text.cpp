/*
 * Dictionaries as text for people: built from message text of attribute
 * pairs ("@alpha 3 @beta foo"), posted entry by entry to the console or the
 * system log, and rendered as indented lines, three blanks per level.
 *
 * The rendering walks nested dictionaries on an explicit stack, each level
 * holding its dictionary's transaction lock until its last entry is
 * written, so any depth of nesting renders without deep C recursion.
 */
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/memory.h"
#include "vyl/post.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

enum { SPRINTF_LIMIT = 4096, DUMP_VALUE_LIMIT = 2048 };

// One level of the rendering: its dictionary, the next list element, and
// the atoms of the entry being written.
struct Level {
    Level(t_dictionary *dict, long level)
        : d(dict), lock(dict, true), next(dict->d_entries ? dict->d_entries->l_head : nullptr), depth(level)
    {
    }
    t_dictionary *d;
    Lock lock;
    t_llelem *next;
    long depth;
    t_dictionary_entry *entry = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    long index = 0;
    bool ended_in_dictionary = false;
};

void append_atom_text(std::string &out, const t_atom *a)
{
    long size = 0;
    char *text = nullptr;
    if (atom_gettext(1, a, &size, &text, 0) == 0 && text)
        out += text;
    sysmem_freeptr(text);
}

void begin_entry(std::string &out, Level &level, t_dictionary_entry *entry)
{
    level.entry = entry;
    level.index = 0;
    level.ended_in_dictionary = false;
    entry_atoms(entry, false, &level.count, &level.atoms);
    out.append(static_cast<size_t>(3 * level.depth), ' ');
    out += entry->e_key->s_name;
    out += ": ";
}

// Starts the level's next entry; false when none is left.
bool begin_next_entry(Level &level, std::string &out)
{
    t_llelem *e = next_live(level.next);
    if (!e)
        return false;
    level.next = e->l_next;
    begin_entry(out, level, static_cast<t_dictionary_entry *>(e->l_thing));
    return true;
}

void end_entry(Level &level, std::string &out)
{
    if (!level.ended_in_dictionary)
        out += '\n';
    level.entry = nullptr;
}

// Writes the entry's next atom; a dictionary is returned instead, to be
// written one level deeper.
t_dictionary *write_next_atom(Level &level, std::string &out)
{
    const t_atom &a = level.atoms[level.index++];
    t_object *o = atom_object(level.entry, &a);
    level.ended_in_dictionary = is_dictionary(o);
    if (level.ended_in_dictionary) {
        out += '\n';
        return reinterpret_cast<t_dictionary *>(o);
    }
    append_atom_text(out, &a);
    if (level.index < level.count)
        out += ' ';
    return nullptr;
}

// Where dump lines go: the console, or the system log with a line end.
struct DumpSink {
    bool tolog;
    void line(const char *text) const
    {
        if (tolog)
            cpost("%s\n", text);
        else
            post("%s", text);
    }
};

std::string value_text(const t_atom *a)
{
    std::string text = atom_string(a);
    if (text.size() > DUMP_VALUE_LIMIT - 1)
        text.resize(DUMP_VALUE_LIMIT - 1);
    return text;
}

void dump_entries(t_dictionary *d, bool recurse, const DumpSink &sink);

void dump_framed(t_dictionary *d, const DumpSink &sink)
{
    sink.line("--begin--");
    dump_entries(d, true, sink);
    sink.line("--end--");
}

void dump_array(t_atomarray *array, const DumpSink &sink)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    sink.line(("-> atomarray (" + number_text(count) + " items)").c_str());
    for (long i = 0; i < count; ++i) {
        sink.line((number_text(i) + ": " + value_text(&atoms[i])).c_str());
        if (atoms[i].a_type == ATOMTYPE_OBJ && is_dictionary(atoms[i].a_w.w_obj))
            dump_framed(reinterpret_cast<t_dictionary *>(atoms[i].a_w.w_obj), sink);
    }
}

void dump_entry(t_dictionary_entry *entry, bool recurse, const DumpSink &sink)
{
    const t_atom &v = entry->e_value;
    sink.line(("key: " + std::string(entry->e_key->s_name) + ", type " + number_text(v.a_type) + ", value " +
               value_text(&v))
                  .c_str());
    t_object *o = recurse ? entry_object(entry) : nullptr;
    if (is_dictionary(o))
        dump_framed(reinterpret_cast<t_dictionary *>(o), sink);
    else if (is_atomarray(o))
        dump_array(reinterpret_cast<t_atomarray *>(o), sink);
}

void dump_entries(t_dictionary *d, bool recurse, const DumpSink &sink)
{
    Lock lock(d);
    for_each_entry(d, [&](t_dictionary_entry *entry) { dump_entry(entry, recurse, sink); });
}

} // namespace

namespace vyl::dictionary_detail {

void dostringify(t_dictionary *root, std::string &out)
{
    std::deque<Level> levels;
    levels.emplace_back(root, 0);
    while (!levels.empty()) {
        Level &top = levels.back();
        if (!top.entry) {
            if (!begin_next_entry(top, out))
                levels.pop_back();
        } else if (top.index >= top.count) {
            end_entry(top, out);
        } else if (t_dictionary *nested = write_next_atom(top, out)) {
            levels.emplace_back(nested, top.depth + 1);
        }
    }
}

} // namespace vyl::dictionary_detail

t_dictionary *dictionary_fromtext(const char *text)
{
    t_dictionary *d = dictionary_new();
    if (!d || !text)
        return d;
    long count = 0;
    t_atom *atoms = nullptr;
    if (atom_setparse(&count, &atoms, text) == 0 && count > 0)
        attr_args_dictionary(d, static_cast<short>(count > 32767 ? 32767 : count), atoms);
    sysmem_freeptr(atoms);
    return d;
}

t_dictionary *dictionary_sprintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    t_dictionary *d = dictionary_vsprintf(format, args);
    va_end(args);
    return d;
}

t_dictionary *dictionary_vsprintf(const char *format, va_list args)
{
    char text[SPRINTF_LIMIT];
    text[0] = '\0';
    if (format)
        vsnprintf(text, sizeof text, format, args);
    return dictionary_fromtext(text);
}

t_kernel_err dictionary_dump(t_dictionary *d, long recurse, long tolog)
{
    if (d)
        dump_entries(d, recurse != 0, DumpSink{tolog != 0});
    return 0;
}

t_kernel_err dictionary_stringify(t_dictionary *d, char **text)
{
    if (!d || !text)
        return -1;
    std::string out;
    out.reserve(2048);
    dostringify(d, out);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    *text = sysmem_newptr(out.size() + 1);
    if (!*text)
        return -1;
    std::memcpy(*text, out.c_str(), out.size() + 1);
    return 0;
}
