/*
 * Reading a search text into tokens, left to right: "key:" before a value,
 * the operators AND, OR and NOT (in capitals only), "(" and ")" around
 * groups, and words (a quoted phrase is one word).  The text comes from the
 * user: any bytes give a tree (possibly empty), a stray ")" is ignored,
 * open groups close at the end, groups nest at most eight deep, a key of
 * more than 255 bytes is read as part of a word, and a word is cut at
 * 2,047 bytes between characters.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "search_internal.h"
#include "vyl/internal/object.h"

namespace {

constexpr size_t kLongestKey = 255;
constexpr size_t kLongestWord = 2047;
/* Groups nest at most this deep: SQL's parser takes only so many
   parentheses, and a deeper "(" (with its ")") is read as a blank. */
constexpr long kDeepestGroup = 8;

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

struct Reader {
    Reader(const char *text, t_linklist *list) : at(text), top(list) {}

    const char *at;
    t_linklist *top;
    t_searchterm_token *group = nullptr;
    long depth = 0;
    long flattened = 0; /* "(" read as blanks, whose ")" are too */
    std::string key;
    t_searchterm_flags pending = 0;

    /* The flag a new token takes: NOT before AND before OR. */
    t_searchterm_flags flag() const
    {
        for (t_searchterm_flags f : {SEARCHTERM_NOT, SEARCHTERM_AND, SEARCHTERM_OR})
            if (pending & f)
                return f;
        return 0;
    }

    t_linklist *current() const
    {
        return group ? group->value.members : top;
    }

    const char *pending_key() const
    {
        return key.empty() ? nullptr : key.c_str();
    }

    /* "run:" followed, after any blanks, by something: the run is the key. */
    bool read_key()
    {
        if (!key.empty())
            return false;
        const size_t run = std::strcspn(at, "(): ");
        if (run == 0 || run > kLongestKey || at[run] != ':')
            return false;
        const char *value = at + run + 1;
        while (is_space(*value))
            ++value;
        if (!*value)
            return false;
        key.assign(at, run);
        at += run + 1;
        return true;
    }

    bool read_operator()
    {
        static const struct {
            const char *word;
            t_searchterm_flags flag;
        } kOperators[] = {{"AND", SEARCHTERM_AND}, {"OR", SEARCHTERM_OR}, {"NOT", SEARCHTERM_NOT}};
        for (const auto &op : kOperators) {
            const size_t n = std::strlen(op.word);
            if (std::strncmp(at, op.word, n) == 0 && (!at[n] || is_space(at[n]) || at[n] == '(')) {
                pending |= op.flag;
                at += n;
                return true;
            }
        }
        return false;
    }

    /* A group takes the pending operator; the key also reaches its first
       member. */
    void open_group()
    {
        ++at;
        if (depth >= kDeepestGroup) {
            ++flattened;
            return;
        }
        t_searchterm_token *made = searchterm_token_new(SEARCHTERM_GROUP, group, pending_key(), nullptr, flag());
        pending = 0;
        if (!made) {
            ++flattened;
            return;
        }
        linklist_append(current(), made);
        group = made;
        ++depth;
    }

    /* A group of one member gives way to it: the member takes the group's
       key and operator, unless both carry an operator of their own. */
    void close_group()
    {
        --depth;
        t_searchterm_token *closing = group;
        group = closing->parent;
        t_linklist *members = closing->value.members;
        if (linklist_getsize(members) != 1)
            return;
        auto *only = static_cast<t_searchterm_token *>(linklist_getindex(members, 0));
        if (closing->flags && only->flags)
            return;
        t_linklist *enclosing = current();
        const t_atom_long index = linklist_objptr2index(enclosing, closing);
        if (index < 0)
            return;
        linklist_chuckindex(members, 0);
        only->parent = closing->parent;
        if (!only->flags)
            only->flags = closing->flags;
        if (!vyl::search::has_key(only) && vyl::search::has_key(closing))
            std::swap(only->key, closing->key);
        linklist_deleteindex(enclosing, index);
        linklist_insertindex(enclosing, only, index);
    }

    std::string read_word()
    {
        std::string word;
        if (*at == '"') {
            const char *end = std::strchr(++at, '"');
            word.assign(at, end ? end - at : std::strlen(at));
            at = end ? end + 1 : at + word.size();
        } else {
            const char *start = at;
            while (*at && !is_space(*at) && *at != '(' && *at != ')')
                ++at;
            word.assign(start, at - start);
        }
        if (word.size() > kLongestWord) {
            size_t cut = kLongestWord;
            while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
                --cut;
            word.resize(cut);
        }
        return word;
    }

    void step()
    {
        if (read_key() || read_operator())
            return;
        if (*at == '(') {
            open_group();
        } else if (*at == ')') {
            ++at;
            if (flattened > 0)
                --flattened;
            else if (depth > 0)
                close_group();
        } else {
            const std::string word = read_word();
            if (t_searchterm_token *term =
                    searchterm_token_new(SEARCHTERM_TERM, group, pending_key(), word.c_str(), flag()))
                linklist_append(current(), term);
            key.clear();
            pending = 0;
        }
    }
};

} // namespace

t_linklist *unibrowser_search_searchstring_to_tokenlist(const char *text)
{
    t_linklist *top = linklist_new();
    if (!top || !text)
        return top;
    Reader r(text, top);
    for (;;) {
        while (is_space(*r.at))
            ++r.at;
        if (!*r.at)
            break;
        r.step();
    }
    while (r.depth > 0)
        r.close_group();
    return top;
}
