/*
 * The alert functions: the message, the questions and the close question
 * of a window, all shown through the desktop's alert (the application
 * hook); and the warning that another thread hands to the main thread.
 * Texts are formatted into fixed buffers and cut on a character boundary,
 * so a long name never overruns them nor leaves half a character.
 */
#include "vyl/internal/alerts.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "vyl/defer.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/systhread.h"
#include "vyl/translation.h"

char g_vyl_advise_nosave = 0;
char g_vyl_advise_nocancel = 0;

namespace {

constexpr size_t k_shortText = 256;
constexpr size_t k_windowText = 2048;

std::mutex s_warn_lock;
char s_wind_warn_buf[k_shortText] = ""; // guarded by s_warn_lock

bool given(const char *text)
{
    return text && *text;
}

/* Cuts text back so that it ends on a whole UTF-8 character. */
void cut_to_character(char *text, size_t length)
{
    size_t end = length;
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end; // continuation bytes of the last character
    if (end == 0)
        return;
    const auto lead = static_cast<unsigned char>(text[end - 1]);
    const size_t wants = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length - (end - 1) < wants)
        text[end - 1] = '\0';
}

/* Without the desktop's alert the text goes to the console, and the
   answer is the second button's, which never saves nor discards. */
short show(void *syswind, const char *message, const char *explanation, const char *b1, const char *b2, const char *b3,
           char e1, char e2, char e3)
{
    if (!g_appshell_hooks.advise) {
        error("%s%s%s", message ? message : "", given(explanation) ? ": " : "", given(explanation) ? explanation : "");
        return 3;
    }
    const int pressed = g_appshell_hooks.advise(syswind, message ? message : "", explanation ? explanation : "", b1,
                                                given(b2) ? b2 : nullptr, given(b3) ? b3 : nullptr, e1, e2, e3);
    return alert_answer(pressed, b3);
}

void *native_window(t_object *window)
{
    return window ? object_method(window, gensym("getsyswind")) : nullptr;
}

void ouch(const char *text)
{
    show(nullptr, text, "", str_tr("OK"), nullptr, nullptr, 1, 0, 0);
}

void warn_exec(void *, t_symbol *, short, t_atom *)
{
    char text[k_shortText];
    {
        std::lock_guard<std::mutex> hold(s_warn_lock);
        std::memcpy(text, s_wind_warn_buf, sizeof text);
        s_wind_warn_buf[0] = '\0';
    }
    ouch(text);
}

} // namespace

void alert_vformat(char *out, size_t size, const char *format, va_list args)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (!format)
        return;
    const int wanted = std::vsnprintf(out, size, format, args);
    if (wanted >= 0 && static_cast<size_t>(wanted) >= size)
        cut_to_character(out, size - 1);
}

short alert_answer(int pressed, const char *button3)
{
    if (pressed == 1)
        return 1;
    if (pressed == 3 && given(button3))
        return 2;
    return 3;
}

void warn_defer(const char *text)
{
    {
        std::lock_guard<std::mutex> hold(s_warn_lock);
        if (s_wind_warn_buf[0] || !given(text))
            return;
        std::snprintf(s_wind_warn_buf, sizeof s_wind_warn_buf, "%s", text);
        if (std::strlen(text) >= sizeof s_wind_warn_buf)
            cut_to_character(s_wind_warn_buf, sizeof s_wind_warn_buf - 1);
    }
    defer(nullptr, as_method(warn_exec), nullptr, 0, nullptr);
}

void ouchstring(const char *format, ...)
{
    char text[k_shortText];
    va_list args;
    va_start(args, format);
    alert_vformat(text, sizeof text, format, args);
    va_end(args);
    if (systhread_ismainthread())
        ouch(text);
    else
        warn_defer(text);
}

short advise(const char *format, ...)
{
    char text[k_shortText];
    va_list args;
    va_start(args, format);
    alert_vformat(text, sizeof text, format, args);
    va_end(args);
    return show(nullptr, text, "", str_tr("Yes"), str_tr("No"), str_tr("Cancel"), 1, 1, 1);
}

short advise_explain(const char *message, const char *explanation, const char *button1, const char *button2,
                     const char *button3)
{
    if (!message)
        return 0;
    return show(nullptr, message, explanation, button1, button2, button3, 1, 1, 1);
}

short wind_advise(t_object *window, const char *format, ...)
{
    char text[k_windowText];
    va_list args;
    va_start(args, format);
    alert_vformat(text, sizeof text, format, args);
    va_end(args);
    return show(native_window(window), text, "", str_tr("Save"), str_tr("Cancel"), str_tr("Don't Save"),
                g_vyl_advise_nosave ? 0 : 1, 1, 1);
}

short wind_advise_explain(t_object *window, const char *message, const char *explanation, const char *button1,
                          const char *button2, const char *button3)
{
    if (!message)
        return 0;
    return show(native_window(window), message, explanation, button1, button2, button3, 1, 1, 1);
}

void wind_nocancel(void)
{
    g_vyl_advise_nocancel = 1;
}
