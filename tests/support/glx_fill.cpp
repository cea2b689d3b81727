// The test renderer of the GL box tests: fills a native window with red
// through GLX, in a child window of its own with a GLX visual, as an
// object that renders with OpenGL would (apart from the toolkit's headers,
// which Xlib's names clash with).  The child takes no mouse events, so
// clicks on it reach the window it is embedded in.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

struct Renderer {
    Display *display = nullptr;
    Window child = 0;
    GLXContext context = nullptr;
    Colormap colormap = 0;
};

Renderer s_renderer;

} // namespace

/* 0 when the window was filled, -1 when the display has no OpenGL. */
int gltest_fill_red(unsigned long window, int width, int height)
{
    Renderer &r = s_renderer;
    if (!r.display) {
        r.display = XOpenDisplay(nullptr);
        if (!r.display)
            return -1;
    }
    int base = 0, events = 0;
    if (!glXQueryExtension(r.display, &base, &events))
        return -1;
    if (!r.child) {
        int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
        XVisualInfo *visual = glXChooseVisual(r.display, DefaultScreen(r.display), attributes);
        if (!visual)
            return -1;
        r.colormap = XCreateColormap(r.display, RootWindow(r.display, visual->screen), visual->visual, AllocNone);
        XSetWindowAttributes set = {};
        set.colormap = r.colormap;
        set.event_mask = 0; // presses pass to the window it lies in
        r.child = XCreateWindow(r.display, Window(window), 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                InputOutput, visual->visual, CWColormap | CWEventMask, &set);
        r.context = glXCreateContext(r.display, visual, nullptr, True);
        XFree(visual);
        XMapWindow(r.display, r.child);
        XSync(r.display, False);
    }
    if (!r.context || !glXMakeCurrent(r.display, r.child, r.context))
        return -1;
    glViewport(0, 0, width, height);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    XSync(r.display, False);
    return 0;
}

void gltest_release()
{
    Renderer &r = s_renderer;
    if (!r.display)
        return;
    glXMakeCurrent(r.display, None, nullptr);
    if (r.context)
        glXDestroyContext(r.display, r.context);
    if (r.child)
        XDestroyWindow(r.display, r.child);
    if (r.colormap)
        XFreeColormap(r.display, r.colormap);
    XSync(r.display, False);
    // The connection stays open: closing it unloads Mesa's driver, whose
    // blocks kept until the end would then be nameless to the leak check.
    r.child = 0;
    r.context = nullptr;
    r.colormap = 0;
}
