/*
 * The search language of the file browser: the tokens a search text is
 * read into (words, key:value terms, quoted phrases, AND/OR/NOT and
 * parenthesised groups), the query record their translation fills with
 * one condition over "_things", the regrouping of kind and package terms
 * into one group each with the normalised text it gives, and the run of
 * the query on the file database (unibrowser_search_dosearch, public in
 * vyl/unibrowser_search.h).
 */
#ifndef VYL_INTERNAL_UNIBROWSER_SEARCH_H
#define VYL_INTERNAL_UNIBROWSER_SEARCH_H

#include <string>

#include "vyl/dictionary.h"
#include "vyl/linklist.h"
#include "vyl/types.h"
#include "vyl/unibrowser_search.h"

typedef int32_t t_searchterm_tokentype;
enum { SEARCHTERM_GROUP = 0, SEARCHTERM_TERM = 1 };

typedef int32_t t_searchterm_flags;
enum { SEARCHTERM_NOT = 1, SEARCHTERM_AND = 2, SEARCHTERM_OR = 4 };

/* One token: a term (a value, with its key) or a group of member tokens. */
typedef struct searchterm_token {
    t_object ob;
    t_searchterm_tokentype type;
    struct searchterm_token *parent;
    char *key; /* owned, or null */
    union {
        char *text;          /* term: owned */
        t_linklist *members; /* group: owned, with every member */
    } value;
    t_searchterm_flags flags;
} t_searchterm_token;

/* The query one level of tokens is translated into. */
struct t_unibrowser_queryinfo {
    t_linklist *tokens = nullptr; /* not owned */
    std::string head, where, orderby;
    bool nofactoryfilter = false;
    int32_t limit = 0;

    t_unibrowser_queryinfo(t_linklist *list, bool flag) : tokens(list), nofactoryfilter(flag) {}
    /* Hands the ordering and the limit to the other record (unless it has
       its own), and the flag. */
    void passto(t_unibrowser_queryinfo &other);
    std::string querystring() const;
};

/* The record matched by unibrowser_search_optimize_find: a token type and
   a key, or none for any key. */
struct t_unibrowser_search_optimize_find {
    t_searchterm_tokentype type;
    const char *key;
};

/* Registers "searchterm_token", caches the search's symbols and publishes
   the object of the day as the thing of "##unibrowser_search_ootd##". */
void unibrowser_search_initclass(void);

/* A term needs a non-empty value (else null); key and value are copied. A
   group starts with no member. */
t_searchterm_token *searchterm_token_new(t_searchterm_tokentype type, t_searchterm_token *parent, const char *key,
                                         const char *value, t_searchterm_flags flags);
void searchterm_token_free(t_searchterm_token *token);

/* The top-level tokens of a search text (an empty list for none); freed
   with object_free, which frees every token. */
t_linklist *unibrowser_search_searchstring_to_tokenlist(const char *text);

/* Translates the record's tokens (with the key inherited): 0 when a
   condition was written, then followed by the factory filter unless the
   record's flag is set; -1 when none was. */
long unibrowser_search_parse(t_unibrowser_queryinfo &record, const char *key);
long unibrowser_search_parse_do(t_unibrowser_queryinfo &record, const char *key);
/* The condition that leaves out the application's own content. */
const std::string &unibrowser_search_factory_query(void);
/* A term's date value as YYYY-MM-DD: 0, or -1 when it is no date. */
long unibrowser_search_fixdate(t_searchterm_token *term);
/* Text for a LIKE pattern in single quotes: "\" before "_" and "%", "\"
   and "'" doubled; and text for a single-quoted literal. */
std::string escape_forlike(const std::string &text);
std::string escape_singlequotes(const std::string &text);

/* Regroups kind and package terms and appends the normalised text and the
   elements of the search (key null at the top). */
void unibrowser_search_optimize(t_linklist *tokens, std::string &text, t_dictionary *elements, const char *key);
void unibrowser_search_do_optimize(t_linklist *tokens, const char *key);
long unibrowser_search_optimize_find(t_searchterm_token *token, t_unibrowser_search_optimize_find *record);

/* The query of a search's tokens (regrouped on the way), with its
   normalised text and its terms by key; false when it holds no condition
   or is longer than a query may be. */
bool unibrowser_search_query(t_linklist *tokens, std::string &normalised, t_dictionary *elements, std::string &sql);

/* The rows of a result under "sqlresult", one dictionary per row. */
void db_result_to_dictionary(t_object *result, t_dictionary *into);
/* The object of the day into "name" and "description". */
long unibrowser_search_ootd(t_dictionary *into);
/* " OR _status IS 'project:<name>'" for each open project. */
void unibrowser_search_addprojectstatus(std::string &text);

#endif
