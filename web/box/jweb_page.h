/*
 * The shown page of a web view box: its browser client, image renderer
 * and one component per patcher view.  Made with the box's first view
 * when the engine runs; without the engine there is none, and the box
 * keeps its attributes and paints its info panel.  Main thread.
 */
#ifndef VYL_WEB_JWEB_PAGE_H
#define VYL_WEB_JWEB_PAGE_H

#include <memory>
#include <string>
#include <vector>

#include "vyl/types.h"

namespace vyl::web {

class JwebPage {
public:
    virtual ~JwebPage() = default;

    /* A component for the view, hosted in the box's rectangle, loading
       url when it is not empty. */
    virtual void add_view(t_object *view, long rendermode, const std::string &url) = 0;
    /* Forgets the view; false when it never showed this box. */
    virtual bool remove_view(t_object *view) = 0;
    /* The views showing a component of the box, in the order made. */
    virtual std::vector<t_object *> views() const = 0;
    virtual void show_in(t_object *view, bool visible) = 0;
    virtual void load(const std::string &url) = 0;
    /* The page shown anew in the render mode, loading url again. */
    virtual void set_mode(long rendermode, const std::string &url) = 0;

    /* "back", "forward", "reload", "cut", "copy", "paste", "delete",
       "undo", "redo", "selectall". */
    virtual void command(const std::string &name) = 0;
    virtual bool can_go_back() const = 0;
    virtual bool can_go_forward() const = 0;
    virtual void find(const std::string &text, bool forward, bool find_next) = 0;
    virtual void stop_finding() = 0;
    /* Runs in the main frame, its URL the source. */
    virtual void execute_javascript(const std::string &code) = 0;

    /* A message the box has no method for, for the page's script objects. */
    virtual void pass_on(t_symbol *selector, long argc, t_atom *argv) = 0;
    virtual void theme_changed() = 0;

    virtual void cursor_changed(const char *cursor) = 0;
    /* The keys to the component holding the page's window, else the
       first. */
    virtual void focus_page() = 0;
    /* The X window holding the page on screen (0 for none). */
    virtual unsigned long native_window(t_object *view) = 0;
};

/* The page of the box, or none when the engine does not run. */
std::unique_ptr<JwebPage> make_jweb_page(t_object *box);

} // namespace vyl::web

#endif
