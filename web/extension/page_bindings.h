/*
 * The page objects of one page: for each frame's script context a
 * "VylAPI" and a "vyl" object, made when the frame's window object is
 * cleared (which also lets go of the frame's earlier objects), and the
 * routing of the application's messages to them: every "VylAPI" object in
 * ascending frame id, then every "vyl" object, each asked whatever the
 * others answered.  The engine delivers messages per page, so a page never
 * sees another page's.  Main thread of the page's process.
 */
#ifndef VYL_WEB_PAGE_BINDINGS_H
#define VYL_WEB_PAGE_BINDINGS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "page_link.h"
#include "vyl_object.h"
#include "vylapi_object.h"

namespace vyl::web {

class PageBindings {
public:
    void context_created(std::uint64_t frame, JSCContext *context, const PageLink &link);
    void context_released(std::uint64_t frame);
    /* True when any page object counted it handled. */
    bool message_received(const std::string &name, const ValueList &arguments);
    size_t frames() const { return api_.size(); }

private:
    std::map<std::uint64_t, std::shared_ptr<VylAPIObject>> api_;
    std::map<std::uint64_t, std::shared_ptr<VylObject>> vyl_;
};

} // namespace vyl::web

#endif
