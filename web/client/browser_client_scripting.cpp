/*
 * The browser client's part in page scripting: messages between the page
 * and the application's bindings (browser_bindings.h) travel as the
 * engine's user messages, their arguments one list (web_value.h).
 */
#include "browser_bindings.h"
#include "browser_client.h"

#include <juce_events/juce_events.h>

namespace vyl::web {

void BrowserClient::OnAnything(t_symbol *selector, long argc, t_atom *argv)
{
    bindings_->OnAnything(selector, argc, argv);
}

void BrowserClient::NotifyColorThemeChanged()
{
    bindings_->NotifyColorThemeChanged();
}

// Callable off the message thread: the view is touched only on the message thread, so a call from
// elsewhere is queued.
void BrowserClient::SendToPage(const std::string &name, ValueList arguments)
{
    // A queued send holds only a weak reference, so it does not keep the client alive; if the
    // client or its view is gone when it runs, the message is dropped.
    std::weak_ptr<BrowserClient> self = weak_from_this();
    auto send = [self, name, arguments = std::move(arguments)] {
        auto client = self.lock();
        if (!client || !client->view_)
            return;
        WebKitUserMessage *message = webkit_user_message_new(name.c_str(), value_list_to_variant(arguments));
        webkit_web_view_send_message_to_page(client->view_, message, nullptr, nullptr, nullptr);
    };
    // A send from the message thread goes out at once and can overtake one that another thread
    // queued earlier.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        send();
    else
        juce::MessageManager::callAsync(std::move(send));
}

gboolean BrowserClient::on_user_message(WebKitWebView *, WebKitUserMessage *message, gpointer self)
{
    auto *client = static_cast<BrowserClient *>(self);
    const Value arguments = value_from_message(webkit_user_message_get_parameters(message));
    // Stands in when the parameters are not a list, so the bindings get an empty list.
    static const ValueList none;
    // Recursive, so a handler may take the lock again on this thread.
    std::lock_guard<std::recursive_mutex> hold(client->lock_);
    client->bindings_->OnProcessMessageReceived(webkit_user_message_get_name(message),
                                                arguments.type() == Value::Type::list ? arguments.as_list() : none);
    // TRUE tells WebKit the message was handled, whatever the bindings made of it.
    return TRUE;
}

} // namespace vyl::web
