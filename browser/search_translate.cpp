/*
 * The translation of a token tree into the condition of one SELECT over
 * "_things": free-text words matched in file names, names, tags and
 * descriptions (shorter words only at the start), keys for names, tags,
 * texts, paths, dates, kinds, packages and the last added, groups in
 * parentheses, and the filter that leaves the application's own content
 * out unless the search names a place.  Values are escaped for LIKE
 * inside single quotes, with an ESCAPE clause whenever a backslash stands
 * in the pattern.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/vyldb.h"
#include "vyl/path_names.h"
#include "vyl/special_folders.h"

namespace {

using vyl::search::tokens_of;

// The kinds that kind:other does not count as other. A kind missing from this list, and not one of
// the three documentation kinds, is found by that search.
const char *const kOtherKinds =
    "(  'object', 'patcher', 'project', 'helpfile', 'java', 'javascript', 'shader', 'pass', 'material', 'model', "
    "'textfile', 'json', 'xmlfile', 'yaml', 'audiofile', 'moviefile', 'imagefile', 'vectorimagefile', "
    "'snippetfile', 'vylforsorn', 'collective', 'zyvdsp', 'zyvqiv', 'zyvexpr', 'zyvobject_common', "
    "'zyvobject_dsp', 'zyvobject_vorlem')";
// The blank in front lets last_added put NOT directly before it.
const char *const kLastAdded = " (_added > (SELECT _value from _environment WHERE _key IS 'builddate')) ";

bool is(const char *key, const char *name)
{
    // A null key matches nothing, and the comparison is case-sensitive.
    return key && std::strcmp(key, name) == 0;
}

/* One term's value as the LIKE patterns write it. */
struct Pattern {
    // Already escaped for a quoted LIKE pattern, so it must not go into an equality test, where
    // the added backslashes would count as characters.
    std::string t;
    explicit Pattern(const char *value) : t(escape_forlike(value)) {}
    /* column LIKE 'before T after', then " ESCAPE '\' " when a backslash
       stands in the pattern (else a blank). */
    std::string like(const char *column, const char *before, const char *after = "%") const
    {
        // For the value a_b with "% " before it, the column _name gives _name LIKE '% a\_b%'
        // ESCAPE '\'. For plain ab there is no backslash and so no ESCAPE.
        const std::string pattern = before + t + after;
        const bool escaped = pattern.find('\\') != std::string::npos;
        return std::string(column) + " LIKE '" + pattern + "'" + (escaped ? " ESCAPE '\\' " : " ");
    }
    /* The word-start conditions (start, after a blank, ".", "-" and "_")
       of one column, the last one escaped on its own. */
    std::string word_starts(const char *column) const
    {
        // Unlike the result of like(), this one ends without a blank; the callers put a bracket
        // straight after it.
        return like(column, "") + "OR " + like(column, "% ") + "OR " + like(column, "%.") + "OR " + like(column, "%-") +
               "OR " + column + " LIKE '%\\_" + t + "%' ESCAPE '\\'";
    }
};

std::string operator_word(const t_searchterm_token *t, bool first)
{
    // Nothing stands before the first condition of a level, so a leading AND or OR is dropped and
    // only NOT is kept. Later conditions without an operator are joined by AND.
    if (first)
        return t->flags & SEARCHTERM_NOT ? "NOT" : "";
    if (t->flags & SEARCHTERM_NOT)
        return "AND NOT";
    return t->flags & SEARCHTERM_OR ? "OR" : "AND";
}

/* A condition after its operator word.  A negated one counts a NULL
   column as no match, so that NOT finds the rows without tags or
   description too. */
std::string operand(const t_searchterm_token *t, const std::string &o, const std::string &condition)
{
    // For a row whose _tags is NULL the LIKE is NULL, and NOT NULL would be NULL again and drop
    // the row. IFNULL makes it 0, and NOT 0 is 1, so the row stays.
    if (t->flags & SEARCHTERM_NOT)
        return o + " IFNULL(" + condition + ", 0) ";
    return o + condition;
}

std::string free_text(const Pattern &p)
{
    // The outer bracket and the one around _name stay open here. The longer forms below add their
    // parts inside, and the last line closes both.
    std::string out = "(" + std::string("(") + p.like("_filename", "") + ") OR " + "(" + p.like("_name", "");
    // The length is counted in bytes of the escaped text, so a_ counts as three. From three on,
    // the text may stand anywhere in the file name and the name; with two it must start a word
    // there; with one it must start the whole column.
    if (p.t.size() >= 3) {
        out += " OR (" + p.like("_filename", "%") + ") OR (" + p.like("_name", "%") + ") OR (" + p.like("_tags", "") +
               "OR " + p.like("_tags", "% ") + ") OR (" + p.word_starts("_desc") + ")";
    } else if (p.t.size() == 2) {
        out += " OR " + p.like("_filename", "% ") + "OR " + p.like("_filename", "%.") + "OR " +
               p.like("_filename", "%-") + "OR " + p.like("_filename", "%\\_") + "OR " + p.like("_name", "% ") + "OR " +
               p.like("_name", "%.") + "OR " + p.like("_name", "%-") + "OR _name LIKE '%\\_" + p.t + "%' ESCAPE '\\'";
    }
    return out + ")) ";
}

std::string kind_condition(const t_searchterm_token *t)
{
    const char *v = t->value.text;
    // NOT is written inside the condition, because conditions() joins these parts itself and does
    // not go through operand().
    const std::string no = t->flags & SEARCHTERM_NOT ? "NOT " : "";
    auto among = [&](const char *list) { return "(_kind " + no + "IN " + list + ") "; };
    auto one = [&](const std::string &kind) { return "(_kind IS " + no + "'" + kind + "') "; };
    if (is(v, "code"))
        return among("('java', 'javascript')");
    // The underscore is escaped so that it matches only itself: zyvobject_dsp is found, a kind
    // called plain zyvobject is not.
    if (is(v, "zyvobject"))
        return "(_kind " + no + "LIKE 'zyvobject\\_%' ESCAPE '\\') ";
    if (is(v, "opengl"))
        return among("('shader', 'pass', 'material', 'model')");
    if (is(v, "zyv"))
        return among("('zyvdsp', 'zyvqiv', 'zyvexpr')");
    if (is(v, "image") || is(v, "picture"))
        return among("('imagefile', 'vectorimagefile')");
    if (is(v, "text"))
        return among("('textfile', 'json', 'xmlfile', 'yaml')");
    if (is(v, "other")) {
        // Any kind outside the known ones and the documentation's; its
        // negation, any kind of either list.
        if (t->flags & SEARCHTERM_NOT)
            return std::string("(_kind IN ") + kOtherKinds + "OR _kind IN ('reffile', 'tutorial', 'vignette')) ";
        return std::string("(_kind NOT IN ") + kOtherKinds + "AND _kind NOT IN ('reffile', 'tutorial', 'vignette')) ";
    }
    if (is(v, "audio") || is(v, "sound"))
        return one("audiofile");
    if (is(v, "video") || is(v, "movie"))
        return one("moviefile");
    if (is(v, "snippet"))
        return one("snippetfile");
    // Another value is taken as the kind's exact name. Only quotes are doubled, since this is an
    // equality: with LIKE escaping, zyvobject_dsp would gain a backslash and match nothing.
    return one(escape_singlequotes(v));
}

std::string package_condition(const t_searchterm_token *t)
{
    const std::string no = t->flags & SEARCHTERM_NOT ? "NOT " : "";
    // Without NOT, the word NULL finds the rows that belong to no package, whether the column is
    // NULL or empty.
    if (is(t->value.text, "NULL"))
        return "(_package IS " + no + "NULL OR _package IS '') ";
    return "(_package IS " + no + "'" + escape_singlequotes(t->value.text) + "') ";
}

/* One level's translation. */
struct Level {
    Level(t_unibrowser_queryinfo &record, const char *key) : r(record), inherited(key) {}

    t_unibrowser_queryinfo &r;
    // The key of the group around this level, used by terms without one of their own: in tag:(a b)
    // the word b is looked for in the tags as well.
    const char *inherited;
    // True until something has been written. It decides the operator before the next condition
    // and, at the end, what run() returns.
    bool first = true;
    // Collected during the pass and written after it, so that several kinds become alternatives
    // wherever they stand in the search.
    std::vector<const t_searchterm_token *> kinds, packages;
    std::string lastadded;
    bool has_lastadded = false;

    void write(const std::string &text, const std::vector<std::string> &params = {})
    {
        // An empty text leaves first as it is, so the next condition still gets no AND in front.
        if (text.empty())
            return;
        r.where += text;
        // Values are added together with their text, which keeps them in the order of the
        // placeholders.
        r.params.insert(r.params.end(), params.begin(), params.end());
        first = false;
    }

    void group(const t_searchterm_token *t)
    {
        if (linklist_getsize(t->value.members) == 0)
            return;
        // The inner record starts with this level's filter setting and passto() copies it back, so
        // a path: inside the group also switches the filter off out here.
        t_unibrowser_queryinfo inner(t->value.members, r.nofactoryfilter);
        if (unibrowser_search_parse_do(inner, t->key) != 0)
            return; // members that write nothing contribute nothing
        // This has to come before querystring(): it moves the order and limit outwards and clears
        // them inside, where ORDER BY or LIMIT would otherwise end up within the brackets of a
        // condition.
        inner.passto(r);
        write(" " + operand(t, operator_word(t, first), " ( " + inner.querystring() + " ) "), inner.params);
    }

    void last_added(const t_searchterm_token *t)
    {
        // lastadded:20 gives ORDER BY _added DESC LIMIT 20. A value that is not a number reads as
        // 0 and sets no limit.
        const long n = std::strtol(t->value.text, nullptr, 10);
        lastadded = std::string(t->flags & SEARCHTERM_NOT ? "NOT" : "") + kLastAdded;
        has_lastadded = true;
        // An order or limit that is already set stays, so the first one wins, while the condition
        // text is that of the last lastadded term.
        if (r.orderby.empty())
            r.orderby = "_added DESC";
        if (n != 0 && r.limit == 0)
            r.limit = static_cast<int32_t>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
    }

    void date(t_searchterm_token *t, const std::string &o, const char *comparison)
    {
        // The date is rewritten before the text is read, so what goes between the quotes is only
        // digits and hyphens and needs no escaping. A value that is not a date writes nothing.
        if (unibrowser_search_fixdate(t) == 0)
            write(operand(t, o, std::string(" (_modified ") + comparison + " '" + t->value.text + "') "));
    }

    void term(t_searchterm_token *t)
    {
        const Pattern p(t->value.text);
        // A term's own key wins over the group's.
        const char *key = vyl::search::has_key(t) ? t->key : inherited;
        const std::string o = operator_word(t, first);
        if (!key || !*key) {
            write(operand(t, o, free_text(p)));
        } else if (is(key, "kind")) {
            kinds.push_back(t);
        } else if (is(key, "package")) {
            packages.push_back(t);
            // This switches the filter for the whole query, not just for this condition;
            // unibrowser_search_parse reads it at the very end.
            r.nofactoryfilter = true;
        } else if (is(key, "name") || is(key, "filename")) {
            write(operand(t, o, " ((" + p.word_starts("_filename") + ") OR (" + p.word_starts("_name") + ")) "));
        } else if (is(key, "tag") || is(key, "tags")) {
            // A tag is matched from its beginning: at the start of the column, after a blank or
            // after a comma.
            write(operand(t, o,
                          " (" + p.like("_tags", "") + "OR " + p.like("_tags", "% ") + "OR " + p.like("_tags", "%,") +
                              ") "));
        } else if (is(key, "text")) {
            write(operand(t, o, " (" + p.like("_filtertext", "") + "OR " + p.like("_filtertext", "% ") + ") "));
        } else if (is(key, "path") || is(key, "location")) {
            write(operand(t, o, " (" + p.like("_path", "%") + ") "));
            r.nofactoryfilter = true;
        } else if (is(key, "before")) {
            date(t, o, "<");
        } else if (is(key, "after")) {
            date(t, o, ">");
        } else if (is(key, "factory")) {
            // Writes no condition, only the switch. Terms are taken in order, so path:x
            // factory:false turns the filter back on, and factory:false path:x leaves it off.
            r.nofactoryfilter = is(t->value.text, "true");
        } else if (is(key, "lastadded")) {
            last_added(t);
        } else if (is(key, "collection")) {
            t_unibrowser_condition c;
            // If the collection gives no condition, nothing is written, but the filter is still
            // switched off below.
            if (unibrowser_search_collection_condition(t->value.text, r, c))
                write(operand(t, o, c.sql), c.params);
            r.nofactoryfilter = true;
        } else if (is(key, "recent")) {
            const t_unibrowser_condition c = unibrowser_search_recent_condition(is(t->value.text, "true"));
            write(operand(t, o, c.sql), c.params);
            r.nofactoryfilter = true;
        }
        // Other keys write nothing.
    }

    void conditions(const std::vector<const t_searchterm_token *> &terms,
                    std::string (*condition)(const t_searchterm_token *))
    {
        if (terms.empty())
            return;
        // For kind:patcher kind:java after other conditions this gives AND ((_kind IS 'patcher')
        // OR (_kind IS 'java') ). The group as a whole is joined by AND, whatever operator a term
        // carried, apart from NOT.
        std::string text = std::string(first ? "" : "AND") + " (";
        for (size_t i = 0; i < terms.size(); ++i)
            text += (i ? "OR " : "") + condition(terms[i]);
        write(text + ") ");
    }

    long run()
    {
        for (t_searchterm_token *t : tokens_of(r.tokens)) {
            if (t->type == SEARCHTERM_GROUP)
                group(t);
            else
                term(t);
        }
        // These come after the loop because only then are all of them collected and first has its
        // final value for the other terms.
        conditions(kinds, kind_condition);
        conditions(packages, package_condition);
        if (has_lastadded) {
            write((first ? "" : " AND ") + lastadded);
            r.nofactoryfilter = true;
        }
        // The head ends in AND, so the caller has to know when nothing follows it; -1 says so.
        return first ? -1 : 0;
    }
};

/* A whole number of the date, and the character after it. */
bool date_part(const char *&at, int &out)
{
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(at, &end, 10);
    // No digits, a number too large for long and one outside the range are all refused. The range
    // also keeps the cast to int exact.
    if (end == at || errno == ERANGE || n < -9999 || n > 99999)
        return false;
    out = static_cast<int>(n);
    at = end;
    return true;
}

bool read_date(const char *text, char separator, int (&ymd)[3])
{
    const char *at = text;
    for (int i = 0; i < 3; ++i) {
        // The separator is stepped over before the number is read; otherwise strtol would take the
        // hyphen in 2024-3-5 as a minus sign. At the end of the text the zero byte is not the
        // separator, so the reading stops there.
        if (i > 0 && *at++ != separator)
            return false;
        if (!date_part(at, ymd[i]))
            return false;
    }
    return true;
}

} // namespace

// The other record's order and limit win if it has them; this one's are cleared either way. The
// filter setting is overwritten, which works because group() started this record from the other's.
void t_unibrowser_queryinfo::passto(t_unibrowser_queryinfo &other)
{
    if (!orderby.empty() && other.orderby.empty())
        other.orderby = orderby;
    orderby.clear();
    if (limit != 0 && other.limit == 0)
        other.limit = limit;
    limit = 0;
    other.nofactoryfilter = nofactoryfilter;
}

std::string t_unibrowser_queryinfo::condition() const
{
    return head + where;
}

std::string t_unibrowser_queryinfo::tail() const
{
    std::string text;
    // SQL wants ORDER BY before LIMIT.
    if (!orderby.empty())
        text += " ORDER BY " + orderby + " ";
    if (limit != 0)
        text += " LIMIT " + std::to_string(limit) + " ";
    return text;
}

std::string t_unibrowser_queryinfo::querystring() const
{
    return condition() + tail();
}

std::string escape_forlike(const std::string &text)
{
    // For text put between quotes in the SQL: 5%_it's becomes 5\%\_it''s, and a backslash is
    // doubled. The query then needs an ESCAPE clause, which Pattern::like adds.
    std::string out;
    for (char c : text) {
        if (c == '_' || c == '%')
            out += '\\';
        else if (c == '\\' || c == '\'')
            out += c;
        out += c;
    }
    return out;
}

std::string escape_likepattern(const std::string &text)
{
    // For patterns that are bound as values: the wildcards and the backslash are escaped, but a
    // quote stays single, since a bound value is not read as SQL.
    std::string out;
    for (char c : text) {
        if (c == '_' || c == '%' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string escape_singlequotes(const std::string &text)
{
    // For equality tests and plain literals, where only the quote has a meaning: it's becomes
    // it''s.
    std::string out;
    for (char c : text) {
        if (c == '\'')
            out += c;
        out += c;
    }
    return out;
}

long unibrowser_search_fixdate(t_searchterm_token *term)
{
    if (!term || term->type != SEARCHTERM_TERM || !term->value.text)
        return -1;
    int ymd[3];
    // Both attempts start at the beginning of the text. For 2024/3/5 the first stops at the slash,
    // the second reads 2024, 3 and 5, and the term then holds 2024-03-05.
    if (!read_date(term->value.text, '-', ymd) && !read_date(term->value.text, '/', ymd))
        return -1;
    char *date = sysmem_newptr(256);
    if (!date)
        return -1;
    std::snprintf(date, 256, "%04d-%02d-%02d", ymd[0], ymd[1], ymd[2]);
    // The old text goes only once the new one is ready, so a failure leaves the term as it was.
    // Pointers to the old text are invalid afterwards; a Pattern made earlier holds its own copy.
    sysmem_freeptr(term->value.text);
    term->value.text = date;
    return 0;
}

const std::string &unibrowser_search_factory_query(void)
{
    // Kept, and made anew only when the examples folder is another.
    static std::string examples = "(none)", filter;
    char folder[MAX_PATH_CHARS] = "", place[MAX_PATH_CHARS] = "";
    if (const t_pathid path = path_examplesfolder();
        !path || path_topathname(path, "", folder) != 0 || vyldb_pathname_conform(folder, place) != 0)
        place[0] = 0;
    // Empty when there is no examples folder or its path cannot be converted; the third test is
    // then left out of the filter.
    std::string found = place;
    while (found.size() > 1 && found.back() == '/') // as the rows' folders are written
        found.pop_back();
    if (examples == found)
        return filter;
    examples = found;
    // The text goes into the query as it is, not through a format, so both percent signs arrive;
    // in LIKE two of them match the same as one.
    filter = " (_path NOT LIKE 'Wuz:/%%' AND _path NOT LIKE './%%'";
    if (!examples.empty())
        filter += " AND _path NOT LIKE '" + escape_singlequotes(examples) + "%%'";
    filter += ") ";
    return filter;
}

long unibrowser_search_parse_do(t_unibrowser_queryinfo &record, const char *key)
{
    // Adds no factory filter, so groups, which come through here, do not repeat it.
    return Level(record, key).run();
}

long unibrowser_search_parse(t_unibrowser_queryinfo &record, const char *key)
{
    const long written = unibrowser_search_parse_do(record, key);
    // Added once, at the outermost level and after all terms, when each has had its chance to
    // switch it off. If nothing was written, where stays empty, as an AND would have nothing
    // before it.
    if (written == 0 && !record.nofactoryfilter)
        record.where += "AND" + unibrowser_search_factory_query();
    return written;
}
