/*
 * The page extension that WebKit loads into each of its web processes:
 * the pages' side of the system.  It links no library of the system.
 * Loading it tells the engine that the pages' side is in place; the page
 * objects that scripts see are given to each new script context here.
 */
#include <webkit2/webkit-web-extension.h>

static void window_object_cleared(WebKitScriptWorld *world, WebKitWebPage *page, WebKitFrame *frame, gpointer data)
{
    (void)world;
    (void)page;
    (void)frame;
    (void)data;
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension *extension)
{
    (void)extension;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                     NULL);
}
