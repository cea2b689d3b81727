/*
 * The browser client: the one page view (a WebKitWebView) of an owner
 * object (a web view box, or the browser object of plug-ins), made at the
 * first load.  It forwards navigation, find and edit commands to the
 * view and reports the page's events to its owner, the delegate, by
 * calling the delegate's methods of these names when it has them:
 *   "onloadstart"                         a main-frame load started
 *   "onaddresschange" (const char *url)
 *   "ontitlechange" (const char *title)
 *   "onloadend" (long status)             200 for a loaded file or own page,
 *                                         the HTTP status, 0 without response
 *   "onloadingstatechange" (long loading, long canback, long canforward)
 *   "ongotfocus"
 *   "oncursorchange" (const char *cursor name)
 *   "vylurlcallback" (const char *scheme, const char *path)
 *                                         the page asked for a "vyl:" or
 *                                         "vylmessage:" address; a
 *                                         navigation to one is ignored
 * Creating the view asks the delegate's attribute "rendermode": 1 puts
 * the view on screen in a plug (an X window another toolkit embeds);
 * otherwise the page is drawn off screen into the render target, at the
 * target's size (2: on transparent white).
 * Main thread, but LoadUrl, which any thread may call.
 */
#ifndef VYL_WEB_BROWSER_CLIENT_H
#define VYL_WEB_BROWSER_CLIENT_H

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "page_client.h"
#include "render_target.h"
#include "vyl/types.h"

namespace vyl::web {

class BrowserBindings;
class WebComponent;

class BrowserClient : public std::enable_shared_from_this<BrowserClient>, public PageClient {
public:
    static std::shared_ptr<BrowserClient> make(RenderTarget *target, t_object *delegate);
    ~BrowserClient();
    BrowserClient(const BrowserClient &) = delete;
    BrowserClient &operator=(const BrowserClient &) = delete;

    /* Loads in the view, made first when there is none; from any thread,
       in order, always run later on the main thread. */
    void LoadUrl(const char *url);
    void CloseBrowser();

    void GoBack();
    void GoForward();
    void Reload();
    bool CanGoBack() const;
    bool CanGoForward() const;
    void Find(const char *text, bool forward, bool matchCase, bool findNext);
    void StopFinding();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Undo();
    void Redo();
    void SelectAll();

    /* Runs script in the main frame, the page's address as its source;
       nothing without a view. */
    void ExecuteJavaScript(const char *code);

    /* A "vyl:" or "vylmessage:" address the page asked for, handed to the
       delegate with the address of the page that asked. */
    void DispatchOwnUrl(const char *url);
    /* The client of a view made by a client (null for any other). */
    static BrowserClient *of(WebKitWebView *view);

    WebKitWebView *GetBrowser() const { return view_; }
    /* The off-screen window the view lives in (null without a view, or
       on screen). */
    GtkWidget *offscreen_window() const { return offscreen_; }
    /* Makes the view now, in the way the delegate's render mode asks
       (main thread; nothing once the engine ended). */
    void EnsureView();
    /* The X window of the plug holding an on-screen view, else 0. */
    unsigned long native_window() const;
    /* A picture of an on-screen page as it shows, painted whole into the
       render target later (nothing off screen, or without a view). */
    void take_snapshot();
    /* The one component whose window holds the on-screen page (null for
       none), and where the keys go that the page leaves to that window's
       menus: those with control held that the page does not use.  The
       page's window moves between embedders unharmed. */
    using MenuKeys = std::function<void(unsigned keyval, unsigned state)>;
    void set_embedder(WebComponent *component, MenuKeys menu_keys = {});
    WebComponent *embedder() const { return embedder_; }

    t_object *GetClientDelegate() const override { return delegate_; }
    /* The owner calls this before it is freed; safe inside a notification. */
    void DetachDelegate();

    /* The files dragged over the page ("[ ... ]"), kept until a new file
       drag enters; a drag without files leaves them. */
    void set_dragged_files(const std::vector<std::string> &names);
    std::string dragged_files() const { return dragged_files_; }

    /* The render target's size changed. */
    void WasResized();

    /* Page scripting (browser_client_scripting.cpp): a message the
       delegate passes on to the page's script objects, and a change of
       the colour theme; the page's messages arrive by themselves. */
    void OnAnything(t_symbol *selector, long argc, t_atom *argv);
    void NotifyColorThemeChanged();
    bool HasPage() const override { return view_ != nullptr; }
    std::string GetDraggedFiles() const override { return dragged_files_; }
    void SetDraggedFiles(const std::string &text) override { dragged_files_ = text; }
    /* From any thread; sent on the main thread, in order. */
    void SendToPage(const std::string &name, ValueList arguments) override;

private:
    BrowserClient(RenderTarget *target, t_object *delegate);
    void DoLoadUrl(const std::string &url);
    void create_view();
    void connect_signals();
    void forget_view();

    void notify(const char *selector);
    void notify_text(const char *selector, const char *text, bool locked);
    void notify_loading_state();
    void load_changed(WebKitLoadEvent event);
    void paint_damage(const GdkRectangle &area);
    void paint_surface(cairo_surface_t *surface, int width, int height, PixelRect dirty);

    static void on_load_changed(WebKitWebView *, WebKitLoadEvent event, gpointer self);
    static void on_uri(WebKitWebView *, GParamSpec *, gpointer self);
    static void on_title(WebKitWebView *, GParamSpec *, gpointer self);
    static void on_loading(WebKitWebView *, GParamSpec *, gpointer self);
    static GtkWidget *on_create(WebKitWebView *, WebKitNavigationAction *action, gpointer self);
    static gboolean on_script_dialog(WebKitWebView *, WebKitScriptDialog *dialog, gpointer self);
    static void on_terminated(WebKitWebView *, WebKitWebProcessTerminationReason reason, gpointer self);
    static void on_target_changed(WebKitWebView *, WebKitHitTestResult *hit, guint, gpointer self);
    static gboolean on_focus_in(GtkWidget *, GdkEvent *, gpointer self);
    static gboolean on_damage(GtkWidget *, GdkEventExpose *event, gpointer self);
    static gboolean on_plug_key(GtkWidget *, GdkEventKey *event, gpointer self);
    static gboolean on_decide_policy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static gboolean on_user_message(WebKitWebView *, WebKitUserMessage *message, gpointer self);
    static gboolean on_option_menu(WebKitWebView *, WebKitOptionMenu *menu, GdkEvent *, GdkRectangle *at,
                                   gpointer self);

    std::unique_ptr<BrowserBindings> bindings_;
    std::recursive_mutex lock_;
    RenderTarget *target_;
    t_object *delegate_;
    WebKitWebView *view_ = nullptr;
    GtkWidget *offscreen_ = nullptr; // the off-screen window holding view_
    GtkWidget *plug_ = nullptr;      // or the plug holding it on screen
    WebComponent *embedder_ = nullptr;
    MenuKeys menu_keys_;
    std::string dragged_files_;
    std::string cursor_;
    bool loading_failed_ = false;
    int closer_ = 0;
};

} // namespace vyl::web

#endif
