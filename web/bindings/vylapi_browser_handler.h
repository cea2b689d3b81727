/*
 * The application's answers to the queries of a page's "VylAPI" object
 * ("sendQueryToBrowser"): "outlet" sends values out of the box that owns
 * the page, "post" prints one line in the console, "getDict" and
 * "setDict" read and write a named dictionary.  Every query is answered
 * exactly once ("sendQueryToRenderer": its number, success, the answer or
 * null); failures go only to the page.
 */
#ifndef VYL_WEB_VYLAPI_BROWSER_HANDLER_H
#define VYL_WEB_VYLAPI_BROWSER_HANDLER_H

#include <map>
#include <string>

#include "page_client.h"

namespace vyl::web {

class VylAPIBrowserHandler {
public:
    explicit VylAPIBrowserHandler(PageClient *client);
    /* True for "sendQueryToBrowser", which has then been answered. */
    bool OnProcessMessageReceived(const std::string &name, const ValueList &arguments);

private:
    /* The query's argument list (null when it sent none) and the answer. */
    using Request = bool (VylAPIBrowserHandler::*)(const ValueList *arguments, Value &answer);
    bool Outlet(const ValueList *arguments, Value &answer);
    bool Post(const ValueList *arguments, Value &answer);
    bool GetDict(const ValueList *arguments, Value &answer);
    bool SetDict(const ValueList *arguments, Value &answer);

    PageClient *client_;
    std::map<std::string, Request> requests_;
};

} // namespace vyl::web

#endif
