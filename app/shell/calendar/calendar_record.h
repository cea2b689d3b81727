/*
 * The calendar's own records: a dated event, a day's list, and the calendar
 * object with the values of its file that it cannot show but writes back.
 */
#ifndef VYL_APPSHELL_CALENDAR_RECORD_H
#define VYL_APPSHELL_CALENDAR_RECORD_H

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyl/internal/calendar.h"

#include "vyl/atom.h"

struct _datedevent {
    int64_t time;
    t_symbol *kind;
    std::string pathname;
    std::string name;
    t_symbol *type;
    t_symbol *filekind;
};

namespace vyl::calendar {

struct EventFree {
    void operator()(t_datedevent *x) const { datedevent_free(x); }
};
using Event = std::unique_ptr<t_datedevent, EventFree>;
using Day = std::vector<Event>;

/* Values of the file that are neither shown nor searched (an event of a
   file that does not resolve now, a day under a key that is no date, a
   value that is no event) and are written back unchanged under their key.
   The atoms own their objects. */
class KeptValues {
public:
    KeptValues() = default;
    KeptValues(const KeptValues &) = delete;
    KeptValues &operator=(const KeptValues &) = delete;
    ~KeptValues();

    void keep(const std::string &key, const t_atom &value);
    /* Fresh copies of the values kept under the key, appended. */
    void copy_into(const std::string &key, std::vector<t_atom> &out) const;
    std::vector<std::string> keys() const;
    void clear();

private:
    std::map<std::string, std::vector<t_atom>> kept;
};

/* A path name resolved to its file name and file kind (null: it does not
   resolve); a read resolves each path name once. */
struct Resolved {
    std::string filename;
    t_symbol *filekind = nullptr;
};
using ResolvedFiles = std::unordered_map<std::string, Resolved>;
/* The event of a day's dictionary, or 0 (refused). */
t_datedevent *event_from(t_dictionary *d, t_symbol *key, ResolvedFiles &files);

/* A copy of a value read from a file: dictionaries and arrays cloned. */
t_atom clone_value(const t_atom &value);

/* True when the key is a date key "YYYY-MM-DD" of a real month and day;
   the fields are filled. */
bool parse_datekey(const char *key, t_datetime *date);

} // namespace vyl::calendar

struct _calendar {
    t_object ob;
    std::map<std::string, vyl::calendar::Day> *days;
    vyl::calendar::KeptValues *kept;
    char dirty;
    char reading;
};

#endif
