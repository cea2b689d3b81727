/*
 * VylWeb (vyl/vylweb.h): the callbacks of a page view its caller made,
 * from the view's signals: navigation policy for the system's own
 * addresses, the main frame's load events and title, the page's resources,
 * pop-ups kept in the view, a context menu without the items that would
 * leave it, and the script object set on each page's window at its start.
 */
#include "vyl/vylweb.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <webkit2/webkit2.h>

#include "web_value.h"

using vyl::web::Value;

namespace {

// The one type name that dataRepresentationOfType() and loadDataRepresentation() accept, compared
// exactly.
constexpr char kHtml[] = "HTML Document";

// Null text matches nothing, so a request without an address is treated as an ordinary one. Case
// matters.
bool starts_with(const char *text, const char *prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

/* Percent escapes decoded, but those that stand for "/". */
std::string decode_but_slashes(const char *text)
{
    std::string out;
    for (const char *p = text; *p; ++p) {
        // The tests run left to right and stop at the terminator, so a "%" or "%4" at the end of
        // the text never leads to a read past it.
        if (p[0] == '%' && g_ascii_isxdigit(p[1]) && g_ascii_isxdigit(p[2])) {
            const char byte = char(g_ascii_xdigit_value(p[1]) * 16 + g_ascii_xdigit_value(p[2]));
            // "a%20b%2Fc" becomes "a b%2Fc": a decoded slash could not be told from one that
            // separates parts. "%00" is kept too, since the result is passed on as a C string and
            // a zero byte would cut it short.
            if (byte != '/' && byte != 0) {
                out += byte;
                // With the loop's own step this skips all three characters of the escape.
                p += 2;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string script_string(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    // The two line separators end a line in older script parsers.
    for (const char *separator : {"\u2028", "\u2029"})
        for (size_t at = out.find(separator); at != std::string::npos; at = out.find(separator, at))
            out.replace(at, 3, separator[2] == '\xa8' ? "\\u2028" : "\\u2029");
    return out + "\"";
}

/* The value as a script literal. */
std::string script_literal(const Value &v)
{
    switch (v.type()) {
    case Value::Type::null:
        return "null";
    case Value::Type::boolean:
        return v.as_boolean() ? "true" : "false";
    case Value::Type::integer:
        return std::to_string(v.as_integer());
    case Value::Type::real: {
        // Infinity and NaN would print as "inf" and "nan", which are no script literals and would
        // break the whole script.
        if (!std::isfinite(v.as_real()))
            return "null";
        char number[64];
        // Seventeen significant digits bring back the same double when the script is parsed.
        std::snprintf(number, sizeof number, "%.17g", v.as_real());
        return number;
    }
    case Value::Type::text:
        return script_string(v.as_text());
    case Value::Type::bytes: {
        // The opening bracket makes the size 1, so a comma goes before each item but the first:
        // bytes 1 and 2 give [1,2]. Dictionaries and lists below use the same test.
        std::string out = "[";
        for (std::uint8_t b : v.as_bytes())
            out += (out.size() > 1 ? "," : "") + std::to_string(b);
        return out + "]";
    }
    case Value::Type::dictionary: {
        std::string out = "{";
        for (const auto &[key, item] : v.as_dictionary())
            out += (out.size() > 1 ? "," : "") + script_string(key) + ":" + script_literal(item);
        return out + "}";
    }
    case Value::Type::list: {
        std::string out = "[";
        for (const Value &item : v.as_list())
            out += (out.size() > 1 ? "," : "") + script_literal(item);
        return out + "]";
    }
    }
    return "null";
}

bool removed_from_menu(WebKitContextMenuAction action)
{
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    // Items that are not stock actions of WebKit report this one. Separators report another and
    // stay.
    case WEBKIT_CONTEXT_MENU_ACTION_CUSTOM:
        return true;
    default:
        return false;
    }
}

} // namespace

/* The view's signals, each handed the VylWeb. */
struct VylWeb::Signals {
    static gboolean decide(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                           VylWeb *self)
    {
        // Must come before the cast below: a response decision is no navigation decision. FALSE
        // leaves the choice to WebKit.
        if (self->freed_ || type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction *action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const int kind = starts_with(uri, "vylmessage:") ? 1 : starts_with(uri, "vyl:") ? 0 : -1;
        if (kind < 0)
            return FALSE;
        // 11 and 4 are the lengths of "vylmessage:" and "vyl:", so "vylmessage:a/1" arrives as
        // kind 1 with "a/1".
        if (self->url_)
            self->url_(self->context_, kind, decode_but_slashes(uri + (kind ? 11 : 4)).c_str());
        // The address is not one to load, so the navigation ends here whether or not a callback
        // took it. The object is not touched after the callback.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void load_changed(WebKitWebView *view, WebKitLoadEvent event, VylWeb *self)
    {
        if (self->freed_)
            return;
        if (event == WEBKIT_LOAD_STARTED) {
            self->resources_ = self->completed_ = 0;
            // Title state belongs to one load: cleared here, it lets finishLoad() see whether this
            // page told a title of its own, and lets title() report one equal to the last page's.
            self->titleReceived_ = false;
            self->loading_ = true;
        } else if (event == WEBKIT_LOAD_FINISHED) {
            self->loading_ = false;
            self->finishAfterTitle();
        }
    }

    static gboolean load_failed(WebKitWebView *, WebKitLoadEvent, gchar *, GError *error, VylWeb *self)
    {
        if (self->freed_ || !error)
            return FALSE;
        // A load that was cancelled, for instance because another replaced it, or that a plug-in
        // takes over has not failed, so neither reaches the error callback.
        const bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
        const bool handed_on = g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
        if (!cancelled && !handed_on && self->error_)
            self->error_(self->context_, error->message);
        return FALSE;
    }

    static void title(WebKitWebView *view, GParamSpec *, VylWeb *self)
    {
        const char *text = webkit_web_view_get_title(view);
        // Empty titles are passed over; finishLoad() fills in when none came. A repeated title is
        // dropped only within one load.
        if (self->freed_ || !text || !*text || (self->titleReceived_ && self->shownTitle_ == text))
            return;
        self->shownTitle_ = text;
        if (self->title_)
            self->title_(self->context_, text);
        const char *uri = webkit_web_view_get_uri(view);
        if (uri && self->history_)
            self->history_(self->context_, uri);
        self->titleReceived_ = true;
    }

    // A change of address with no load running moves within the page.
    static void uri(WebKitWebView *view, GParamSpec *, VylWeb *self)
    {
        const char *uri = webkit_web_view_get_uri(view);
        // loading_ covers the time between load() and WebKit's own start of the load, when the
        // address has already changed. The comparison drops an address that finishLoad() or an
        // earlier move has reported.
        if (self->freed_ || self->loading_ || webkit_web_view_is_loading(view) || !uri || self->shownUri_ == uri)
            return;
        self->shownUri_ = uri;
        const char *text = webkit_web_view_get_title(view);
        if (self->title_)
            self->title_(self->context_, text && *text ? text : uri ? uri : "Untitled");
        if (uri && self->history_)
            self->history_(self->context_, uri);
        // A move within the page brings no load events, so title, history and finish are all
        // reported from here.
        if (self->finish_)
            self->finish_(self->context_);
    }

    static void resource_started(WebKitWebView *, WebKitWebResource *resource, WebKitURIRequest *, VylWeb *self)
    {
        if (self->freed_)
            return;
        self->resources_++;
        // The handlers sit on the resource, not the view, and each removes both of them when its
        // resource ends.
        g_signal_connect(resource, "finished", G_CALLBACK(resource_finished), self);
        g_signal_connect(resource, "failed", G_CALLBACK(resource_failed), self);
        self->report_resources();
    }

    static void resource_finished(WebKitWebResource *resource, VylWeb *self)
    {
        g_signal_handlers_disconnect_by_data(resource, self);
        self->completed_++;
        self->report_resources();
    }

    static void resource_failed(WebKitWebResource *resource, GError *, VylWeb *self)
    {
        // WebKit emits "finished" after "failed" as well. Disconnecting both handlers here keeps a
        // failed resource from also being counted as completed.
        g_signal_handlers_disconnect_by_data(resource, self);
        self->failed_++;
        self->report_resources();
    }

    // A page's new window is this view.
    static GtkWidget *create(WebKitWebView *view, WebKitNavigationAction *action, VylWeb *self)
    {
        // The address is loaded in place, and returning null below tells WebKit that no new view
        // was made. A request without an address does nothing.
        const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!self->freed_ && uri)
            webkit_web_view_load_uri(view, uri);
        return nullptr;
    }

    static gboolean context_menu(WebKitWebView *, WebKitContextMenu *menu, GdkEvent *, WebKitHitTestResult *,
                                 VylWeb *self)
    {
        if (self->freed_)
            return FALSE;
        // Removing an item changes the list the menu owns, so the loop walks a copy. The copy
        // holds only pointers; the items stay the menu's.
        GList *items = g_list_copy(webkit_context_menu_get_items(menu));
        for (GList *item = items; item; item = item->next) {
            auto *entry = static_cast<WebKitContextMenuItem *>(item->data);
            if (removed_from_menu(webkit_context_menu_item_get_stock_action(entry)))
                webkit_context_menu_remove(menu, entry);
        }
        g_list_free(items);
        return webkit_context_menu_get_n_items(menu) == 0; // no menu at all
    }
};

VylWeb::VylWeb() = default;

// Takes its own reference on the view, dropped in the destructor. The handlers receive a plain
// pointer to this object, so they must be disconnected before it goes. With a null view nothing is
// connected.
VylWeb::VylWeb(WebKitWebView *view, void *context) : context_(context)
{
    if (!view)
        return;
    view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
    WebKitSettings *settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_user_agent_with_application_details(settings, "Vyl", nullptr);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(Signals::decide), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(Signals::load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(Signals::load_failed), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(Signals::title), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(Signals::uri), this);
    g_signal_connect(view_, "resource-load-started", G_CALLBACK(Signals::resource_started), this);
    g_signal_connect(view_, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(Signals::context_menu), this);
}

VylWeb::~VylWeb()
{
    // Before the reference is dropped: the view may live on through its caller, and its signals
    // would then reach a destroyed object.
    free();
    if (view_)
        g_object_unref(view_);
}

// Ends the callbacks but keeps the view until the destructor. May be called again, as the
// destructor does; the second disconnect finds nothing.
void VylWeb::free()
{
    // Disconnecting does not stop a script answer already under way, so finishAfterTitle() checks
    // this flag when the answer comes.
    freed_ = true;
    if (view_)
        g_signal_handlers_disconnect_by_data(view_, this);
}

// Sends the running counts at each change, not only at the end. A failed resource adds to failed_
// and not to completed_.
void VylWeb::report_resources()
{
    if (resource_ && !freed_)
        resource_(context_, resources_, completed_, failed_);
}

/* The page's title may be told after its load's end: the end is reported
   once the page has answered a question asked after it, which it does
   after any title it told before. */
void VylWeb::finishAfterTitle()
{
    if (titleReceived_) {
        finishLoad();
        return;
    }
    // The answer may come after the VylWeb is gone, so the weak pointer is locked before web is
    // touched.
    struct Pending {
        std::weak_ptr<bool> alive;
        VylWeb *web;
    };
    webkit_web_view_evaluate_javascript(
        view_, "0", -1, nullptr, nullptr, nullptr,
        +[](GObject *view, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending *>(data));
            // The value itself is of no interest, only that the answer came. A script error gives
            // null here and the load's end is still reported.
            if (JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
                g_object_unref(value);
            if (pending->alive.lock() && !pending->web->freed_)
                pending->web->finishLoad();
        },
        new Pending{alive_, this});
}

void VylWeb::finishLoad()
{
    const char *uri = webkit_web_view_get_uri(view_);
    // Remembered so that uri() does not report the same address again as a move within the page.
    shownUri_ = uri ? uri : "";
    // title() sends title and history together, so a page without a title has had neither. Its
    // address then stands in for the title, or "Untitled" without one, and both go out before the
    // finish callback.
    if (!titleReceived_) {
        if (title_)
            title_(context_, uri ? uri : "Untitled");
        if (uri && history_)
            history_(context_, uri);
    }
    if (finish_)
        finish_(context_);
}

void VylWeb::setScriptObject(const Value &object, const std::string &key)
{
    // A copy is kept, so the caller's value may change or go. It must be set before
    // installScriptObject(), which reads it without a null check.
    script_ = std::make_unique<Value>(object);
    scriptKey_ = key;
    installScriptObject();
}

void VylWeb::installScriptObject()
{
    if (!view_)
        return;
    WebKitUserContentManager *content = webkit_web_view_get_user_content_manager(view_);
    // Without this, each new object would add a script beside the older ones. It clears every user
    // script of the view's content manager, including any that others put there.
    webkit_user_content_manager_remove_all_scripts(content);
    // Key "k" with the dictionary a = 1 gives window["k"] = {"a":1}; and the quoting lets the key
    // hold any characters.
    const std::string code = "window[" + script_string(scriptKey_) + "] = " + script_literal(*script_) + ";";
    // Runs in the top frame before the page's own scripts. It takes effect from the next document
    // on; the page now shown is not changed.
    WebKitUserScript *script = webkit_user_script_new(code.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference.
    webkit_user_script_unref(script);
}

void VylWeb::setScroll(double x, double y)
{
    // Infinity and NaN would not print as script numbers.
    if (!view_ || !std::isfinite(x) || !std::isfinite(y))
        return;
    char code[128];
    std::snprintf(code, sizeof code, "window.scrollTo(%.3f, %.3f);", x, y);
    // Sent without a callback: the call returns before the page has scrolled, and a script error
    // goes unreported.
    webkit_web_view_evaluate_javascript(view_, code, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string VylWeb::loadedAddress(const std::string &text)
{
    if (text.empty())
        return "about:blank";
    std::string address = text.find(':') == std::string::npos ? "http://" + text : text;
    if (address.find('.') == std::string::npos)
        address += ".com";
    return address;
}

void VylWeb::connectURL(const char *text)
{
    if (freed_ || !text)
        return;
    // The same prefixes and kinds as in decide(), handled here because these addresses never
    // become a navigation. The rest of the text is passed on as written, while decide() decodes
    // its escapes first.
    const int kind = starts_with(text, "vylmessage:") ? 1 : starts_with(text, "vyl:") ? 0 : -1;
    if (kind >= 0) {
        if (url_)
            url_(context_, kind, text + (kind ? 11 : 4));
        return;
    }
    // The old page's title must not count for the new load.
    titleReceived_ = false;
    load(loadedAddress(text).c_str());
}

void VylWeb::load(const char *url)
{
    if (!view_ || !url)
        return;
    loading_ = true; // the address changes before the load starts
    webkit_web_view_load_uri(view_, url);
}

// A plain load of the address; the view's own back and forward list is not walked.
void VylWeb::goToHistoryItem(const char *url)
{
    load(url);
}

std::string VylWeb::dataRepresentationOfType(const char *type)
{
    if (!view_ || !type || std::strcmp(type, kHtml) != 0)
        return std::string();
    // The page is asked and the main loop runs until it answers.
    // The answer is shared with the callback, which may come after the wait.
    struct Answer {
        bool done = false;
        std::string text;
    };
    auto answer = std::make_shared<Answer>();
    webkit_web_view_evaluate_javascript(
        view_, "document.documentElement.outerHTML", -1, nullptr, nullptr, nullptr,
        +[](GObject *view, GAsyncResult *result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Answer>> held(static_cast<std::shared_ptr<Answer> *>(data));
            Answer *a = held->get();
            if (JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
                if (jsc_value_is_string(value)) {
                    gchar *text = jsc_value_to_string(value);
                    a->text = text;
                    g_free(text);
                }
                g_object_unref(value);
            }
            // Set last, and also when the script failed, so the waiting loop ends either way; a
            // failure then gives empty text.
            a->done = true;
        },
        new std::shared_ptr<Answer>(answer));
    // Waits at most about five seconds. The loop turns without blocking, so the deadline is
    // checked even when no event comes, and it sleeps half a millisecond when idle. Other main
    // loop work runs meanwhile, including this object's own signals and callbacks, so its state
    // may have changed when the wait ends.
    const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (!answer->done && g_get_monotonic_time() < end)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(500);
    // Without an answer in time source_ keeps its earlier text, while the caller gets an empty
    // string.
    if (answer->done)
        source_ = answer->text;
    return answer->done ? source_ : std::string();
}

bool VylWeb::loadDataRepresentation(const std::string &data, const char *type)
{
    if (!type || std::strcmp(type, kHtml) != 0)
        return false;
    // Kept even without a view, in which case the call still returns true though nothing is shown.
    source_ = data;
    if (view_) {
        // As in load(): keeps uri() from taking the change of address for a move within the page.
        loading_ = true;
        // With no base address given, relative links in the text have nothing to resolve against.
        webkit_web_view_load_html(view_, source_.c_str(), nullptr);
    }
    return true;
}
