/*
 * The page objects of one page (page_bindings.h).
 */
#include "page_bindings.h"

namespace vyl::web {

void PageBindings::context_created(std::uint64_t frame, JSCContext *context, const PageLink &link)
{
    context_released(frame);
    api_[frame] = VylAPIObject::install(context, link);
    vyl_[frame] = VylObject::install(context, link);
}

void PageBindings::context_released(std::uint64_t frame)
{
    api_.erase(frame);
    vyl_.erase(frame);
}

bool PageBindings::message_received(const std::string &name, const ValueList &arguments)
{
    // Copies: a page function may clear a frame's window while it runs.
    const auto api = api_;
    const auto vyl = vyl_;
    bool handled = false;
    for (const auto &[frame, object] : api)
        handled = object->message_received(name, arguments) || handled;
    for (const auto &[frame, object] : vyl)
        handled = object->message_received(name, arguments) || handled;
    return handled;
}

} // namespace vyl::web
