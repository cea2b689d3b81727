/*
 * Dated events: one use of one file, with its time, kind, path name, shown
 * name and type, and how an event reads from and writes to the calendar
 * file's dictionaries.
 */
#include "calendar_record.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vyl/atomarray.h"
#include "vyl/filekind.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::calendar {

namespace {

// Makes dated events, compares them and turns them into dictionaries and back. An event comes from
// plain arguments through datedevent_new or from a dictionary through event_from; both resolve the
// path name first, refuse one that does not resolve, and end in make_event. The file kind is not
// written out, because reading resolves it again. The date key is checked strictly, since it also
// supplies the time of an event that has none. Copying of values the calendar keeps aside is done
// here too.
bool digits(const char *text, int count)
{
    // The cast matters where char is signed: isdigit is undefined for negative values other than
    // EOF.
    for (int i = 0; i < count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

int month_length(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, which parse_datekey tests first. February has 29 days in 2024 and
    // 2000, but 28 in 1900.
    return month == 2 && leap ? 29 : lengths[month - 1];
}

/* Text of an entry that may be a string or a symbol; 0 when neither. */
const char *text_of(t_dictionary *d, const char *key)
{
    t_atom value;
    if (dictionary_getatom(d, gensym(key), &value) != KERNEL_ERR_NONE)
        return nullptr;
    // Either way the text is not copied, so it must be used while the dictionary is alive.
    if (atom_gettype(&value) == ATOMTYPE_SYM)
        return atom_getsym(&value)->s_name;
    const char *text = nullptr;
    return dictionary_getstring(d, gensym(key), &text) == KERNEL_ERR_NONE ? text : nullptr;
}

t_symbol *symbol_of(t_dictionary *d, const char *key)
{
    const char *text = text_of(d, key);
    // A missing entry gives the empty symbol, not null.
    return text ? gensym(text) : gensym("");
}

/* "timestring" overrides "time"; a time below 1 becomes noon of the key's
   date. */
int64_t time_of(t_dictionary *d, const t_datetime &date)
{
    int64_t time = 0;
    t_atom_long whole = 0;
    if (dictionary_getlong(d, gensym("time"), &whole) == KERNEL_ERR_NONE)
        time = whole;
    // Text that does not start with a number gives 0 and so ends in the noon fallback, even when
    // "time" was valid.
    if (const char *text = text_of(d, "timestring"))
        time = std::strtoll(text, nullptr, 10);
    if (time >= 1)
        return time;
    t_datetime noon = date;
    noon.hour = 12;
    noon.minute = noon.second = noon.millisecond = 0;
    return systime_datetoseconds(&noon);
}

} // namespace

bool parse_datekey(const char *key, t_datetime *date)
{
    // The length is tested first, so the fixed positions after it are within the text.
    if (!key || std::strlen(key) != 10 || key[4] != '-' || key[7] != '-' || !digits(key, 4) ||
        !digits(key + 5, 2) || !digits(key + 8, 2))
        return false;
    const int year = std::atoi(key), month = std::atoi(key + 5), day = std::atoi(key + 8);
    // The order matters, as month_length indexes its table by month. "2024-02-29" passes and
    // "2023-02-29" fails. On refusal the date is left untouched.
    if (year < 1904 || month < 1 || month > 12 || day < 1 || day > month_length(year, month))
        return false;
    *date = t_datetime{};
    date->year = uint32_t(year);
    date->month = uint32_t(month);
    date->day = uint32_t(day);
    return true;
}

// Objects of other classes become the empty symbol, so a copy never shares an object with its
// source.
t_atom clone_value(const t_atom &value)
{
    t_atom copy = value;
    if (atom_gettype(&value) != ATOMTYPE_OBJ)
        return copy;
    auto *object = static_cast<t_object *>(atom_getobj(&value));
    if (object_classname(object) == gensym("dictionary"))
        atom_setobj(&copy, dictionary_clone(reinterpret_cast<t_dictionary *>(object)));
    else if (object_classname(object) == gensym("atomarray"))
        atom_setobj(&copy, atomarray_clone(reinterpret_cast<t_atomarray *>(object)));
    else
        atom_setsym(&copy, gensym(""));
    return copy;
}

} // namespace vyl::calendar

namespace vyl::calendar {

// Null means that the path does not resolve, and filename is then left alone.
t_symbol *resolve(const char *pathname, std::string &filename)
{
    if (!pathname || !*pathname)
        return nullptr;
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    if (path_frompathname(pathname, &folder, name) != 0 || !name[0])
        return nullptr;
    filename = name;
    t_symbol *filekind = nullptr;
    // A file of unknown kind still resolves, as "file"; otherwise callers would take it for a
    // missing one.
    if (filekind_getname(name, folder, &filekind) != 0 || !filekind)
        filekind = gensym("file");
    return filekind;
}

// The path name must not be null, as it becomes a std::string; both callers have made sure of
// that. A null name falls back to the resolved file name.
t_datedevent *make_event(int64_t time, const char *pathname, const char *name, t_symbol *type, t_symbol *kind,
                         const Resolved &file)
{
    return new (std::nothrow) t_datedevent{time,     kind ? kind : gensym(""), pathname, name ? name : file.filename,
                                           type ? type : gensym(""), file.filekind};
}

t_datedevent *event_from(t_dictionary *d, t_symbol *key, ResolvedFiles &files)
{
    t_datetime date;
    if (!d || !key || !parse_datekey(key->s_name, &date))
        return nullptr;
    const char *pathname = text_of(d, "pathname");
    if (!pathname)
        return nullptr;
    auto found = files.find(pathname);
    if (found == files.end()) {
        Resolved file;
        file.filekind = resolve(pathname, file.filename);
        // Failures are stored too, so a missing file listed on thirty days is looked up once.
        found = files.emplace(pathname, file).first;
    }
    if (!found->second.filekind)
        return nullptr;
    return make_event(time_of(d, date), pathname, text_of(d, "name"), symbol_of(d, "type"), symbol_of(d, "kind"),
                      found->second);
}

} // namespace vyl::calendar

t_datedevent *datedevent_new(int64_t time, const char *pathname, const char *name, t_symbol *type, t_symbol *kind)
{
    vyl::calendar::Resolved file;
    file.filekind = vyl::calendar::resolve(pathname, file.filename);
    return file.filekind ? vyl::calendar::make_event(time, pathname, name, type, kind, file) : nullptr;
}

// Called by EventFree whenever an Event is erased or destroyed.
void datedevent_free(t_datedevent *x)
{
    delete x;
}

// An equality test, not an ordering: 1 for the same path and type, whatever the time, kind or
// name, and 0 if either is null.
long datedevent_compare(const t_datedevent *a, const t_datedevent *b)
{
    return a && b && a->pathname == b->pathname && a->type == b->type;
}

t_dictionary *datedevent_todictionary(const t_datedevent *x)
{
    t_dictionary *d = dictionary_new();
    char time[32];
    // Written as text, which time_of reads back with strtoll. The longest 64-bit value takes 20
    // characters, so the buffer is large enough.
    std::snprintf(time, sizeof time, "%" PRId64, x->time);
    dictionary_appendstring(d, gensym("timestring"), time);
    dictionary_appendstring(d, gensym("pathname"), x->pathname.c_str());
    dictionary_appendstring(d, gensym("name"), x->name.c_str());
    // Kind and type go out as symbols, the rest as strings; text_of accepts both.
    dictionary_appendsym(d, gensym("kind"), x->kind);
    dictionary_appendsym(d, gensym("type"), x->type);
    return d;
}

// Reads a single event with a path cache of its own. The caller owns the result, which is null
// when refused.
t_datedevent *datedevent_fromdictionary(t_dictionary *d, t_symbol *key)
{
    vyl::calendar::ResolvedFiles files;
    return vyl::calendar::event_from(d, key, files);
}

int64_t datedevent_gettime(const t_datedevent *x)
{
    return x->time;
}

// The text belongs to the event and is gone once the event is freed.
const char *datedevent_getpathname(const t_datedevent *x)
{
    return x->pathname.c_str();
}

const char *datedevent_getname(const t_datedevent *x)
{
    return x->name.c_str();
}

t_symbol *datedevent_getkind(const t_datedevent *x)
{
    return x->kind;
}

t_symbol *datedevent_gettype(const t_datedevent *x)
{
    return x->type;
}

t_symbol *datedevent_getfilekind(const t_datedevent *x)
{
    // The kind found when the event was made; it is not looked up again here.
    return x->filekind;
}
