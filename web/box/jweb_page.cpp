/*
 * The shown page of a web view box (jweb_page.h): one browser client and
 * image renderer for the box, and in each patcher view a component over
 * the box's rectangle that the view owns.  Render mode 1 shows the page's
 * own window in the view used last (the others show its picture); modes 0
 * and 2 draw it off screen (2 on transparent white) for every view.
 */
#include "jweb_page.h"

#include <utility>
#include <vector>

#include "browser_client.h"
#include "image_renderer.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"
#include "vyl/internal/web_engine.h"
#include "web_component.h"

namespace vyl::web {

namespace {

// Views and page meet in views_, one entry per patcher view. Its component pointers turn null once
// a view deletes its component, so each loop that uses a component tests it first. The components
// share one client, so a URL is loaded through one of them and the rest only call show_page().
class EnginePage : public JwebPage {
public:
    explicit EnginePage(t_object *box)
        : box_(box), renderer_(std::make_shared<ImageRenderer>()), client_(BrowserClient::make(renderer_.get(), box))
    {
    }
    ~EnginePage() override
    {
        // The delegate goes first, so closing the browser happens with the client already
        // detached. Components are not deleted here, since their views own them.
        client_->DetachDelegate();
        client_->CloseBrowser();
    }

    void add_view(t_object *view, long rendermode, const std::string &url) override
    {
        auto *component = new WebComponent(client_, renderer_);
        // Styled before the view receives it and before anything loads, so the page starts in the
        // right render mode.
        style(*component, rendermode);
        component->setVisible(true);
        // box_ is the key the component is stored under; component_in() asks with the same key.
        object_method(view, gensym("setcontainedcomponent"), box_, component);
        // Added before the size test below, so a size of 1 means this is the first view.
        views_.emplace_back(view, component);
        // With no URL the component stays in place, empty, until load() is called.
        if (url.empty())
            return;
        if (views_.size() == 1)
            component->loadUrl(juce::String::fromUTF8(url.c_str()));
        else
            component->show_page();
    }

    bool remove_view(t_object *view) override
    {
        // The view owns the component and may have deleted it already.
        for (auto it = views_.begin(); it != views_.end(); ++it) {
            if (it->first == view) {
                // Erasing invalidates the iterator, hence the immediate return.
                views_.erase(it);
                return true;
            }
        }
        return false;
    }

    std::vector<t_object *> views() const override
    {
        std::vector<t_object *> all;
        // Only the view pointers are read, so a view stays listed until remove_view(), even when
        // its component is gone.
        for (const auto &[view, component] : views_)
            all.push_back(view);
        return all;
    }

    void show_in(t_object *view, bool visible) override
    {
        if (WebComponent *component = component_in(view))
            component->setVisible(visible);
    }

    void load(const std::string &url) override
    {
        if (url.empty())
            return;
        // Tracks the first live component, not the first entry. With three views whose first
        // component was deleted, the second loads the URL and the third shows the page.
        bool loaded = false;
        for (auto &[view, component] : views_) {
            if (!component)
                continue;
            if (!loaded)
                component->loadUrl(juce::String::fromUTF8(url.c_str()));
            else
                component->show_page();
            loaded = true;
        }
        // With no live component the client takes the URL itself.
        if (!loaded)
            client_->LoadUrl(url.c_str());
    }

    void set_mode(long rendermode, const std::string &url) override
    {
        // All components are restyled before the browser closes, so the load that follows finds
        // them in the new mode. An empty url leaves the browser closed, as load() then does
        // nothing.
        for (auto &[view, component] : views_)
            if (component)
                style(*component, rendermode);
        client_->CloseBrowser();
        load(url);
    }

    void command(const std::string &name) override
    {
        static const std::pair<const char *, void (BrowserClient::*)()> commands[] = {
            {"back", &BrowserClient::GoBack},   {"forward", &BrowserClient::GoForward},
            {"reload", &BrowserClient::Reload}, {"cut", &BrowserClient::Cut},
            {"copy", &BrowserClient::Copy},     {"paste", &BrowserClient::Paste},
            {"delete", &BrowserClient::Delete}, {"undo", &BrowserClient::Undo},
            {"redo", &BrowserClient::Redo},     {"selectall", &BrowserClient::SelectAll},
        };
        // A name outside the table matches nothing and is ignored.
        for (const auto &[known, run] : commands)
            if (name == known)
                (client_.get()->*run)();
    }

    bool can_go_back() const override { return client_->CanGoBack(); }
    bool can_go_forward() const override { return client_->CanGoForward(); }
    void find(const std::string &text, bool forward, bool find_next) override
    {
        client_->Find(text.c_str(), forward, false, find_next);
    }
    void stop_finding() override { client_->StopFinding(); }
    void execute_javascript(const std::string &code) override { client_->ExecuteJavaScript(code.c_str()); }
    void pass_on(t_symbol *selector, long argc, t_atom *argv) override { client_->OnAnything(selector, argc, argv); }
    void theme_changed() override { client_->NotifyColorThemeChanged(); }

    void cursor_changed(const char *cursor) override
    {
        for (auto &[view, component] : views_)
            if (component)
                component->onCursorChange(cursor);
    }

    void focus_page() override
    {
        WebComponent *first = nullptr;
        // The loop runs to the end because a later window holder replaces an earlier fallback: if
        // the second of two views holds the window, the first is chosen and then overridden. With
        // no live component, focus stays where it is.
        for (auto &[view, component] : views_) {
            if (component && component->holds_page_window())
                first = component;
            else if (component && !first)
                first = component;
        }
        if (first)
            first->grabKeyboardFocus();
    }

    // The view is ignored: one client serves them all, so the answer is the same for each.
    unsigned long native_window(t_object *) override { return client_->native_window(); }

private:
    static void style(WebComponent &component, long rendermode)
    {
        // Any mode other than 1 draws off screen, and any other than 2 gets a white background.
        component.setRenderOffscreen(rendermode != 1);
        component.setBackground(rendermode == 2 ? juce::Colours::transparentWhite : juce::Colours::white);
    }

    WebComponent *component_in(t_object *view) const
    {
        // Starts null so that a view without the method yields null; the cast also gives null for
        // a component of another type.
        juce::Component *contained = nullptr;
        if (view && zgetfn(view, gensym("getcontainedcomponent")))
            object_method(view, gensym("getcontainedcomponent"), box_, &contained);
        return dynamic_cast<WebComponent *>(contained);
    }

    t_object *box_;
    // Must stay declared before client_, which is built from this renderer's pointer; members are
    // initialised in declaration order.
    std::shared_ptr<ImageRenderer> renderer_;
    std::shared_ptr<BrowserClient> client_;
    // Order matters: the first live entry loads the page and is the fallback for keyboard focus.
    std::vector<std::pair<t_object *, juce::Component::SafePointer<WebComponent>>> views_;
};

} // namespace

std::unique_ptr<JwebPage> make_jweb_page(t_object *box)
{
    // Startup is a probe here and is tried only when the engine is available. The start it takes
    // is given back below, so the caller must keep its own for as long as the page lives.
    if (!vyl_cef_isavailable() || vyl_cef_startup() != 0)
        return nullptr;
    vyl_cef_shutdown(0); // the box holds its own start
    return std::make_unique<EnginePage>(box);
}

} // namespace vyl::web
