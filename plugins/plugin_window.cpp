/*
 * The plug-in's editor: in a window of its own ("openeditor", closed by
 * "closeeditor", "close", its close button or freeing), or as a generic
 * parameter editor in a viewport for an owner's view ("geteditor", the
 * class "jpluginwrapper_editorview").
 */
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/registration.h"
#include "wrapper.h"

namespace vyl::plugins {

namespace {

// Shows a plug-in's editor in a desktop window, and makes separate view objects that hold a
// generic parameter editor. The window and editor pointers in WrapperParts are the shared state:
// openeditor sets them, and both ways of closing clear them. The close button goes through
// windowClosing, which sends notifyclose and then deletes the window; closeeditor deletes it
// directly. Views made by geteditor stand apart from that window, and need editorview_class_setup
// to have run first.
t_object *application()
{
    return static_cast<t_object *>(gensym("vyl")->s_thing);
}

} // namespace

class PluginWindow : public juce::DocumentWindow {
public:
    PluginWindow(PluginWrapper *wrapper, juce::Component *editor)
        : juce::DocumentWindow(wrapper->parts->instance->getName(), juce::Colours::lightblue,
                               minimiseButton | closeButton),
          wrapper_(wrapper)
    {
        setUsingNativeTitleBar(true);
        setBounds(100, 100, 400, 300);
        // The window owns the editor from here on and takes its size, so of the bounds above the
        // position is what lasts. The editor pointer in WrapperParts is only borrowed and dies
        // with the window.
        setContentOwned(editor, true);
        setVisible(true);
        setBroughtToFrontOnMouseClick(true);
    }

    void activeWindowStatusChanged() override
    {
        // While the window is being closed, a late change of focus must not make the wrapper the
        // active window again.
        if (isActiveWindow() && !closing)
            windowBecomingActive();
    }

    void closeButtonPressed() override { windowClosing(); }

    /* The application's active window is the wrapper's while this is. */
    void windowBecomingActive()
    {
        if (t_object *app = application()) {
            object_attr_setobj(app, gensym("activewindow"), &wrapper_->ob);
            object_attr_setobj(app, gensym("activenonfloatingwindow"), &wrapper_->ob);
        }
    }

    void windowClosing()
    {
        closing = true;
        object_method(wrapper_, gensym("notifyclose"));
        // Must come last, as no member may be touched afterwards. notifyclose has by now cleared
        // the wrapper's pointer, so closeeditor cannot delete the window a second time.
        delete this;
    }

    void bringEditorWindowToFront() { toFront(true); }

    bool closing = false;

private:
    PluginWrapper *wrapper_;
};

namespace {

void notifyclose(PluginWrapper *x)
{
    // Listeners are told first, while getcomponent and windowrect still answer for the open
    // window.
    object_notify(x, gensym("windowclosing"), nullptr);
    x->parts->window = nullptr;
    x->parts->editor = nullptr;
}

void openeditor(PluginWrapper *x, t_atom_long, t_atom_long left, t_atom_long top)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in)
        return;
    WrapperParts &p = *x->parts;
    // A position of 0 0 means "leave it where it is", so it cannot be asked for as a place.
    const bool move = left != 0 || top != 0;
    if (!p.window) {
        juce::Component *editor = in->createEditorIfNeeded();
        // A plug-in without an editor of its own gets the generic one, made from its parameters.
        if (!editor)
            editor = new juce::GenericAudioProcessorEditor(*in);
        editor->setBroughtToFrontOnMouseClick(false);
        p.editor = editor;
        p.window = new PluginWindow(x, editor);
        if (!move)
            return;
    }
    p.window->bringEditorWindowToFront();
    if (move)
        p.window->setTopLeftPosition(int(left), int(top));
}

void closeeditor(PluginWrapper *x)
{
    WrapperParts &p = *x->parts;
    // Cleared only when it is this wrapper, so that another window's claim stays.
    if (t_object *app = application(); app && object_attr_getobj(app, gensym("activewindow")) == &x->ob)
        object_attr_setobj(app, gensym("activewindow"), nullptr);
    if (PluginWindow *window = p.window) {
        // Set before hiding, since that can change the active window and call back into
        // activeWindowStatusChanged.
        window->closing = true;
        window->setVisible(false);
        p.window = nullptr;
        delete window;
    }
    p.editor = nullptr;
}

void close(PluginWrapper *x, t_symbol *, long, t_atom *)
{
    closeeditor(x);
}

void getcomponent(PluginWrapper *x, juce::Component **out)
{
    *out = x->parts->editor;
}

/* The window's place and size; 0 0 500 200 without one (or for a window
   too small to tell). */
t_kernel_err windowrect_get(PluginWrapper *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    juce::Rectangle<int> r(0, 0, 500, 200);
    if (x->parts && x->parts->window) {
        r = x->parts->window->getBounds();
        // Both sides must be under 2: bounds of 100 100 1 1 read as 100 100 500 200, but 1 by 50
        // is reported as it is.
        if (r.getWidth() < 2 && r.getHeight() < 2)
            r.setSize(500, 200);
    }
    const double values[] = {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, values[i]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

t_kernel_err windowrect_set(PluginWrapper *, t_object *, long count, t_atom *)
{
    return count < 4 ? KERNEL_ERR_GENERIC : KERNEL_ERR_NONE;
}

// The object header comes first, so that a pointer to the view is also a pointer to its t_object,
// as geteditor's cast needs.
struct EditorView {
    t_object ob;
    juce::Viewport *viewport;
    char enablehscroll;
    char enablevscroll;
};

t_class *s_view_class = nullptr;

void *view_new(PluginWrapper *x)
{
    auto *v = static_cast<EditorView *>(object_alloc(s_view_class));
    if (!v)
        return nullptr;
    v->viewport = new juce::Viewport();
    // The viewport owns this editor and deletes it with itself. The editor keeps a reference to
    // the instance, so the view must be freed before the instance is. geteditor has checked that
    // there is one.
    v->viewport->setViewedComponent(new juce::GenericAudioProcessorEditor(*x->parts->instance), true);
    v->enablehscroll = v->enablevscroll = 1;
    return v;
}

void view_free(EditorView *v)
{
    if (juce::Component *parent = v->viewport->getParentComponent())
        parent->removeChildComponent(v->viewport);
    delete v->viewport;
}

void view_patchercomponent(EditorView *v, juce::Component **out)
{
    *out = v->viewport;
}

void view_updateoffset(EditorView *v, double left, double top)
{
    // Moves the content, not the viewport: an offset of -20 -50 brings the content's point 20 50
    // to the top left corner. Fractions are cut off towards zero.
    if (juce::Component *viewed = v->viewport->getViewedComponent())
        viewed->setTopLeftPosition(int(left), int(top));
}

template <char EditorView::*Flag, bool Horizontal>
t_kernel_err scroll_set(EditorView *v, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    v->*Flag = atom_getlong(atoms) != 0;
    // The toolkit takes both settings at once, the vertical one first, so the flag that did not
    // change is passed along too.
    v->viewport->setScrollBarsShown(v->enablevscroll, v->enablehscroll);
    return KERNEL_ERR_NONE;
}

t_object *geteditor(PluginWrapper *x)
{
    if (!live_instance(x))
        return nullptr;
    // No pointer to the view is kept here; the caller has the only one and must free it.
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("jpluginwrapper_editorview"), x));
}

} // namespace

void close_window(PluginWrapper *x)
{
    closeeditor(x);
}

void editor_class_setup(t_class *c)
{
    const MethodEntry methods[] = {
        {"openeditor", as_method(openeditor)},   {"geteditor", as_method(geteditor)},
        {"closeeditor", as_method(closeeditor)}, {"getcomponent", as_method(getcomponent)},
        {"notifyclose", as_method(notifyclose)},
    };
    add_methods(c, methods);
    class_addmethod(c, as_method(close), "close", ATOMTYPE_GIMME, 0);
    class_addattr(c, attribute_new("windowrect", gensym("float64"), 0, as_method(windowrect_get),
                                   as_method(windowrect_set)));
}

void editorview_class_setup()
{
    t_class *c = class_new("jpluginwrapper_editorview", as_method(view_new), as_method(view_free),
                           sizeof(EditorView), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_patchercomponent), "patchercomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_updateoffset), "updateoffset", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("enablehscroll", gensym("char"), 0, nullptr,
                                     as_method((scroll_set<&EditorView::enablehscroll, true>)),
                                     long(offsetof(EditorView, enablehscroll))));
    class_addattr(c, attr_offset_new("enablevscroll", gensym("char"), 0, nullptr,
                                     as_method((scroll_set<&EditorView::enablevscroll, false>)),
                                     long(offsetof(EditorView, enablevscroll))));
    class_register(gensym("nobox"), c);
    // view_new allocates from this class, so it must be set before the first geteditor.
    s_view_class = c;
}

} // namespace vyl::plugins
