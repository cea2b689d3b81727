/*
 * VylWeb: drives a page view (a WebKitWebView its caller made) for a
 * client written in plain functions.  It reports titles, history entries,
 * errors, the progress of a page's resources, finished loads and the
 * system's own addresses ("vyl:" kind 0, "vylmessage:" kind 1) through
 * callbacks with the client's context, and gives page scripts an object
 * under a key.  Main thread.  A C++ interface: nothing here for C.
 */
#ifndef VYL_VYLWEB_H
#define VYL_VYLWEB_H

#ifdef __cplusplus

#include <memory>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace vyl::web {
class Value;
}

class VylWeb {
public:
    typedef void (*TitleCallback)(void *context, const char *title);
    typedef void (*ResourceCallback)(void *context, int total, int completed, int failed);
    typedef void (*HistoryCallback)(void *context, const char *url);
    typedef void (*ErrorCallback)(void *context, const char *description);
    typedef void (*VylUrlCallback)(void *context, int kind, const char *rest);
    typedef void (*FinishLoadCallback)(void *context);

    VylWeb();
    /* Holds a reference to the view and becomes its delegate; without a
       view nothing more happens. */
    VylWeb(WebKitWebView *view, void *context);
    ~VylWeb();
    VylWeb(const VylWeb &) = delete;
    VylWeb &operator=(const VylWeb &) = delete;

    /* Stops being the view's delegate: nothing is reported afterwards. */
    void free();

    void setTitleCallback(TitleCallback callback) { title_ = callback; }
    void setResourceCallback(ResourceCallback callback) { resource_ = callback; }
    void setHistoryCallback(HistoryCallback callback) { history_ = callback; }
    void setErrorCallback(ErrorCallback callback) { error_ = callback; }
    void setVylUrlCallback(VylUrlCallback callback) { url_ = callback; }
    void setFinishLoadCallback(FinishLoadCallback callback) { finish_ = callback; }

    /* Each page's window gets the value under the key as it starts. */
    void setScriptObject(const vyl::web::Value &object, const std::string &key);
    const vyl::web::Value *scriptObject() const { return script_.get(); }

    WebKitWebView *webView() const { return view_; }
    int resourceCount() const { return resources_; }
    int resourceCompletedCount() const { return completed_; }
    int resourceFailedCount() const { return failed_; }

    void setScroll(double x, double y);
    /* "" loads about:blank; "vyl:" and "vylmessage:" addresses only reach
       the URL callback; a text without ":" gets "http://" before it, one
       without "." gets ".com" after it. */
    void connectURL(const char *text);
    void goToHistoryItem(const char *url);
    /* "HTML Document": the page's source as it stands now; other types "". */
    std::string dataRepresentationOfType(const char *type);
    /* "HTML Document": shows the text as the page; false for other types. */
    bool loadDataRepresentation(const std::string &data, const char *type);
    const std::string &source() const { return source_; }
    void setSource(const std::string &source) { source_ = source; }

    /* What connectURL loads for a text other than the system's own
       addresses. */
    static std::string loadedAddress(const std::string &text);

private:
    struct Signals;
    void load(const char *url);
    void finishAfterTitle();
    void finishLoad();
    void report_resources();
    void installScriptObject();

    WebKitWebView *view_ = nullptr;
    int resources_ = 0, failed_ = 0, completed_ = 0;
    bool titleReceived_ = false;
    std::string shownTitle_, shownUri_;
    bool loading_ = false; // from a load asked for to its end
    TitleCallback title_ = nullptr;
    ResourceCallback resource_ = nullptr;
    HistoryCallback history_ = nullptr;
    ErrorCallback error_ = nullptr;
    VylUrlCallback url_ = nullptr;
    FinishLoadCallback finish_ = nullptr;
    std::unique_ptr<vyl::web::Value> script_;
    std::string scriptKey_;
    std::string source_;
    void *context_ = nullptr;
    bool freed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for answers that come late
};

#endif

#endif
