/*
 * Text editing in a box (see text_edit_gesture.h).
 */
#include "text_edit_gesture.h"

#include "patcher_component.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/registration.h"

namespace vyl::editor {

void TextEditGesture::begin(t_object *boxObject, const char *text)
{
    BoxComponent *c = canvas.boxComponentFromBox(boxObject);
    if (!c)
        return;
    canvas.getSelectedBoxSet().deselectAll();
    canvas.forgetGroupIndividualBox();
    canvas.getSelectedPatchlineSet().deselectAll();
    c->beginEdit(nullptr);
    if (text)
        c->insertText(text);
}

BoxComponent *TextEditGesture::end()
{
    if (!box)
        return nullptr;
    t_object *patcher = canvas.getPatcher();
    t_dictionary *moniker = jpatcher_monikerforobject(patcher, box->box);
    box->endEdit();
    t_object *now = moniker ? jpatcher_objectformoniker(patcher, reinterpret_cast<t_object *>(moniker)) : nullptr;
    if (moniker)
        object_free(moniker);
    return now ? canvas.boxComponentFromBox(now) : nullptr;
}

void TextEditGesture::setHost(TextfieldHost *typed)
{
    host = typed;
    auto *c = dynamic_cast<BoxComponent *>(typed);
    PatcherComponent *top = canvas.getTopLevelPatcherComponent();
    TextEditGesture &window = top->getGestures().textEdit;
    if (&canvas == top)
        if (PatcherComponent *other = window.editingCanvas.getComponent(); other && other != &canvas)
            other->getGestures().textEdit.setHost(nullptr);
    if (box && box != c) {
        box->invalidateFrame();
        box->repaint();
    }
    box = c;
    window.editingCanvas = &canvas;
    static t_symbol *const attr_modified = gensym("attr_modified");
    static t_symbol *const editbox = gensym("editbox");
    if (t_object *view = canvas.getPatcherView())
        if (t_object *attr = object_attr_get(view, editbox))
            object_notify(view, attr_modified, attr);
}

void TextEditGesture::setHighlightedRegion(long start, long end)
{
    if (box)
        box->setTextHighlightedRegion(start, end);
}

void TextEditGesture::setCaretPosition(long position)
{
    if (box)
        box->setTextCaretPosition(position);
}

void TextEditGesture::endOnPress(t_hittestresult hit)
{
    PatcherComponent *editing = canvas.getTopLevelPatcherComponent()->getGestures().textEdit.editingCanvas.getComponent();
    if (editing)
        if (BoxComponent *edited = editing->getGestures().textEdit.box; edited && hit != HITTEST_SIZER)
            edited->endEdit();
}

bool TextEditGesture::takeEditAtRelease()
{
    bool was = editOnRelease;
    editOnRelease = false;
    return was;
}

void TextEditGesture::forget(BoxComponent *c)
{
    if (box == c)
        box = nullptr;
}

} // namespace vyl::editor
