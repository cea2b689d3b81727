/*
 * Posting: formats a text once into 2,048 bytes and hands it to the post
 * sink (the console, once the start-up installs it; until then the system
 * log, one line per post) with its kind and object; `cpost` writes to the system log
 * instead, unless "VYL_LOGGING" says "disabled" (read once per process).
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/syslog.h"

char g_vyl_mirrortoconsole = 0;

namespace {

constexpr long kLineFlags = 7;

bool log_disabled()
{
    static const bool disabled = [] {
        const char *v = std::getenv("VYL_LOGGING");
        return v && std::strcmp(v, "disabled") == 0;
    }();
    return disabled;
}

/* A posted text as one line of the system log. */
void log_line(const char *text)
{
    const size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '\n') {
        cocoa_utils_outputdebugstring(text);
        return;
    }
    char line[POST_TEXT_MAX + 1];
    const size_t kept = std::min(n, sizeof line - 2);
    std::memcpy(line, text, kept);
    line[kept] = '\n';
    line[kept + 1] = '\0';
    cocoa_utils_outputdebugstring(line);
}

/* The sink of every posted line: the installed one, else the system log. */
void post_line(t_object *x, long kind, long flags, const char *text)
{
    if (g_kernel_hooks.post)
        g_kernel_hooks.post(x, kind, flags, text);
    else if (!log_disabled())
        log_line(text);
}

void vpost_kind(t_object *x, long kind, const char *fmt, va_list args)
{
    char text[POST_TEXT_MAX];
    vsnprintf_zero(text, sizeof text, fmt, args);
    post_line(x, kind, kLineFlags, text);
}

} // namespace

#define VYL_POST_WITH(object, kind)          \
    do {                                     \
        va_list args;                        \
        va_start(args, fmt);                 \
        vpost_kind(object, kind, fmt, args); \
        va_end(args);                        \
    } while (0)

void object_post(t_object *x, const char *fmt, ...) { VYL_POST_WITH(x, POST_KIND_POST); }
void object_error(t_object *x, const char *fmt, ...) { VYL_POST_WITH(x, POST_KIND_ERROR); }
void object_warn(t_object *x, const char *fmt, ...) { VYL_POST_WITH(x, POST_KIND_WARNING); }
void object_bug(t_object *x, const char *fmt, ...) { VYL_POST_WITH(x, POST_KIND_BUG); }
void post(const char *fmt, ...) { VYL_POST_WITH(nullptr, POST_KIND_POST); }
void error(const char *fmt, ...) { VYL_POST_WITH(nullptr, POST_KIND_ERROR); }
void warn(const char *fmt, ...) { VYL_POST_WITH(nullptr, POST_KIND_WARNING); }
void bug(const char *fmt, ...) { VYL_POST_WITH(nullptr, POST_KIND_BUG); }

void poststring(const char *text)
{
    char cut[POST_TEXT_MAX];
    strncpy_zero(cut, text ? text : "", sizeof cut);
    post_line(nullptr, POST_KIND_POST, kLineFlags, cut);
}

void postatom(const t_atom *a)
{
    char text[POST_TEXT_MAX] = "";
    appendatom_sized(a, text, sizeof text);
    if (text[0])
        post_line(nullptr, POST_KIND_POST, kLineFlags, text);
}

void xsetpost(void)
{
    post_line(nullptr, POST_KIND_POST, kLineFlags, "\n");
}

void cpost(const char *fmt, ...)
{
    if (log_disabled())
        return;
    char text[POST_TEXT_MAX];
    va_list args;
    va_start(args, fmt);
    vsnprintf_zero(text, sizeof text, fmt, args);
    va_end(args);
    cocoa_utils_outputdebugstring(text);
}
