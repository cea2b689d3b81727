/*
 * The regular-expression class "vylpcre" over PCRE 8 (vylpcre.h): the
 * compiled pattern with its study data and character tables, the search
 * for every match under the pattern's newline convention, the results as
 * atoms, and the subject with every match replaced by the substitution
 * text.
 */
#include <pcre.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/vylpcre.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/string_object.h"

namespace {

struct t_vylpcre {
    t_object ob;
    pcre *compiled;               /* null when there is no pattern */
    pcre_extra *study;            /* null when studying found nothing */
    t_string *substitution;       /* null when there is none */
    const unsigned char *tables;  /* made for the pattern, freed with it */
};

t_class *s_class = nullptr;

constexpr int k_pairs = 256;          /* the offset vector holds 256 pairs */
constexpr size_t k_longest = 32767;   /* the longest text taken from a subject */
/* Bounds that turn runaway backtracking into the library's error instead
   of minutes of work or an exhausted stack. */
constexpr unsigned long k_match_limit = 5000000, k_recursion_limit = 4000;

/* ---- The pattern ---- */

void free_pattern(t_vylpcre *x)
{
    if (x->study)
        pcre_free_study(x->study);
    if (x->compiled)
        pcre_free(x->compiled);
    if (x->tables)
        pcre_free(const_cast<unsigned char *>(x->tables));
    x->study = nullptr;
    x->compiled = nullptr;
    x->tables = nullptr;
}

/* Compiles and studies a pattern with tables for the current locale; on
   either error the old pattern stays. */
t_kernel_err vylpcre_compile(t_vylpcre *x, const char *pattern)
{
    const unsigned char *tables = pcre_maketables();
    const char *message = nullptr;
    int offset = 0;
    pcre *compiled = pcre_compile(pattern, PCRE_UTF8, &message, &offset, tables);
    if (!compiled) {
        object_error(&x->ob, "PCRE compile error %s", message ? message : "");
        pcre_free(const_cast<unsigned char *>(tables));
        return KERNEL_ERR_GENERIC;
    }
    message = nullptr;
    pcre_extra *study = pcre_study(compiled, 0, &message);
    if (message) {
        object_error(&x->ob, "PCRE study error %s", message);
        pcre_free(compiled);
        pcre_free(const_cast<unsigned char *>(tables));
        return KERNEL_ERR_GENERIC;
    }
    free_pattern(x);
    x->compiled = compiled;
    x->study = study;
    x->tables = tables;
    return KERNEL_ERR_NONE;
}

void vylpcre_set(t_vylpcre *x, const char *pattern)
{
    if (pattern)
        vylpcre_compile(x, pattern);
}

void vylpcre_set_substitution_string(t_vylpcre *x, const char *text)
{
    if (x->substitution)
        object_free(x->substitution);
    x->substitution = text ? string_new(text) : nullptr;
}

void *vylpcre_new(const char *pattern, const char *substitution)
{
    auto *x = static_cast<t_vylpcre *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->compiled = nullptr;
    x->study = nullptr;
    x->substitution = nullptr;
    x->tables = nullptr;
    vylpcre_set(x, pattern);
    vylpcre_set_substitution_string(x, substitution);
    return x;
}

void vylpcre_free(t_vylpcre *x)
{
    free_pattern(x);
    vylpcre_set_substitution_string(x, nullptr);
}

/* ---- Texts taken from the subject ---- */

/* At most the longest text, cut back to the start of a character so a
   cut never leaves half of one. */
std::string subject_text(const char *start, size_t length)
{
    if (length > k_longest) {
        length = k_longest;
        while (length > 0 && (static_cast<unsigned char>(start[length]) & 0xc0) == 0x80)
            --length;
    }
    return std::string(start, length);
}

/* A number or a word when the text reads whole as one, else a symbol of
   the whole text (a separator, a dollar form and several words are text). */
void text_as_atom(const std::string &text, t_atom *out)
{
    short count = 0;
    t_atom read[2];
    if (!text.empty() && text_toatoms_sized(text.c_str(), &count, read, 2) == KERNEL_ERR_NONE && count == 1 &&
        (read[0].a_type == ATOMTYPE_LONG || read[0].a_type == ATOMTYPE_FLOAT || read[0].a_type == ATOMTYPE_SYM)) {
        *out = read[0];
        return;
    }
    atom_setsym(out, gensym(text.c_str()));
}

/* ---- Searching ---- */

struct Search {
    t_vylpcre *x;
    const char *subject;
    int length;
    int captures; /* the pattern's groups */
    pcre_extra extra;
    int ovector[3 * k_pairs];
    std::vector<int> offsets;  /* start and end of every recorded match */
    std::vector<t_atom> atoms; /* the results, made into an array at the end */

    ~Search()
    {
        for (t_atom &a : atoms)
            if (a.a_type == ATOMTYPE_OBJ)
                object_free(atom_getobj(&a));
    }

    bool checked = false; /* the subject was found to be valid UTF-8 */

    /* The library checks the whole subject on every call unless told not
       to: once is enough, and every start is on a character boundary. */
    int run(int start, int options)
    {
        if (checked)
            options |= PCRE_NO_UTF8_CHECK;
        int found = pcre_exec(x->compiled, &extra, subject, length, start, options, ovector, 3 * k_pairs);
        checked = checked || found >= 0 || found == PCRE_ERROR_NOMATCH;
        if (found == 0) {
            object_error(&x->ob, "too many substrings, max: %d\n", k_pairs - 1);
            found = k_pairs;
        }
        return found;
    }
};

void vylpcre_append_single_atom(std::vector<t_atom> &to, const char *subject, int start, int end)
{
    t_atom a;
    if (start < 0 || end < start)
        atom_setsym(&a, gensym(""));
    else
        text_as_atom(subject_text(subject + start, size_t(end - start)), &a);
    to.push_back(a);
}

void vylpcre_add_result(Search &s, int pairs)
{
    const int start = s.ovector[0], end = s.ovector[1];
    if (start == end && end == s.length)
        return;
    s.offsets.push_back(start);
    s.offsets.push_back(end);
    vylpcre_append_single_atom(s.atoms, s.subject, start, end);
    // Groups after the last that took part are not counted in the pairs:
    // they are kept as empty ones, so every match of a pattern with groups
    // has all of them.
    const int groupCount = std::max(pairs - 1, std::min(s.captures, k_pairs - 1));
    if (groupCount < 1)
        return;
    std::vector<t_atom> groups;
    for (int g = 1; g <= groupCount; ++g)
        if (g < pairs)
            vylpcre_append_single_atom(groups, s.subject, s.ovector[2 * g], s.ovector[2 * g + 1]);
        else
            vylpcre_append_single_atom(groups, s.subject, -1, -1);
    t_atom a;
    atom_setobj(&a, atomarray_new(long(groups.size()), groups.data()));
    s.atoms.push_back(a);
}

/* Whether a carriage return and a line feed count as one newline. */
bool crlf_is_newline(const pcre *compiled)
{
    unsigned long options = 0;
    pcre_fullinfo(compiled, nullptr, PCRE_INFO_OPTIONS, &options);
    switch (options & 0x700000) {
    case PCRE_NEWLINE_CRLF:
    case PCRE_NEWLINE_ANY:
    case PCRE_NEWLINE_ANYCRLF:
        return true;
    case 0: {
        int newline = 0;
        pcre_config(PCRE_CONFIG_NEWLINE, &newline);
        return newline == 3338 || newline == -1 || newline == -2;
    }
    default:
        return false;
    }
}

bool utf8_mode(const pcre *compiled)
{
    unsigned long options = 0;
    pcre_fullinfo(compiled, nullptr, PCRE_INFO_OPTIONS, &options);
    return (options & PCRE_UTF8) != 0;
}

/* Every match from the start of the subject; an empty match is tried
   again where it was as a non-empty one before the search moves on by one
   character.  0 and the results, or the negative answer. */
t_atom_long vylpcre_do_execute(Search &s)
{
    int found = s.run(0, 0);
    if (found < 0)
        return found;
    vylpcre_add_result(s, found);
    const bool crlf = crlf_is_newline(s.x->compiled), utf8 = utf8_mode(s.x->compiled);
    for (;;) {
        int options = 0, start = s.ovector[1];
        if (s.ovector[0] == s.ovector[1]) {
            if (s.ovector[0] == s.length)
                break;
            options = PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED;
        }
        found = s.run(start, options);
        if (found == PCRE_ERROR_NOMATCH) {
            if (options == 0)
                break;
            int next = start + 1;
            if (crlf && start < s.length - 1 && s.subject[start] == '\r' && s.subject[start + 1] == '\n')
                ++next;
            else if (utf8)
                while (next < s.length && (static_cast<unsigned char>(s.subject[next]) & 0xc0) == 0x80)
                    ++next;
            s.ovector[1] = next;
            continue;
        }
        if (found < 0)
            return found;
        vylpcre_add_result(s, found);
    }
    return s.offsets.empty() ? -1 : 0;
}

/* ---- Substituting ---- */

void append_group(std::string &out, const t_atom *group)
{
    char number[64];
    if (group->a_type == ATOMTYPE_LONG)
        numtext_format_long(number, sizeof number, atom_getlong(group));
    else if (group->a_type == ATOMTYPE_FLOAT)
        numtext_format_fixed(number, sizeof number, atom_getfloat(group), 6);
    else
        std::snprintf(number, sizeof number, "%s", "");
    out += group->a_type == ATOMTYPE_SYM ? atom_getsym(group)->s_name : number;
}

/* The substitution text for one match: "%n" its group n, "%%" a percent
   sign, "%0" nothing; a group past the match's last one ends the escapes. */
std::string vylpcre_prepare_substitution_string(const char *text, long count, const t_atom *groups)
{
    const size_t length = std::strlen(text);
    if (length < 2)
        return text;
    std::string out;
    for (size_t k = 0; k < length; ++k) {
        if (text[k] != '%' || k + 1 == length) {
            out += text[k];
            continue;
        }
        const char next = text[k + 1];
        if (next == '%') {
            out += '%';
            ++k;
        } else if (next >= '0' && next <= '9') {
            char *end = nullptr;
            const long n = std::strtol(text + k + 1, &end, 0);
            if (n > count) {
                error("only %ld backreferences in result\n", count);
                out += text + k + 1;
                return out;
            }
            if (n > 0)
                append_group(out, groups + n - 1);
            k = size_t(end - text) - 1;
        } else {
            out += text[k];
        }
    }
    return out;
}

t_string *vylpcre_substitute(Search &s)
{
    if (s.offsets.size() % 2) {
        object_error(&s.x->ob, "substring result array malformed\n");
        return nullptr;
    }
    const long count = long(s.atoms.size());
    const t_atom *results = s.atoms.data();
    const char *text = string_getptr(s.x->substitution);
    std::string out;
    int p = 0;
    long index = 0;
    for (size_t m = 0; m < s.offsets.size(); m += 2) {
        long groupCount = 0;
        t_atom *groups = nullptr;
        if (index + 1 < count && results[index + 1].a_type == ATOMTYPE_OBJ) {
            atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(results + index + 1)), &groupCount, &groups);
            index += 2;
        } else {
            index += 1;
        }
        const std::string resolved = vylpcre_prepare_substitution_string(text ? text : "", groupCount, groups);
        out.append(s.subject + p, size_t(s.offsets[m] - p));
        out += resolved;
        p = s.offsets[m + 1];
    }
    out.append(s.subject + p);
    return string_new(out.c_str());
}

t_atom_long vylpcre_execute(t_vylpcre *x, const char *subject, t_atomarray **results, t_string **substituted)
{
    if (!x->compiled || !subject || !results)
        return -1;
    const size_t length = std::strlen(subject);
    if (length > size_t(INT32_MAX) / 2)
        return -1;
    Search s{x, subject, int(length), 0, {}, {}, {}, {}};
    pcre_fullinfo(x->compiled, nullptr, PCRE_INFO_CAPTURECOUNT, &s.captures);
    if (x->study)
        s.extra = *x->study;
    s.extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    s.extra.match_limit = k_match_limit;
    s.extra.match_limit_recursion = k_recursion_limit;
    t_atom_long answer = vylpcre_do_execute(s);
    t_string *replaced = nullptr;
    if (answer == 0 && substituted && x->substitution && !(replaced = vylpcre_substitute(s)))
        answer = -1;
    if (answer != 0)
        return answer;
    *results = atomarray_new(long(s.atoms.size()), s.atoms.data());
    atomarray_flags(*results, ATOMARRAY_FLAG_FREECHILDREN);
    s.atoms.clear(); // the group arrays are the results' now
    if (replaced)
        *substituted = replaced;
    return 0;
}

} // namespace

void vylpcre_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("vylpcre", as_method(vylpcre_new), as_method(vylpcre_free), sizeof(t_vylpcre), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylpcre_execute), "execute", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylpcre_set), "set", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylpcre_set_substitution_string), "set_substitution_string", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}
