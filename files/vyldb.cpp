/*
 * The file database's entry points.  Each hands its call to the database
 * through the hook table it filled; an empty table answers as a missing
 * database does.  The utilities need no database: the database form of
 * path names (also path type 10), and quoting for SQL literals.
 */
#include "vyl/internal/vyldb.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "path_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/path_names.h"

namespace {

// Guards s_hooks, which is written in vyldb_sethooks() and read only through hooks(). The table
// starts with null pointers, each of which means that the database does not offer that call.
std::mutex s_lock;
t_vyldb_hooks s_hooks = {};

/* A copy of the table, so that a call never runs under the lock. */
t_vyldb_hooks hooks()
{
    std::lock_guard<std::mutex> guard(s_lock);
    return s_hooks;
}

// Parts looked for anywhere in a name. The width of 12 just fits "/AudioUnits", 11 characters and
// the closing zero; a longer mark needs a wider array.
constexpr char kPluginMarks[][12] = {"Wuz_AU:/", "Wuz_VST:/", "Wuz_VST3:/", "/AudioUnits", "/VSTs", "/VST3s"};
// Tried in this order by vyldb_pathname_conform(), and the first that gives a name wins, so the
// order decides the form stored for a name that several types could express.
constexpr long kConformTypes[] = {PATH_TYPE_WUZ, PATH_TYPE_TILDE, PATH_TYPE_RELATIVE, PATH_TYPE_BOOT,
                                  PATH_TYPE_ABSOLUTE};
/* An unconvertible name is kept as it is, up to this many bytes. */
constexpr size_t kKeptBytes = 2048;

// Success with an empty result counts as failure, so that the next type gets its turn. A failed
// attempt may leave something in out, which the next one overwrites.
bool conformed(const char *name, long type, char *out)
{
    return path_nameconform(name, out, PATH_STYLE_SYSTEM, type) == 0 && out[0];
}

} // namespace

extern "C" {

// A null table takes the database away. A call already under way works on the copy it took, so
// functions of the former table may still run after this returns.
void vyldb_sethooks(const t_vyldb_hooks *table)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_hooks = table ? *table : t_vyldb_hooks{};
}

void vyldb_startup(void)
{
    // The pointer is taken once from the copy, so the function tested is the one called even if
    // the table changes in between. The entry points without a result do nothing when their hook
    // is empty.
    if (auto f = hooks().startup)
        f();
}

void vyldb_new(void)
{
    if (auto f = hooks().new_database)
        f();
}

void vyldb_update_setready(long flag)
{
    if (auto f = hooks().update_setready)
        f(flag);
}

void vyldb_config(void)
{
    if (auto f = hooks().config)
        f();
}

long vyldb_addfolder(short path)
{
    auto f = hooks().addfolder;
    // Without a database the folder calls answer 0, whereas the file calls below answer -1.
    return f ? f(path) : 0;
}

long vyldb_addfolder_kind_package(short path, t_symbol *kind, t_symbol *package)
{
    auto f = hooks().addfolder_kind_package;
    return f ? f(path, kind, package) : 0;
}

void vyldb_removefolder(short path)
{
    if (auto f = hooks().removefolder)
        f(path);
}

long vyldb_addfile(const char *pathname)
{
    auto f = hooks().addfile;
    return f ? f(pathname) : -1;
}

long vyldb_removefile(const char *pathname)
{
    auto f = hooks().removefile;
    return f ? f(pathname) : -1;
}

void vyldb_transaction_start(void)
{
    if (auto f = hooks().transaction_start)
        f();
}

void vyldb_transaction_end(void)
{
    if (auto f = hooks().transaction_end)
        f();
}

void vyldb_enablenotifications(long flag)
{
    if (auto f = hooks().enablenotifications)
        f(flag);
}

void vyldb_tag(const char *filename, const char *kind, t_symbol *tag)
{
    if (auto f = hooks().tag)
        f(filename, kind, tag);
}

long vyldb_object_typed(t_object *unused, t_symbol *classname)
{
    auto f = hooks().object_typed;
    return f ? f(unused, classname) : 0;
}

void vyldb_setdroponquit(long flag)
{
    if (auto f = hooks().setdroponquit)
        f(flag);
}

t_object *vyldb_getlistener(void)
{
    auto f = hooks().getlistener;
    return f ? f() : nullptr;
}

t_symbol *vyldb_getpath(void)
{
    auto f = hooks().getpath;
    // Callers get the empty symbol instead of null when there is no database.
    return f ? f() : gensym("");
}

long vyldb_getprogress(void)
{
    auto f = hooks().getprogress;
    return f ? f() : -1;
}

int32_t vyldb_getstate(void)
{
    auto f = hooks().getstate;
    return f ? f() : -1;
}

t_kernel_err vyldb_query_direct(t_object **result, const char *sql)
{
    // Cleared before anything can fail, so a caller that passed result finds null there after a
    // refused query.
    if (result)
        *result = nullptr;
    auto f = hooks().query_direct;
    return f && sql ? f(result, sql) : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err vyldb_query_bound(t_object **result, const char *sql, long argc, t_atom *argv)
{
    if (result)
        *result = nullptr;
    auto f = hooks().query_bound;
    return f && sql ? f(result, sql, argc, argv) : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err vyldb_query(t_object **result, const char *format, ...)
{
    if (result)
        *result = nullptr;
    if (!format)
        return KERNEL_ERR_GENERIC;
    // Holds at most 4095 characters of SQL. Arguments are inserted as they are, so text meant for
    // a quoted literal needs its quotes doubled beforehand, as vyldb_escape_singlequotes() does.
    char text[4096];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf() returns the length the full text would have, so 4095 still fits and 4096 was
    // cut. A cut statement is refused rather than run.
    if (written < 0 || written >= static_cast<int>(sizeof text)) {
        cpost("DB: Query Overrun!\n");
        return KERNEL_ERR_GENERIC;
    }
    return vyldb_query_direct(result, text);
}

long vyldb_search(t_dictionary *result, t_dictionary *query)
{
    auto f = hooks().search;
    return f && result && query ? f(result, query) : -1;
}

long vyldb_search_or(t_dictionary *result, long count, t_dictionary **queries)
{
    auto f = hooks().search_or;
    // A null array is accepted only together with a count of 0; a negative count is refused.
    return f && result && count >= 0 && (queries || count == 0) ? f(result, count, queries) : -1;
}

long vyldb_search_sprintf(t_dictionary *result, const char *format, ...)
{
    // Asked first to save building a query that nothing would answer. vyldb_search() takes its own
    // copy of the hooks and tests again.
    if (!hooks().search || !format)
        return -1;
    va_list args;
    va_start(args, format);
    t_dictionary *query = dictionary_vsprintf(format, args);
    va_end(args);
    if (!query)
        return -1;
    const long answer = vyldb_search(result, query);
    // The query was built here and is freed here whatever the answer, so the hook must not hold on
    // to it.
    object_free(query);
    return answer;
}

void vyldb_filter(void) {}

long vyldb_reset(void)
{
    if (auto f = hooks().reset)
        f();
    return 0;
}

void vyldb_user_singleton_add(const char *pathname)
{
    if (auto f = hooks().user_singleton_add)
        f(pathname);
}

void vyldb_user_singleton_remove(const char *pathname)
{
    if (auto f = hooks().user_singleton_remove)
        f(pathname);
}

long vyldb_user_singleton_exists(const char *pathname)
{
    auto f = hooks().user_singleton_exists;
    return f && pathname ? f(pathname) : 0;
}

void vyldb_user_singleton_drop(void)
{
    if (auto f = hooks().user_singleton_drop)
        f();
}

void vyldb_user_singleton_purge(void)
{
    if (auto f = hooks().user_singleton_purge)
        f();
}

long vyldb_enumerate_path(short path, const uint32_t *types, short count, t_vyldb_condition condition,
                          t_vyldb_listed listed, void *context)
{
    auto f = hooks().enumerate_path;
    // The callback that receives the entries is required; types and condition are passed on
    // unchecked.
    return f && listed ? f(path, types, count, condition, listed, context) : 0;
}

long vyldb_pathname_conform(const char *name, char *out)
{
    if (!out)
        return -1;
    // Emptied first, so a null name leaves an empty string along with the -1.
    out[0] = '\0';
    if (!name)
        return -1;
    // Names with a plug-in mark try the plug-in type first. If that conversion fails, they go
    // through the ordinary types like other names.
    for (const char *mark : kPluginMarks)
        if (std::strstr(name, mark) && conformed(name, PATH_TYPE_PLUGININFO, out))
            return 0;
    for (long type : kConformTypes)
        if (conformed(name, type, out))
            return 0;
    // No type fitted, so the name itself is the answer and the call still succeeds. strnlen()
    // keeps the read within kKeptBytes even for a longer name.
    vyl::files::copy_name(std::string(name, strnlen(name, kKeptBytes)), out);
    return 0;
}

// The result tells who owns *out: 1 means new memory that the caller must free, 0 means that *out
// is text itself and must not be freed through it.
long vyldb_escape_singlequotes(const char *text, char **out)
{
    if (!out)
        return 0;
    *out = const_cast<char *>(text);
    if (!text || !std::strchr(text, '\''))
        return 0;
    const size_t length = std::strlen(text);
    // Sized for the worst case, where each character is a quote, plus the closing zero. For it's
    // that is 9 bytes, of which it''s uses 6.
    auto *doubled = static_cast<char *>(sysmem_newptr(static_cast<long>(length * 2 + 1)));
    if (!doubled)
        return 0;
    char *at = doubled;
    for (const char *c = text; *c; ++c) {
        *at++ = *c;
        if (*c == '\'')
            *at++ = '\'';
    }
    *at = '\0';
    *out = doubled;
    return 1;
}

long vyldb_escape_doublequotes(const char *text, char *out, long size)
{
    if (!out || size <= 0)
        return -1;
    long at = 0;
    // A null text is treated as an empty one: out becomes empty and the answer is 0.
    for (const char *c = text ? text : ""; *c; ++c) {
        const long needed = *c == '"' ? 2 : 1;
        // Reaching size already fails, which keeps one byte for the closing zero. The text a"b
        // becomes a""b and needs a size of 5; with 4, the b is refused and out is emptied so that
        // no partial text is left.
        if (at + needed >= size) {
            out[0] = '\0';
            return -1;
        }
        out[at++] = *c;
        if (*c == '"')
            out[at++] = '"';
    }
    out[at] = '\0';
    return 0;
}

} // extern "C"
