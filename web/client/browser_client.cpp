/*
 * The browser client (browser_client.h): its page view, made off screen
 * in a GtkOffscreenWindow or on screen in a GtkPlug, and the view's
 * signals turned into the delegate's notifications.
 */
#include "browser_client.h"

#include "browser_bindings.h"

#include "drag_list.h"
#include "engine_context.h"
#include "vyl/alerts.h"
#include "vyl/attr_args.h"
#include "vyl/mess.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/web_engine.h"

#include <gtk/gtkx.h>
#include <juce_events/juce_events.h>

#include <algorithm>

namespace vyl::web {

namespace {

// The slot on the WebKitWebView under which create_view stores the client; of() reads it back and
// CloseBrowser clears it.
constexpr char kClientKey[] = "vyl-browser-client";
// The size of a view made without a render target; with one, view_rect() decides.
constexpr int kDefaultWidth = 360;
constexpr int kDefaultHeight = 240;

// object_method is passed its arguments untyped, so a number travels as a pointer-sized value.
// Nothing may dereference the result.
void *as_arg(long value)
{
    return reinterpret_cast<void *>(value);
}

// Completes the sentence "Vyl web process ..." that on_terminated reports. A reason outside the
// three cases falls through to the last line.
const char *termination_text(WebKitWebProcessTerminationReason reason)
{
    switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
        return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return "ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
        return "was killed";
    }
    return "terminated for unknown reason";
}

// Both prefixes are needed, since the colon is part of the match: "vylmessage:a" does not begin
// with "vyl:". A null address belongs to neither scheme.
bool is_own_scheme(const char *url)
{
    return url && (g_str_has_prefix(url, "vyl:") || g_str_has_prefix(url, "vylmessage:"));
}

// Asked before calling a delegate's method, so a delegate that lacks one is passed over. A null
// object also gives false, which is how notifications end after DetachDelegate.
bool has_method(t_object *x, const char *selector)
{
    return x && zgetfn(x, gensym(selector)) != nullptr;
}

// Returns a new settings object whose reference belongs to the caller; create_view drops it once
// the view holds its own.
WebKitSettings *view_settings()
{
    WebKitSettings *settings = webkit_settings_new();
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The port is read only while a view is being made, so a later change of it does not reach a
    // view that already exists.
    if (cweb_getremotedebuggingport() != 0)
        webkit_settings_set_enable_developer_extras(settings, TRUE);
    return settings;
}

} // namespace

// The one way to get a client, because the constructor is private. It has to live in a shared_ptr:
// LoadUrl, create_view, take_snapshot and on_option_menu call shared_from_this, which needs such
// an owner.
std::shared_ptr<BrowserClient> BrowserClient::make(RenderTarget *target, t_object *delegate)
{
    return std::shared_ptr<BrowserClient>(new BrowserClient(target, delegate));
}

// Makes no view; that waits for DoLoadUrl or EnsureView. Members are set in the order of their
// declaration, so BrowserBindings receives this client before target_ and delegate_ have values
// and must only keep the pointer in its constructor.
BrowserClient::BrowserClient(RenderTarget *target, t_object *delegate)
    : bindings_(std::make_unique<BrowserBindings>(this)), target_(target), delegate_(delegate)
{
}

// By now the weak pointers held by queued loads, closers and snapshots have expired, so those
// callbacks find no client. CloseBrowser must not call shared_from_this, as it also runs from
// here.
BrowserClient::~BrowserClient()
{
    CloseBrowser();
}

void BrowserClient::LoadUrl(const char *url)
{
    std::weak_ptr<BrowserClient> self = shared_from_this();
    // The text is copied because the caller's pointer may be gone when the message runs;
    // on_create, for one, passes a string owned by WebKit's request. Null becomes an empty
    // address.
    std::string address = url ? url : "";
    // Queued even when called on the main thread, so a load never starts inside the caller. The
    // weak pointer lets the client go while loads wait, and those loads are then dropped.
    juce::MessageManager::callAsync([self, address] {
        if (auto client = self.lock())
            client->DoLoadUrl(address);
    });
}

void BrowserClient::DoLoadUrl(const std::string &url)
{
    if (!engine_context())
        return; // the engine ended meanwhile
    if (!view_)
        create_view();
    webkit_web_view_load_uri(view_, url.c_str());
}

// Does nothing when the view exists, so it may be called repeatedly. The new view has no page
// until something is loaded.
void BrowserClient::EnsureView()
{
    if (!view_ && engine_context())
        create_view();
}

// The id is available as soon as the plug exists, because create_view realizes it before
// returning.
unsigned long BrowserClient::native_window() const
{
    return plug_ ? static_cast<unsigned long>(gtk_plug_get_id(GTK_PLUG(plug_))) : 0;
}

// Replaces both values together. Calling it with a null component and the default handler also
// empties menu_keys_, after which on_plug_key lets keys pass.
void BrowserClient::set_embedder(WebComponent *component, MenuKeys menu_keys)
{
    embedder_ = component;
    menu_keys_ = std::move(menu_keys);
}

/* Render mode 1 puts the view on screen, in a plug that the component
   embeds; modes 0 and 2 draw it off screen (2 on transparent white). */
void BrowserClient::create_view()
{
    // The mode is read only here, so a change of "rendermode" takes effect when the view is closed
    // and made again. Without a delegate it counts as 0.
    const long mode = delegate_ ? static_cast<long>(object_attr_getlong(delegate_, gensym("rendermode"))) : 0;
    WebKitSettings *settings = view_settings();
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine_context(), "settings", settings,
                                         nullptr));
    g_object_unref(settings);
    // A new widget has a floating reference. Sinking it makes the client an owner, so the view
    // outlives the destruction of its window in CloseBrowser until the final unref there.
    g_object_ref_sink(view_);
    g_object_set_data(G_OBJECT(view_), kClientKey, this);
    // The last number is the alpha: mode 2 gives 0.0, a fully transparent page background, and the
    // other modes give 1.0, opaque white.
    const GdkRGBA background = {1, 1, 1, mode == 2 ? 0.0 : 1.0};
    webkit_web_view_set_background_color(view_, &background);

    PixelRect size = target_ ? target_->view_rect() : PixelRect{0, 0, kDefaultWidth, kDefaultHeight};
    GtkWidget *window = nullptr;
    // Exactly one of plug_ and offscreen_ is set from here on. Other methods test these pointers,
    // not the mode, to learn how the view is shown.
    if (mode == 1) {
        window = plug_ = gtk_plug_new(0);
    } else {
        window = offscreen_ = gtk_offscreen_window_new();
        // Drives off-screen painting: each damaged area goes through on_damage and paint_damage to
        // paint_surface, which hands it to the target.
        g_signal_connect(offscreen_, "damage-event", G_CALLBACK(on_damage), this);
    }
    // Keeps both sides at one pixel or more: a target of 0 by 50 gives a window of 1 by 50.
    gtk_window_set_default_size(GTK_WINDOW(window), std::max(1, size.width), std::max(1, size.height));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
    if (plug_) {
        // Shown once embedded (a plug shown before is a window of its own
        // on the desktop); its window must exist on the server for the
        // embedder to take it.
        gtk_widget_show(GTK_WIDGET(view_));
        g_signal_connect(plug_, "embedded", G_CALLBACK(gtk_widget_show), nullptr);
        // Taken from one embedder before another takes it, it is kept.
        g_signal_connect(plug_, "delete-event", G_CALLBACK(gtk_true), nullptr);
        // Connected after the default handler, so it runs only for keys that neither the page nor
        // the plug used. Connected before, it would take the page's own control keys, such as
        // copy, away from it.
        g_signal_connect_after(plug_, "key-press-event", G_CALLBACK(on_plug_key), this);
        gtk_widget_realize(plug_);
        gdk_display_flush(gtk_widget_get_display(plug_));
    } else {
        gtk_widget_show_all(window);
    }
    connect_signals();
    std::weak_ptr<BrowserClient> self = shared_from_this();
    // Lets the engine close this view when it ends. The id is cleared before CloseBrowser runs, so
    // the closer is not removed from within its own call; a view closed earlier removes it
    // instead.
    closer_ = engine_add_closer([self] {
        if (auto client = self.lock()) {
            client->closer_ = 0;
            client->CloseBrowser();
        }
    });
}

// Each handler gets this client as its data, which is what lets CloseBrowser disconnect them all
// with one call. A handler added with other data would outlive that call.
void BrowserClient::connect_signals()
{
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    // Only notes the failure, which load_changed turns into status 0 when the finished event
    // follows. Returning FALSE leaves WebKit to show its own error page.
    g_signal_connect(view_, "load-failed", G_CALLBACK(+[](WebKitWebView *, WebKitLoadEvent, gchar *, GError *,
                                                          gpointer self) -> gboolean {
                         static_cast<BrowserClient *>(self)->loading_failed_ = true;
                         return FALSE;
                     }),
                     this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(on_uri), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(on_title), this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(on_loading), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
    g_signal_connect(view_, "mouse-target-changed", G_CALLBACK(on_target_changed), this);
    g_signal_connect(view_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(view_, "show-option-menu", G_CALLBACK(on_option_menu), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(on_user_message), this);
}

// Harmless when there is no view, so the destructor, the engine's closer and the owner may each
// call it. A later load makes a fresh view.
void BrowserClient::CloseBrowser()
{
    if (!view_)
        return;
    if (closer_) {
        engine_remove_closer(closer_);
        closer_ = 0;
    }
    // Handlers go first, so that nothing set off by the teardown below calls back into the client
    // or notifies the delegate.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_set_data(G_OBJECT(view_), kClientKey, nullptr);
    webkit_web_view_try_close(view_);
    if (offscreen_) {
        g_signal_handlers_disconnect_by_data(offscreen_, this);
        gtk_widget_destroy(offscreen_);
    }
    if (plug_) {
        g_signal_handlers_disconnect_by_data(plug_, this);
        gtk_widget_destroy(plug_);
    }
    // Gives up the reference taken in create_view. It comes last because the calls above still use
    // the view.
    g_object_unref(view_);
    view_ = nullptr;
    offscreen_ = plug_ = nullptr;
}

// Takes the lock that the locked notifications hold while they call the delegate, so another
// thread waits here until such a call has returned. The lock is recursive, so a delegate may
// detach itself from inside one without a deadlock.
void BrowserClient::DetachDelegate()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    delegate_ = nullptr;
}

void BrowserClient::GoBack()
{
    if (view_)
        webkit_web_view_go_back(view_);
}

void BrowserClient::GoForward()
{
    if (view_)
        webkit_web_view_go_forward(view_);
}

void BrowserClient::Reload()
{
    if (view_)
        webkit_web_view_reload(view_);
}

bool BrowserClient::CanGoBack() const
{
    return view_ && webkit_web_view_can_go_back(view_);
}

bool BrowserClient::CanGoForward() const
{
    return view_ && webkit_web_view_can_go_forward(view_);
}

// Starts a search, or steps through the current one when findNext is set and the text is
// unchanged. After a search for "cat", findNext with "cat" moves to the next match, while findNext
// with "car" begins anew.
void BrowserClient::Find(const char *text, bool forward, bool matchCase, bool findNext)
{
    if (!view_ || !text)
        return;
    WebKitFindController *find = webkit_web_view_get_find_controller(view_);
    // The controller has no text before its first search; g_strcmp0 accepts that null and finds it
    // unequal, so a new search starts. When stepping, matchCase is not consulted and the first
    // search's choice stays.
    if (findNext && g_strcmp0(webkit_find_controller_get_search_text(find), text) == 0) {
        forward ? webkit_find_controller_search_next(find) : webkit_find_controller_search_previous(find);
        return;
    }
    guint32 options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (!matchCase)
        options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
    if (!forward)
        options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
    // G_MAXUINT sets no practical limit on the number of matches.
    webkit_find_controller_search(find, text, options, G_MAXUINT);
}

void BrowserClient::ExecuteJavaScript(const char *code)
{
    // The length -1 means the code ends at its NUL. With no callback given, the script's result
    // and any error it raises are not reported.
    if (view_ && code)
        webkit_web_view_evaluate_javascript(view_, code, -1, nullptr, webkit_web_view_get_uri(view_), nullptr, nullptr,
                                            nullptr);
}

void BrowserClient::DispatchOwnUrl(const char *url)
{
    // Held across the call, so the delegate cannot be detached by another thread while it handles
    // the request.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const char *page = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    jweb_scheme_request(delegate_, url, page ? page : "");
}

BrowserClient *BrowserClient::of(WebKitWebView *view)
{
    return view ? static_cast<BrowserClient *>(g_object_get_data(G_OBJECT(view), kClientKey)) : nullptr;
}

// A frame sent to one of the system's own addresses delivers its message
// and stays where it is.
gboolean BrowserClient::on_decide_policy(WebKitWebView *, WebKitPolicyDecision *decision,
                                         WebKitPolicyDecisionType type, gpointer self)
{
    // Only these two types carry a WebKitNavigationPolicyDecision. A response decision is of
    // another class, and the cast below would not fit it. FALSE leaves the choice to WebKit.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction *action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char *url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!is_own_scheme(url))
        return FALSE;
    static_cast<BrowserClient *>(self)->DispatchOwnUrl(url);
    // Ignoring the decision is what keeps the frame on its page. For a new window it also means
    // that on_create is not asked for this address.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void BrowserClient::StopFinding()
{
    if (view_)
        webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_));
}

#define VYL_WEB_EDIT_COMMAND(name, command)                                                                          \
    void BrowserClient::name()                                                                                       \
    {                                                                                                                \
        if (view_)                                                                                                   \
            webkit_web_view_execute_editing_command(view_, command);                                                 \
    }
// Each line defines one method that does nothing without a view. WebKit's header has no constant
// for deleting, so that command is given by its editing name.
VYL_WEB_EDIT_COMMAND(Cut, WEBKIT_EDITING_COMMAND_CUT)
VYL_WEB_EDIT_COMMAND(Copy, WEBKIT_EDITING_COMMAND_COPY)
VYL_WEB_EDIT_COMMAND(Paste, WEBKIT_EDITING_COMMAND_PASTE)
VYL_WEB_EDIT_COMMAND(Delete, "Delete")
VYL_WEB_EDIT_COMMAND(Undo, WEBKIT_EDITING_COMMAND_UNDO)
VYL_WEB_EDIT_COMMAND(Redo, WEBKIT_EDITING_COMMAND_REDO)
VYL_WEB_EDIT_COMMAND(SelectAll, WEBKIT_EDITING_COMMAND_SELECT_ALL)
#undef VYL_WEB_EDIT_COMMAND

void BrowserClient::set_dragged_files(const std::vector<std::string> &names)
{
    if (!names.empty())
        dragged_files_ = drag_list_text(names);
}

void BrowserClient::WasResized()
{
    // Only the off-screen window follows the target. A plug takes its size from the window that
    // embeds it.
    if (!offscreen_ || !target_)
        return;
    const PixelRect size = target_->view_rect();
    // GTK refuses to resize a window to zero, hence the minimum of one pixel. The redraw that
    // follows reaches the target as damage.
    gtk_window_resize(GTK_WINDOW(offscreen_), std::max(1, size.width), std::max(1, size.height));
}

// ---- Notifications ----

void BrowserClient::notify(const char *selector)
{
    // Read once, so that the check and the call use the same pointer.
    t_object *delegate = delegate_;
    if (has_method(delegate, selector))
        object_method(delegate, gensym(selector));
}

void BrowserClient::notify_text(const char *selector, const char *text, bool locked)
{
    // Created without locking, then locked only if asked; either way it is released on return. The
    // lock covers both the check and the call, so the delegate stays attached between them.
    std::unique_lock<std::recursive_mutex> hold(lock_, std::defer_lock);
    if (locked)
        hold.lock();
    if (has_method(delegate_, selector))
        object_method(delegate_, gensym(selector), text ? text : "");
}

void BrowserClient::notify_loading_state()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The view is tested again because load_changed comes here right after "onloadend", and the
    // delegate may have closed the browser in answer to it.
    if (view_ && has_method(delegate_, "onloadingstatechange"))
        object_method(delegate_, gensym("onloadingstatechange"), as_arg(webkit_web_view_is_loading(view_) ? 1 : 0),
                      as_arg(CanGoBack() ? 1 : 0), as_arg(CanGoForward() ? 1 : 0));
}

// Reports only the two ends of a load; the redirected and committed events between them are passed
// over.
void BrowserClient::load_changed(WebKitLoadEvent event)
{
    if (event == WEBKIT_LOAD_STARTED) {
        // Cleared at each start, so one failed load does not turn the next one's status into 0.
        loading_failed_ = false;
        notify("onloadstart");
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    long status = 0;
    WebKitWebResource *page = webkit_web_view_get_main_resource(view_);
    // A failed load is treated as having no response, even if the resource holds one, so its
    // status stays 0.
    WebKitURIResponse *response = page && !loading_failed_ ? webkit_web_resource_get_response(page) : nullptr;
    if (response) {
        const char *uri = webkit_uri_response_get_uri(response);
        const bool http = uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:"));
        // Only HTTP has status codes. A missing page on a server gives 404, while a file that
        // loaded gives 200 so that the delegate can treat both kinds alike.
        status = http ? static_cast<long>(webkit_uri_response_get_status_code(response)) : 200;
    }
    if (has_method(delegate_, "onloadend"))
        object_method(delegate_, gensym("onloadend"), as_arg(status));
    // The loading state at the end of a load is sent from here, since on_loading speaks only while
    // the view is loading. This keeps "onloadend" ahead of it.
    notify_loading_state();
}

void BrowserClient::on_load_changed(WebKitWebView *, WebKitLoadEvent event, gpointer self)
{
    static_cast<BrowserClient *>(self)->load_changed(event);
}

void BrowserClient::on_uri(WebKitWebView *view, GParamSpec *, gpointer self)
{
    static_cast<BrowserClient *>(self)->notify_text("onaddresschange", webkit_web_view_get_uri(view), true);
}

void BrowserClient::on_title(WebKitWebView *view, GParamSpec *, gpointer self)
{
    static_cast<BrowserClient *>(self)->notify_text("ontitlechange", webkit_web_view_get_title(view), true);
}

// A load's end is told after its "onloadend" (load_changed).
void BrowserClient::on_loading(WebKitWebView *view, GParamSpec *, gpointer self)
{
    if (webkit_web_view_is_loading(view))
        static_cast<BrowserClient *>(self)->notify_loading_state();
}

// Pages never open windows of their own: what they would open loads here.
GtkWidget *BrowserClient::on_create(WebKitWebView *, WebKitNavigationAction *action, gpointer self)
{
    WebKitURIRequest *request = webkit_navigation_action_get_request(action);
    const char *uri = request ? webkit_uri_request_get_uri(request) : "";
    cpost("Navigation to popups disabled for now. URL attempted was %s\n", uri ? uri : "");
    // LoadUrl queues the address, so the view does not navigate while WebKit is still inside this
    // signal. The null returned below tells WebKit that no new view was made.
    static_cast<BrowserClient *>(self)->LoadUrl(uri);
    return nullptr;
}

// TRUE tells WebKit the dialog has been dealt with; prompts and the other kinds return FALSE and
// get WebKit's own handling.
gboolean BrowserClient::on_script_dialog(WebKitWebView *, WebKitScriptDialog *dialog, gpointer)
{
    const char *message = webkit_script_dialog_get_message(dialog);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        ouchstring("%s", message ? message : "");
        return TRUE;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        // The answer has to be set before this handler returns, because WebKit then closes the
        // dialog and the page's script goes on. Any result but 1 counts as a refusal.
        webkit_script_dialog_confirm_set_confirmed(
            dialog, advise_explain(message ? message : "", "", "OK", "Cancel", nullptr) == 1);
        return TRUE;
    default:
        return FALSE;
    }
}

// The view is kept, so a later load can use it again.
void BrowserClient::on_terminated(WebKitWebView *, WebKitWebProcessTerminationReason reason, gpointer self)
{
    object_error(static_cast<BrowserClient *>(self)->delegate_, "Vyl web process %s", termination_text(reason));
}

// Off screen the page's cursor is named for what lies under the pointer.
void BrowserClient::on_target_changed(WebKitWebView *, WebKitHitTestResult *hit, guint, gpointer self)
{
    auto *client = static_cast<BrowserClient *>(self);
    // A link is tested first, so a link inside editable text gives "pointer", not "text".
    const char *cursor = webkit_hit_test_result_context_is_link(hit)       ? "pointer"
                         : webkit_hit_test_result_context_is_editable(hit) ? "text"
                                                                            : "default";
    // The signal also comes when the pointer moves between two targets of the same kind, such as
    // from link to link; only a change of name is reported. cursor_ starts empty, so the first
    // name is always new.
    if (client->cursor_ == cursor)
        return;
    client->cursor_ = cursor;
    if (has_method(client->delegate_, "oncursorchange"))
        object_method(client->delegate_, gensym("oncursorchange"), cursor);
}

// FALSE lets the event go on to the view's own handling, which still needs it.
gboolean BrowserClient::on_focus_in(GtkWidget *, GdkEvent *, gpointer self)
{
    static_cast<BrowserClient *>(self)->notify("ongotfocus");
    return FALSE;
}

/* Keys with control held that the page left (its own edit keys it
   keeps) go to the menus of the window holding the page. */
gboolean BrowserClient::on_plug_key(GtkWidget *, GdkEventKey *event, gpointer self)
{
    auto *client = static_cast<BrowserClient *>(self);
    // Without control, or with no handler set by set_embedder, the key is left unclaimed. TRUE
    // below marks it as used.
    if (!(event->state & GDK_CONTROL_MASK) || !client->menu_keys_)
        return FALSE;
    client->menu_keys_(event->keyval, event->state);
    return TRUE;
}

gboolean BrowserClient::on_damage(GtkWidget *, GdkEventExpose *event, gpointer self)
{
    static_cast<BrowserClient *>(self)->paint_damage(event->area);
    return FALSE;
}

// The off-screen window's pixels, as premultiplied BGRA, to the target.
void BrowserClient::paint_damage(const GdkRectangle &area)
{
    if (!target_ || !offscreen_)
        return;
    // The surface belongs to the off-screen window and is not released here. It may be null, in
    // which case nothing is painted.
    if (cairo_surface_t *surface = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(offscreen_)))
        paint_surface(surface, gtk_widget_get_allocated_width(offscreen_), gtk_widget_get_allocated_height(offscreen_),
                      {area.x, area.y, area.width, area.height});
}

/* A surface of the page, as a premultiplied ARGB image (copied into one
   when it is not), to the target. */
void BrowserClient::paint_surface(cairo_surface_t *surface, int width, int height, PixelRect dirty)
{
    cairo_surface_t *image = surface;
    // The type is tested first because the format can be asked only of an image surface. Anything
    // else, such as a surface held by the X server, has no pixels to read directly and is copied.
    const bool copied = cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
                        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32;
    if (copied) {
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t *cr = cairo_create(image);
        cairo_set_source_surface(cr, surface, 0, 0);
        // SOURCE takes over the alpha as it is instead of blending, so the transparent parts of a
        // mode 2 page stay transparent.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // Cairo may still hold drawing back; the pixels must be flushed before they are read directly.
    cairo_surface_flush(image);
    // The target gets a pointer into the image, which is destroyed just below if it was copied, so
    // it must be done with the pixels when paint returns. The stride is passed because rows may be
    // longer than their pixels.
    target_->paint({dirty}, cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                   cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
    if (copied)
        cairo_surface_destroy(image);
}

void BrowserClient::take_snapshot()
{
    // An off-screen view needs no snapshot, since its damage already paints the target.
    if (!view_ || !plug_ || !target_)
        return;
    // The picture comes once the page process has drawn it, maybe after
    // this client or its view went.
    struct Asked {
        std::weak_ptr<BrowserClient> client;
        // Only compared, never dereferenced: it shows whether the client still has the view that
        // was asked, and not one made since.
        WebKitWebView *view;
    };
    // Captures nothing, because GLib takes a plain function pointer; what it needs comes through
    // data. The unique_ptr frees that on every way out.
    auto done = [](GObject *source, GAsyncResult *result, gpointer data) {
        std::unique_ptr<Asked> asked(static_cast<Asked *>(data));
        // Called even if the client has gone, because the picture must be taken over to be
        // released. A failed snapshot gives null.
        cairo_surface_t *picture =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        auto client = asked->client.lock();
        if (picture && client && client->view_ == asked->view && client->target_ &&
            cairo_surface_get_type(picture) == CAIRO_SURFACE_TYPE_IMAGE) {
            const int width = cairo_image_surface_get_width(picture);
            const int height = cairo_image_surface_get_height(picture);
            client->paint_surface(picture, width, height, {0, 0, width, height});
        }
        if (picture)
            cairo_surface_destroy(picture);
    };
    webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, done,
                                 new Asked{shared_from_this(), view_});
}

/* A page's <select> menu is the render target's; without one it closes
   unchosen, for WebKit's own menu would open on the off-screen window. */
gboolean BrowserClient::on_option_menu(WebKitWebView *, WebKitOptionMenu *menu, GdkEvent *, GdkRectangle *at,
                                       gpointer self)
{
    // Runs inside WebKit's signal, while the choice may come much later. So the items are copied
    // out, and the answer is left to a callback that the target calls.
    auto *client = static_cast<BrowserClient *>(self);
    std::vector<OptionMenuItem> items;
    // Group labels and disabled items are copied too, so that position i in the list is position i
    // in WebKit's menu. Leaving any out would make the chosen number activate the wrong item.
    for (guint i = 0, n = webkit_option_menu_get_n_items(menu); i < n; i++) {
        WebKitOptionMenuItem *item = webkit_option_menu_get_item(menu, i);
        const char *label = webkit_option_menu_item_get_label(item);
        items.push_back({label ? label : "", webkit_option_menu_item_is_group_label(item) != FALSE,
                         webkit_option_menu_item_is_enabled(item) != FALSE,
                         webkit_option_menu_item_is_selected(item) != FALSE});
    }
    // The menu is answered once, and not once the view is gone.
    std::shared_ptr<WebKitOptionMenu> held(WEBKIT_OPTION_MENU(g_object_ref(menu)), g_object_unref);
    std::weak_ptr<BrowserClient> owner = client->shared_from_this();
    WebKitWebView *view = client->view_;
    auto done = [held, owner, view](int chosen) {
        auto alive = owner.lock();
        // A view closed and made again has another address, so an answer meant for the old page's
        // menu is dropped.
        if (!alive || alive->view_ != view)
            return;
        // With three items, 0 to 2 activate one; -1 or 3 only closes the menu. The sign is tested
        // first, since -1 as an unsigned number would be huge.
        if (chosen >= 0 && static_cast<guint>(chosen) < webkit_option_menu_get_n_items(held.get()))
            webkit_option_menu_activate_item(held.get(), static_cast<guint>(chosen));
        webkit_option_menu_close(held.get());
    };
    const PixelRect where = {at->x, at->y, at->width, at->height};
    // Closed while it is being shown, the engine would keep it open.
    if (!client->target_ || !client->target_->show_option_menu(items, where, done))
        juce::MessageManager::callAsync([done] { done(-1); });
    // TRUE stops WebKit from opening its own menu, and obliges the client to close this one, which
    // done does.
    return TRUE;
}

} // namespace vyl::web
