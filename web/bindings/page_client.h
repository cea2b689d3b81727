/*
 * What the application's side of page scripting needs of the client that
 * shows a page: whether the page is there, the object that owns the
 * client (the delegate: a web view box, or a plug-in's browser object;
 * null once detached), the drag list of the last drag into the view, and
 * a way to send a message to the page.  The browser client is one; the
 * tests have their own.
 */
#ifndef VYL_WEB_PAGE_CLIENT_H
#define VYL_WEB_PAGE_CLIENT_H

#include <string>

#include "vyl/types.h"
#include "web_value.h"

namespace vyl::web {

class PageClient {
public:
    virtual ~PageClient() = default;
    virtual bool HasPage() const = 0;
    virtual t_object *GetClientDelegate() const = 0;
    virtual std::string GetDraggedFiles() const = 0;
    virtual void SetDraggedFiles(const std::string &text) = 0;
    /* Nothing without a page. */
    virtual void SendToPage(const std::string &name, ValueList arguments) = 0;
};

} // namespace vyl::web

#endif
