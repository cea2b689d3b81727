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
#include <vector>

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
    std::vector<std::string> params; /* bound to the "?" of where, in order */
    bool nofactoryfilter = false;
    int32_t limit = 0;

    t_unibrowser_queryinfo(t_linklist *list, bool flag) : tokens(list), nofactoryfilter(flag) {}
    /* Hands the ordering and the limit to the other record (unless it has
       its own), and the flag. */
    void passto(t_unibrowser_queryinfo &other);
    /* The head and the condition; then the ordering and the limit; the
       two together. */
    std::string condition() const;
    std::string tail() const;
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
/* A bound LIKE pattern's text: "\" before "_", "%" and "\" (with ESCAPE '\'). */
std::string escape_likepattern(const std::string &text);

/* Regroups kind and package terms and appends the normalised text and the
   elements of the search (key null at the top). */
void unibrowser_search_optimize(t_linklist *tokens, std::string &text, t_dictionary *elements, const char *key);
void unibrowser_search_do_optimize(t_linklist *tokens, const char *key);
long unibrowser_search_optimize_find(t_searchterm_token *token, t_unibrowser_search_optimize_find *record);

/* The query of a search's tokens (regrouped on the way), with its
   normalised text and its terms by key; false when it holds no condition
   or is longer than a query may be.  The texts bound to its "?" go to
   params when asked for. */
bool unibrowser_search_query(t_linklist *tokens, std::string &normalised, t_dictionary *elements, std::string &sql,
                             std::vector<std::string> *params = nullptr);

/* The rows of a result under "sqlresult", one dictionary per row. */
void db_result_to_dictionary(t_object *result, t_dictionary *into);
/* The object of the day into "name" and "description". */
long unibrowser_search_ootd(t_dictionary *into);
/* " OR _status IS 'project:<name>'" for each open project. */
void unibrowser_search_addprojectstatus(std::string &text);

/* A condition with the texts bound to its "?", in order. */
struct t_unibrowser_condition {
    std::string sql;
    std::vector<std::string> params;
};
/* The file names (not folders) of the recent files and projects that
   still resolve, newest first. */
std::vector<std::string> unibrowser_search_recentfiles(void);
/* The condition of "recent:true" (else its negation). */
t_unibrowser_condition unibrowser_search_recent_condition(bool in);
/* The condition of a collection reference (name, or name@source: "user",
   "tolvarnix" for the built-in list, or a package); a stored search may
   hand its ordering and limit to the record.  False when the collection
   is not found or yields nothing. */
bool unibrowser_search_collection_condition(const char *reference, t_unibrowser_queryinfo &record,
                                            t_unibrowser_condition &out);
/* " (_filename IN ...)" over a list of names, one bound text. */
t_unibrowser_condition unibrowser_search_filename_in(const std::vector<std::string> &names, bool in);
/* Every collection for the browser: "factory", "collections" and
   "packages" (one container per package with collections); -1. */
long unibrowser_search_collection_getall(t_dictionary *d);
/* Runs SQL whose "?" take the texts: 0 with a result, or -1. */
t_kernel_err unibrowser_search_run(t_object **result, const std::string &sql, const std::vector<std::string> &params);
/* The completion query of modes 0 (file names) and 1 (tags), its bound
   texts and the prefix it completes; false when the request yields none. */
bool unibrowser_search_autocomplete_query(long mode, const char *text, std::string &sql,
                                          std::vector<std::string> &params, std::string &prefix);
/* Collection names matching a prefix (cut at "@"), under "sqlresult":
   "collections", "tolvarnix" and "packages"; 1. */
long unibrowser_search_autocomplete_collections(const char *prefix, t_dictionary *into);
/* Text utilities: the non-empty pieces between separators (the whole
   text for an empty one); one quote character off each end; blanks off
   both ends. */
std::vector<std::string> unibrowser_search_split(const std::string &text, const std::string &separator);
std::string unibrowser_search_unquote(const std::string &text);
std::string unibrowser_search_trim(const std::string &text);

#endif
