// A desktop of fake windows behind the window objects' seam, for the tests
// that run without a display: each window keeps its flags, bounds and
// limits and counts what was asked of it; the desktop lists the fake
// windows (and stand-ins for windows of other kinds) in order.
#ifndef VYL_TESTS_FAKE_WINDOWS_H
#define VYL_TESTS_FAKE_WINDOWS_H

#include <string>
#include <vector>

#include "vyl/internal/jwind.h"

namespace editorsupport {

class FakeDesktop;

class FakeWindow : public vyl::windows::Window {
public:
    FakeWindow(FakeDesktop &desktop, t_jwind *jwind);
    ~FakeWindow() override;

    bool isResizable() override
    {
        return resizable;
    }
    void setResizable(bool on) override
    {
        resizable = on;
    }
    bool hasPlainBorder() override
    {
        return plain;
    }
    void setPlainBorder(bool on) override
    {
        change(plain, on);
    }
    bool hasButton(vyl::windows::Button b) override
    {
        return buttons[static_cast<int>(b)];
    }
    void setButton(vyl::windows::Button b, bool on) override
    {
        buttons[static_cast<int>(b)] = on;
        recreate();
    }
    bool isFloating() override
    {
        return floating;
    }
    void setFloating(bool on) override
    {
        change(floating, on);
    }
    bool isHud() override
    {
        return hud;
    }
    void setHud(bool on) override
    {
        hud = on;
        recreate();
    }
    bool isFullScreen() override
    {
        return fullscreen || maximised;
    }
    void setReallyFullScreen(bool on) override
    {
        fullscreen = on;
    }
    bool isMinimised() override
    {
        return minimised;
    }
    void setMinimised(bool on) override
    {
        minimised = on;
    }
    bool setMaximised(bool on) override
    {
        maximised = on;
        return true;
    }
    void zoom() override
    {
        maximised = !maximised;
    }
    void setTopmost(bool on) override
    {
        topmost = on;
    }
    void setRecreateDisabled(bool disabled) override;
    t_rect contentRect() override
    {
        return content;
    }
    void setContentRect(int x, int y, int w, int h) override
    {
        content = {double(x), double(y), double(w), double(h)};
    }
    t_pt position() override
    {
        return {content.x, content.y};
    }
    vyl::windows::Frame frame() override
    {
        return frame_sizes;
    }
    vyl::windows::Limits limits() override
    {
        return size_limits;
    }
    void setLimits(const vyl::windows::Limits &l) override
    {
        size_limits = l;
    }
    void moveIfOffDisplay() override {}
    void makeVisible() override
    {
        visible = true;
    }
    void makeInvisible() override
    {
        visible = false;
    }
    void updateComponent() override {}
    void updateTitle() override
    {
        ++title_updates;
    }
    void updateDirty() override
    {
        ++dirty_updates;
    }
    void updateBackgroundColor() override {}
    void updateUserWantsMenu() override
    {
        ++menu_updates;
    }
    void bringToFront() override;
    void toBehind(vyl::windows::Window &) override {}
    void repaint() override
    {
        ++repaints;
    }
    void refreshLook() override {}
    void *nativeHandle() override
    {
        return this;
    }
    void *peer() override
    {
        return this;
    }
    void *component() override
    {
        return this;
    }

    FakeDesktop &desktop;
    t_jwind *jwind;
    bool resizable = true, plain = false, floating = false, hud = false, fullscreen = false, minimised = false,
         maximised = false, topmost = false, visible = false;
    bool buttons[3] = {true, true, true};
    bool recreate_disabled = false, recreate_pending = false;
    int recreations = 0, title_updates = 0, dirty_updates = 0, menu_updates = 0, repaints = 0;
    t_rect content = {0, 0, 400, 300};
    vyl::windows::Frame frame_sizes;
    vyl::windows::Limits size_limits;

private:
    void change(bool &flag, bool on);
    void recreate();
};

class FakeDesktop : public vyl::windows::Desktop {
public:
    FakeDesktop();
    ~FakeDesktop() override;

    std::unique_ptr<vyl::windows::Window> makeWindow(t_jwind *jwind, t_object *owner) override;
    int count() override
    {
        return static_cast<int>(windows.size());
    }
    t_jwind *at(int index) override;
    t_jwind *active() override
    {
        return active_window;
    }
    t_rect mainUserArea() override
    {
        return {0, 24, 1280, 1000};
    }
    void reveal(const std::string &path) override
    {
        revealed.push_back(path);
    }
    void openInEditor(const std::string &path, const std::string &) override
    {
        opened.push_back(path);
    }
    bool displaysHaveSeparateSpaces() override
    {
        return false;
    }

    // A window of another kind (a console) at the end of the list.
    void addOtherWindow()
    {
        windows.push_back(nullptr);
    }
    FakeWindow *window_of(t_object *jwind);

    std::vector<FakeWindow *> windows; // null: a window of another kind
    t_jwind *active_window = nullptr;
    std::vector<t_jwind *> raised; // every window brought to the front, in turn
    std::vector<std::string> revealed, opened;
};

// A test owner in place of a patcher view: the attributes a window reads
// and forwards ("rect", "windowrect", "visiblecanvasrect", "title",
// "dirty", "filepath", "visible", "hashorizscroll", "hasvertscroll",
// "listwindow"), the component it shows and its frame ("getcomponent", "getframecomponent":
// whatever a test puts there), and every "activate", "processactive",
// "refreshscrollbarmode", "recreate_invis" and "recreate_vis" it is sent,
// kept as "selector value" lines.
struct TestOwner {
    t_object ob;
    double rect[4];
    double windowrect[4];
    double visiblecanvasrect[4];
    t_symbol *title;
    t_symbol *filepath;
    char dirty, visible, hashorizscroll, hasvertscroll, listwindow;
    void *component;
    void *frame;
    std::vector<std::string> *heard;
    char rawsave; // answers "rawsave" itself (heard), else saving goes on as for any owner
    t_object *patcher; // what its "patcher" attribute answers, as a view's does
};
TestOwner *test_owner_new();

} // namespace editorsupport

#endif
