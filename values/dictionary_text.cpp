/*
 * Dictionaries as text for people: built from message text of attribute
 * pairs ("@alpha 3 @beta foo"), posted entry by entry to the console or the
 * system log, and rendered as indented lines, three blanks per level (up
 * to 511 levels).
 *
 * The rendering and the dump walk nested dictionaries on an explicit
 * stack, each level holding its dictionary's lock until its last entry is
 * written, so any depth of nesting is handled without deep C recursion.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

// Past INDENT_LEVEL_LIMIT levels the indentation stops growing, so that
// the text of a deep chain stays in proportion to the chain.
enum { SPRINTF_LIMIT = 4096, DUMP_VALUE_LIMIT = 2048, INDENT_LEVEL_LIMIT = 511 };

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
    out.append(static_cast<size_t>(3 * std::min<long>(level.depth, INDENT_LEVEL_LIMIT)), ' ');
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

// One level of a dump: a dictionary, whose lock it holds while its entries
// are posted, or the atom array of the entry being posted.  Nested values
// become levels of an explicit stack, so any depth dumps without deep C
// recursion.
struct DumpLevel {
    DumpLevel(t_dictionary *dict, bool nested, bool framed_level)
        : lock(dict), next(dict->d_entries ? dict->d_entries->l_head : nullptr), recurse(nested),
          framed(framed_level)
    {
    }
    explicit DumpLevel(t_atomarray *array) : lock(nullptr), in_array(true)
    {
        atomarray_getatoms(array, &count, &atoms);
    }
    Lock lock;
    t_llelem *next = nullptr;
    bool recurse = true;
    bool framed = false;   // posted between "--begin--" and "--end--"
    bool in_array = false;
    long count = 0;
    t_atom *atoms = nullptr;
    long index = 0;
};

void begin_framed(std::deque<DumpLevel> &levels, t_dictionary *d, const DumpSink &sink)
{
    sink.line("--begin--");
    levels.emplace_back(d, true, true);
}

// Posts the array's next element; a dictionary among them is dumped next.
void dump_next_element(std::deque<DumpLevel> &levels, DumpLevel &top, const DumpSink &sink)
{
    const t_atom &a = top.atoms[top.index];
    sink.line((number_text(top.index) + ": " + value_text(&a)).c_str());
    top.index++;
    if (a.a_type == ATOMTYPE_OBJ && is_dictionary(a.a_w.w_obj))
        begin_framed(levels, reinterpret_cast<t_dictionary *>(a.a_w.w_obj), sink);
}

// Posts the entry; a dictionary or atom array value is dumped next.
void dump_entry(std::deque<DumpLevel> &levels, t_dictionary_entry *entry, bool recurse, const DumpSink &sink)
{
    const t_atom &v = entry->e_value;
    sink.line(("key: " + std::string(entry->e_key->s_name) + ", type " + number_text(v.a_type) + ", value " +
               value_text(&v))
                  .c_str());
    t_object *o = recurse ? entry_object(entry) : nullptr;
    if (is_dictionary(o)) {
        begin_framed(levels, reinterpret_cast<t_dictionary *>(o), sink);
    } else if (is_atomarray(o)) {
        levels.emplace_back(reinterpret_cast<t_atomarray *>(o));
        sink.line(("-> atomarray (" + number_text(levels.back().count) + " items)").c_str());
    }
}

void dump_entries(t_dictionary *d, bool recurse, const DumpSink &sink)
{
    std::deque<DumpLevel> levels;
    levels.emplace_back(d, recurse, false);
    while (!levels.empty()) {
        DumpLevel &top = levels.back();
        if (top.in_array) {
            if (top.index < top.count)
                dump_next_element(levels, top, sink);
            else
                levels.pop_back();
            continue;
        }
        t_llelem *e = next_live(top.next);
        if (!e) {
            bool framed = top.framed;
            levels.pop_back();
            if (framed)
                sink.line("--end--");
            continue;
        }
        top.next = e->l_next;
        dump_entry(levels, static_cast<t_dictionary_entry *>(e->l_thing), top.recurse, sink);
    }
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

// No exception leaves these two: running out of memory is an error result.
t_kernel_err dictionary_dump(t_dictionary *d, long recurse, long tolog)
{
    if (!d)
        return 0;
    try {
        dump_entries(d, recurse != 0, DumpSink{tolog != 0});
    } catch (const std::exception &) {
        return -1;
    }
    return 0;
}

t_kernel_err dictionary_stringify(t_dictionary *d, char **text)
{
    if (!d || !text)
        return -1;
    std::string out;
    try {
        out.reserve(2048);
        dostringify(d, out);
    } catch (const std::exception &) {
        return -1;
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    *text = sysmem_newptr(out.size() + 1);
    if (!*text)
        return -1;
    std::memcpy(*text, out.c_str(), out.size() + 1);
    return 0;
}
