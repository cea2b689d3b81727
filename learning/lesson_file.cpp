/*
 * Reading a lesson file's dictionary into a lesson: its catalogue data,
 * its companion files and its steps.  Lesson files come from packages and
 * downloads, so every value is checked for its type: a value of the wrong
 * type reads as the key's default, times stay within a day and the step
 * table within LESSON_MAXSTEPS.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vyl/dictionary.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/post.h"

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_dictionary *subdictionary(t_dictionary *d, const char *key)
{
    t_object *sub = nullptr;
    if (!d || !dictionary_entryisdictionary(d, sym(key)) || dictionary_getdictionary(d, sym(key), &sub) != 0)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(sub);
}

/* The symbol of a text value, else `fallback` (numbers, lists and
   dictionaries are no names). */
t_symbol *symbol_entry(t_dictionary *d, const char *key, t_symbol *fallback)
{
    t_atom a;
    if (d && !dictionary_entryisatomarray(d, sym(key)) && dictionary_getatom(d, sym(key), &a) == 0 &&
        a.a_type == ATOMTYPE_SYM && a.a_w.w_sym)
        return a.a_w.w_sym;
    if (d && dictionary_entryisstring(d, sym(key))) {
        const char *text = nullptr;
        if (dictionary_getstring(d, sym(key), &text) == 0 && text)
            return sym(text);
    }
    return fallback;
}

/* A text value, else the empty text. */
const char *text_entry(t_dictionary *d, const char *key)
{
    t_symbol *s = symbol_entry(d, key, nullptr);
    if (s)
        return s->s_name;
    const char *text = nullptr;
    if (d && dictionary_entryisstring(d, sym(key)) && dictionary_getstring(d, sym(key), &text) == 0 && text)
        return text;
    return "";
}

/* A whole number within [low, high]; other types give `fallback`. */
long long_entry(t_dictionary *d, const char *key, long fallback, long low, long high)
{
    t_atom a;
    if (!d || dictionary_entryisatomarray(d, sym(key)) || dictionary_getatom(d, sym(key), &a) != 0)
        return fallback;
    double value;
    if (a.a_type == ATOMTYPE_LONG)
        value = double(a.a_w.w_long);
    else if (a.a_type == ATOMTYPE_FLOAT && std::isfinite(a.a_w.w_float))
        value = a.a_w.w_float;
    else
        return fallback;
    return long(std::clamp(value, double(low), double(high)));
}

long level_of(t_symbol *word)
{
    if (word == sym("intermediate"))
        return 1;
    if (word == sym("advanced"))
        return 2;
    return 0;
}

/* The dictionaries of an array entry (other elements are skipped by the
   caller as empty steps). */
long array_entry(t_dictionary *d, const char *key, t_atom **atoms)
{
    long count = 0;
    *atoms = nullptr;
    if (!d || !dictionary_entryisatomarray(d, sym(key)) || dictionary_getatoms(d, sym(key), &count, atoms) != 0)
        return 0;
    return count;
}

t_dictionary *as_dictionary(const t_atom *a)
{
    if (a->a_type != ATOMTYPE_OBJ || !a->a_w.w_obj || object_classname(a->a_w.w_obj) != sym("dictionary"))
        return nullptr;
    return reinterpret_cast<t_dictionary *>(a->a_w.w_obj);
}

/* The time of a step's key, or `fallback` when the key is absent. */
double time_entry(t_dictionary *step, const char *key, double fallback)
{
    t_atom a;
    if (!step || !dictionary_hasentry(step, sym(key)))
        return fallback;
    if (dictionary_entryisatomarray(step, sym(key)) || dictionary_getatom(step, sym(key), &a) != 0)
        return 0;
    return lesson_time(&a);
}

void read_metadata(t_lesson *x, t_dictionary *meta)
{
    t_symbol *empty = sym("");
    x->title = symbol_entry(meta, "title", empty);
    x->estimatedtime = long_entry(meta, "estimated_time", 0, 0, 100000);
    x->description = text_entry(meta, "description");
    x->level = level_of(symbol_entry(meta, "level", empty));
    x->sequence = long_entry(meta, "sequence", 0, -1, 1000000);
    x->id = symbol_entry(meta, "id", empty);
    x->minwidth = long_entry(meta, "minwidth", 0, 0, 100000);
    x->maxwidth = long_entry(meta, "maxwidth", 0, 0, 100000);
    t_atom *topics = nullptr;
    long count = array_entry(meta, "topics", &topics);
    if (!count && meta) {
        // A single topic is read as a one-element list.
        t_symbol *one = symbol_entry(meta, "topics", nullptr);
        if (one)
            lesson_addtopic(x, one);
    }
    for (long i = 0; i < count; ++i)
        if (topics[i].a_type == ATOMTYPE_SYM && topics[i].a_w.w_sym)
            lesson_addtopic(x, topics[i].a_w.w_sym);
}

void read_files(t_lesson *x, t_dictionary *files)
{
    t_symbol *empty = sym("");
    x->startpatcher = symbol_entry(files, "start_patcher", empty);
    x->endpatcher = symbol_entry(files, "end_patcher", nullptr);
    x->movie = symbol_entry(files, "movie", empty);
    x->coverimage = symbol_entry(files, "coverimage", nullptr);
    x->html = symbol_entry(files, "html", empty);
    x->htmlintro = symbol_entry(files, "htmlintro", empty);
    x->hasmovie = x->movie != empty;
}

void read_steps(t_lesson *x, t_dictionary *d)
{
    t_atom *steps = nullptr;
    long count = std::min<long>(array_entry(d, "steps", &steps), LESSON_MAXSTEPS);
    if (count <= 0)
        return;
    x->steps = reinterpret_cast<t_lesson_step *>(sysmem_newptrclear(sizeof(t_lesson_step) * size_t(count)));
    if (!x->steps)
        return;
    x->stepcount = count;
    for (long i = 0; i < count; ++i) {
        t_dictionary *step = as_dictionary(steps + i);
        t_dictionary *next = i + 1 < count ? as_dictionary(steps + i + 1) : nullptr;
        t_lesson_step &s = x->steps[i];
        s.start = time_entry(step, "start", 0);
        double after = i + 1 < count ? time_entry(next, "start", 0) : -1;
        s.stop = time_entry(step, "stop", after);
        s.description = text_entry(step, "description");
        s.comment = text_entry(step, "comment");
        s.name = x->hasmovie ? sym("") : symbol_entry(step, "name", sym(""));
    }
}

} // namespace

/* "minutes:seconds:hundredths", missing fields from the end counting 0. */
static double time_of_text(const char *text)
{
    const double scale[3] = {60000, 1000, 10};
    double total = 0;
    const char *p = text;
    for (int field = 0; field < 3 && *p; ++field) {
        char *end = nullptr;
        double value = std::strtod(p, &end);
        if (end == p || !std::isfinite(value))
            break;
        total += std::trunc(value) * scale[field];
        if (*end != ':')
            break;
        p = end + 1;
    }
    return total;
}

double lesson_time(const t_atom *value)
{
    double ms = 0;
    if (value->a_type == ATOMTYPE_LONG)
        ms = double(value->a_w.w_long);
    else if (value->a_type == ATOMTYPE_FLOAT)
        ms = value->a_w.w_float;
    else if (value->a_type == ATOMTYPE_SYM && value->a_w.w_sym)
        ms = time_of_text(value->a_w.w_sym->s_name);
    if (!std::isfinite(ms))
        return 0;
    return std::clamp(ms, 0.0, double(LESSON_MAXTIME));
}

void lesson_fromdictionary(t_lesson *x, t_dictionary *d)
{
    read_metadata(x, subdictionary(d, "metadata"));
    read_files(x, subdictionary(d, "files"));
    read_steps(x, d);
}
