/*
 * The box editor call, and the editor's windows installed behind the
 * shell's dialogs.
 */
#include "vyl/internal/editor_dialogs.h"

#include <cstring>

#include "../canvas/patcher_component.h"
#include "vyl/internal/box_editor_window.h"
#include "name_password_dialog.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/jdialog.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

// Opens the modal editor over a box's component and returns the edited text, and also installs the
// editor's dialogs for the shell. The call answers 0 after OK and -1 when it is cancelled or
// cannot be shown, and then *result is left untouched. On success the text is a new sysmem block
// that passes to the caller; a null result skips the copy.
long jdialog_boxeditorwindow(t_object *box, t_object *view, const char *text, const char *label, long flags,
                             char **result)
{
    if (dialog_getsuppress() || !box)
        return -1;
    if (!view)
        view = jpatcher_get_firstview(jbox_get_patcher(box));
    if (!view)
        return -1;
    void *answer = nullptr; // views answer their canvas through an out argument
    object_method(view, gensym("patchercomponent"), &answer);
    auto *canvas = static_cast<vyl::editor::PatcherComponent *>(answer);
    juce::Component *parent = canvas ? canvas->boxComponentFromBox(box) : nullptr;
    if (!parent)
        return -1;
    // Bit 0 of flags selects single-line mode, in which Return confirms.
    vyl::editor::ModalEditorWindow window(parent, juce::String::fromUTF8(label ? label : ""),
                                          juce::String::fromUTF8(text ? text : ""), flags & 1);
    if (vyl::editor::run_modal_editor(window) != 1)
        return -1;
    if (result) {
        juce::String edited;
        window.getEditorText(edited);
        const char *utf8 = edited.toRawUTF8();
        // Counts bytes, not characters; the extra one carries the terminator.
        const size_t n = std::strlen(utf8);
        *result = sysmem_newptr(static_cast<t_ptr_size>(n + 1));
        if (*result)
            std::memcpy(*result, utf8, n + 1);
    }
    return 0;
}

void editor_install_dialogs(void)
{
    g_jdialog_toolkit.nameandpassword = vyl::editor::run_name_and_password;
    jdialog_install_asktext();
}
