/*
 * The application's side of a page's "vyl" object, one per client: it
 * answers the page's requests (named dictionaries, outlet values, inlet
 * bindings, version text, dragged files, file dialogs, the colour theme),
 * passes the box's messages on to the page (a bound selector's callback,
 * then "OnAnything" for "VylAPI" handlers) and tells the page of theme
 * changes.  "VylAPI" queries go to its handler first.  Bindings and the
 * theme registration outlive page loads of the same client.
 */
#ifndef VYL_WEB_BROWSER_BINDINGS_H
#define VYL_WEB_BROWSER_BINDINGS_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "page_client.h"
#include "vylapi_browser_handler.h"

namespace vyl::web {

class BrowserBindings {
public:
    explicit BrowserBindings(PageClient *client) : client_(client), api_(client) {}

    /* A message the delegate passes on to the page; the atoms stay the
       caller's. */
    void OnAnything(t_symbol *selector, long argc, t_atom *argv);
    /* A message from the page; whether it counts as handled. */
    bool OnProcessMessageReceived(const std::string &name, const ValueList &arguments);
    void NotifyColorThemeChanged();

private:
    void SendCurrentTheme(std::int32_t number, bool remove);
    void Answer(const ValueList &request, Value value);
    void GiveToOwner(const char *method, std::int32_t number, const ValueList &values, long offset);
    std::string FileDialogList();

    PageClient *client_;
    VylAPIBrowserHandler api_;
    std::mutex lock_; // the bound inlets and the theme fields: the box's messages may come from any thread
    std::int32_t theme_callback_ = 0;
    bool theme_registered_ = false;
    std::map<std::string, std::int32_t> inlets_;
};

} // namespace vyl::web

#endif
