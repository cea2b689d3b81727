/*
 * The slots of the interface classes' start-up order that only the
 * application fills (see interface_slots.h).
 */
#include "interface_slots.h"

#include "vyl/bitwrap.h"
#if VYL_APP_WINDOWED
#include "system_clipboard.h"
#include "drag_action_menu.h"
#include "midi_port_menu.h"
#include "vyl/internal/code_editing.h"
#include "vyl/internal/glbox.h"
#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jpluginwrapper.h"
#include "vyl/internal/jgraphics_tester.h"
#include "vyl/internal/jucefontpanel.h"
#include "vyl/internal/helpover.h"
#include "vyl/internal/markup_box.h"
#include "vyl/internal/draglist.h"
#include "vyl/internal/objects_by_category.h"
#include "vyl/internal/projectview.h"
#include "vyl/internal/query_list.h"
#include "vyl/internal/refbar.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/tour_boxes.h"
#include "vyl/jmouse.h"
#include "vyl/popup.h"
#include "vyl/internal/object_reveal.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/play_circle.h"
#include "vyl/internal/result_views.h"
#endif
#include "vyl/internal/browser_hooks.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/palettepopup.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/filldemo.h"
#include "vyl/internal/colourboxes.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/web_engine.h"
#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/graphics_hooks.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/styles_hooks.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/interface_classes.h"
#include "vyl/internal/jdatatest.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/filepreferences.h"
#include "vyl/internal/magnifier.h"
#include "vyl/internal/midisetup.h"
#include "vyl/internal/watchpoints.h"
#include "vyl/internal/conflict_viewer.h"
#include "vyl/internal/wiretap.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_qd.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/jmidifile.h"
#include "vyl/internal/jsoundfile.h"
#include "vyl/internal/jaudiowrapper.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/chooser.h"
#include "vyl/internal/dict_view.h"
#include "vyl/internal/editor_dialogs.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/obex.h"
#include "vyl/symbol.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/internal/preset.h"
#include "vyl/internal/lessonboxes.h"
#include "vyl/internal/lessonbrowser.h"
#include "vyl/internal/rectbar.h"
#include "vyl/internal/snapshotwindow.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/audio_hooks.h"
#include "vyl/internal/mgraphics.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/modifierkeys.h"
#include "vyl/quittask.h"
#include "vyl/typelist.h"

namespace vyl::app {

namespace {

// Dragged patcher files are named without their document suffix.
void patcher_document_types(uint32_t *types, short *count)
{
    t_typelist all;
    typelist_make(all, 1, count);
    for (short i = 0; i < *count; i++)
        types[i] = all[i];
}

void install_drag_hooks()
{
    t_jdrag_hooks hooks = {};
    hooks.modifiers = jkeyboard_getcurrentmodifiers;
    hooks.patcher_types = patcher_document_types;
#if VYL_APP_WINDOWED
    hooks.menu = drag_action_menu;
#endif
    jdrag_set_hooks(&hooks);
}

void release_graphics(void *)
{
    jgraphics_shutdown();
    bitwrap_quit();
}

/* The height-to-character-height ratio of the font at the size, which
   converts the font sizes of documents of the old file version; 0 when the
   font cannot be made. */
double font_ratio(t_symbol *font, double size)
{
    t_jfont *made =
        font ? jfont_create(font->s_name, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, size) : nullptr;
    if (!made)
        return 0;
    const double ratio = jfont_get_heighttocharheightratio(made);
    jfont_destroy(made);
    return ratio;
}

long image_readable(const char *name, short path)
{
    t_jsurface *surface = jgraphics_image_surface_create_from_file(name, path);
    if (surface)
        jgraphics_surface_destroy(surface);
    return surface != nullptr;
}

} // namespace

void fill_interface_slots()
{
    interface_classes_fill("jgraphics_init", jgraphics_init);
    // The message-driven drawing object repaints its owner box and reads
    // its text field, and the pen reads the box colours: the box layer lies
    // above the drawing library.
    interface_classes_fill("mgraphics_initclass", mgraphics_initclass);
    g_graphics_hooks.box_redraw = [](t_object *box) { jbox_redraw(reinterpret_cast<t_jbox *>(box)); };
    g_graphics_hooks.box_textfield = jbox_get_textfield;
    g_graphics_hooks.boxcolor_index = set_jrgba_from_boxcolor_index;
    interface_classes_fill("qd_initclass", qd_initclass);
    // The object categories come from the lookup files, in every run.
    interface_classes_fill("objdata_init", [] { objdata_init(); });
    interface_classes_fill("palettepopup_initclass", palettepopup_initclass);
    // The rectangle bar is a box that draws, in every run.
    interface_classes_fill("rectbar_initclass", rectbar_initclass);
    // The gradient editor box and the colour popup's boxes come with the
    // style class, and draw.
    g_styles_hooks.register_box_classes = [] {
        filldemo_initclass();
        colourboxes_initclass();
    };
    // Old documents' font sizes are converted by the fonts themselves.
    jpatcher_set_font_ratio_hook(font_ratio);
    // The inspector lies above the boxes and the patchers it inspects.
    interface_classes_fill("jinspector_initclass", jinspector_initclass);
    // So do the data views and their demonstration boxes, in every run.
    interface_classes_fill("jdataview_initclass", jdataview_initclass);
    // The list box is a client of the data views, in every run.
    interface_classes_fill("chooser_initclass", chooser_initclass);
    // The activity calendar records the files opened, in every run.
    interface_classes_fill("calendar_init", calendar_init);
    // The panel boxes are made with them: the documentation panels build
    // their patchers from them, headless runs keep and save them.
    interface_classes_fill("jdatatest_initclass", [] {
        jdatatest_initclass();
        panelboxes_initclass();
    });
    // The MIDI file and sound-file objects work on the toolkit's MIDI and
    // audio files, which the loader-only programs do without.
    interface_classes_fill("jmidifile_initclass", jmidifile_initclass);
    interface_classes_fill("jsoundfile_initclass", jsoundfile_initclass);
    interface_classes_fill("jaudiowrapper_initclass", jaudiowrapper_initclass);
    // The snapshots window and the toolbar's snapshot menu lie with the
    // inspector, above the patchers whose snapshots they show.
    interface_classes_fill("snapshotwindow_initclass", snapshotwindow_initclass);
    interface_classes_fill("toolbarsnapshotmenu_initclass", toolbarsnapshotmenu_initclass);
    // The Watchpoints window's table comes with the probes it lists.
    interface_classes_fill("wiretap_initclass", [] {
        wiretap_initclass();
        tapviewer_initclass();
    });
    // The table of a device's conflict window, which projects make by name.
    rcviewer_initclass();
    // The MIDI Setup window and its table, which the MIDI system opens, and
    // the File Preferences window, which projects make by name.
    midisetup_initclass();
    filepreferences_initclass();
    // The hub's windows lie with the inspector, above the parameters.
    param_set_window_classes(param_banks_window_initclass, param_hub_window_initclass);
    parameter_map_set_window_class(parameter_map_window_initclass);
    // The preset box draws through the drawing library, above the boxes.
    interface_classes_fill("jpreset_initclass", jpreset_initclass);
    // The web view box draws through the drawing library, beside the
    // start-up; it shows its address until pages are drawn into boxes.
    interface_classes_fill("cweb_initclass", cweb_initclass);
    // The image category lists only pictures the drawing layer reads.
    g_browser_hooks.image_readable = image_readable;
#if VYL_APP_WINDOWED
    // Plug-ins drive pages without a window; the web engine lies beside the
    // start-up.
    interface_classes_fill("vylcefbrowser_initclass", vylcefbrowser_initclass);
    // Boxes that render into a native window of their own.
    interface_classes_fill("jglbox_initclass", jglbox_initclass);
    // The drawing test box is a box that draws: it lives with the editor,
    // above both the box layer and the drawing library.
    interface_classes_fill("jgraphics_tester_initclass", jgraphics_tester_initclass);
    // The tour boxes and the holder of a tour's stop are the editor's; the
    // about window sits on the main display's work area.
    g_learning_hooks.register_tour_boxes = tourboxes_initclass;
    g_learning_hooks.toolbar_item_rect = tour_toolbaritemrect;
    g_learning_hooks.display_workarea = [](t_rect *rect) { jmonitor_getdisplayrect(1, 0, rect); };
    // Plug-in hosting is built on the toolkit's plug-in formats and editors.
    interface_classes_fill("jpluginwrapper_initclass", jpluginwrapper_initclass);
    // The markup box shows its text in a view of the toolkit.
    interface_classes_fill("markup_initclass", markup_initclass);
    // So does the dictionary tree box its dictionary, in a tree view.
    interface_classes_fill("dictionaryview_initclass", dictionaryview_initclass);
    // The reference sidebar's list is a sectioned list of the toolkit.
    interface_classes_fill("refbar_initclass", refbar_initclass);
    // The Lessons panel's list, topic menu and bubbles, the player's
    // position bar and the step popup's title bar are the editor's.
    interface_classes_fill("lessonbrowser_initclass", [] {
        lessonbrowser_initclass();
        lessonboxes_initclass();
    });
    // An operator's hover help measures and paints its bubble.
    interface_classes_fill("helpover_initclass", helpover_initclass);
    // The browser's result views are the editor's toolkit lists.
    interface_classes_fill("results_initclass", results_initclass);
    interface_classes_fill("photogrid2_initclass", photogrid2_initclass);
    // So are the object lists.
    interface_classes_fill("obc_initclass", obc_initclass);
    interface_classes_fill("querylist_initclass", querylist_initclass);
    interface_classes_fill("draglist_initclass", draglist_initclass);
    // A project's window shows its tree in the editor's toolkit tree.
    interface_classes_fill("projectview_initclass", projectview_initclass);
    // The audio category's rows show the editor's play circle.
    g_browser_hooks.playcircle_new = playcircle_new;
    g_browser_hooks.playcircle_reset = playcircle_reset;
    g_browser_hooks.playcircle_setstate = playcircle_setstate;
    g_browser_hooks.playcircle_setprogress = playcircle_setprogress;
#endif
    // The image buffer class and the release of the resampling tables at
    // quitting belong to the drawing libraries, which the start-up does
    // not link; the tables themselves are made when first used.
    sketch_image_init();
    quittask_install(as_method(release_graphics), nullptr);
    // Completion rows show the icon of their kind.
    jnewobj_set_kind_icon_hook(filekind_nametoicon);
    install_drag_hooks();
    // A print's popup bubble is the editor's object popup.
    g_objects_hooks.popup_new = popup_new;
    g_objects_hooks.popup_show = popup_show;
    g_objects_hooks.popup_free = popup_free;
#if VYL_APP_WINDOWED
    // A MIDI object's port chooser pops up the editor's menu.
    g_midi_hooks.popup = midi_port_menu;
#endif
    // The preference of the web engine's inspector port reaches the engine,
    // which lies above the preferences.
    g_files_hooks.web_port_set = [](long port) { cweb_setremotedebuggingport(static_cast<int>(port)); };
    g_files_hooks.web_port_get = [] { return static_cast<long>(cweb_getremotedebuggingport()); };
    // The proxy preference is the engine's proxy file.
    g_files_hooks.web_proxy_get = web_engine_copy_proxy_address;
    g_files_hooks.web_proxy_set = web_engine_store_proxy_address;
#if VYL_APP_WINDOWED
    // Text fields measure and draw with the editor's fonts.
    editor_install_text_drawing();
    // Text windows get their frame, and the code box its class.
    code_editing_install();
    // The menu bar object edits its script in the editor's box editor.
    g_objects_hooks.box_editor = [](t_object *object, const char *text, const char *label, char **result) {
        t_object *box = nullptr;
        object_obex_lookup(object, gensym("#B"), &box);
        return box ? jdialog_boxeditorwindow(box, nullptr, text, label, 0, result) : -1L;
    };
    // The Console window's boxes are the editor's; the message debugger
    // shows where a traced message came from in a patcher view.
    g_console_hooks.window_classes = editor_console_initclasses;
    g_console_hooks.show_window = vylwindowcontroller_showstandalone;
    g_console_hooks.window_rect = vylwindowcontroller_getstandalonerect;
    // The capture warning is a banner of the Console window's patcher.
    g_audio_hooks.show_console_patcher = [] {
        vylwindowcontroller_showstandalone();
        return vylwindowcontroller_getstandalonepatcher();
    };
    quittask_install(as_method(+[](void *) { vylwindowcontroller_shutdown(); }), nullptr);
    g_kernel_hooks.object_reveal = object_reveal;
    g_appshell_hooks.export_image = patcherview_doexportimage;
    g_appshell_hooks.magnifier_toggle = magnifier_toggle;
    jucefontpanel_install(); // the font panel object shows the Fonts panel
    g_kernel_hooks.object_show = +[](long count, t_object **objects, long open) {
        open ? object_show(count, objects, nullptr) : object_show_ifvisible(count, objects, nullptr);
    };
    // New boxes may be placed by the pointer, which the box layer cannot see.
    jpatchercontroller_set_mouse_hook(jmouse_getposition_global);
    // Duplicating reads Shift, which only the application can see.
    jpatchercontroller_set_modifiers_hook(jkeyboard_getcurrentmodifiers);
    // Copies and pastes reach other programs through the toolkit.
    install_system_clipboard();
#endif
}

} // namespace vyl::app
