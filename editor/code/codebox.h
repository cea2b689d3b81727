/*
 * The code box ("codebox", namespace "box"): source code shown and edited
 * in every view of its patcher, saved with the patcher.  Its views share
 * one document.  The box compiles nothing: its button, Ctrl+Return and
 * "compile" send "compile" to its compile target.
 */
#ifndef VYL_EDITOR_CODE_CODEBOX_H
#define VYL_EDITOR_CODE_CODEBOX_H

#include <juce_gui_extra/juce_gui_extra.h>

#include "vyl/internal/jbox.h"
#include "vyl/linklist.h"

namespace vyl::editor::code {

class CodeBoxComponent;

struct t_codebox {
    t_jbox box;
    t_symbol *syntax;
    int32_t margin;
    long insidebar;
    juce::HashMap<t_object *, juce::Component::SafePointer<CodeBoxComponent>> *views;
    juce::CodeDocument *document; // owned; shared by every view's editor
    char *code;                   // owned UTF-8, or null
    t_object *target;             // the compile target, not owned
    t_linklist *errors;           // owned annotation dictionaries
    char dirty;
    char drawermode;
    char wheelguard;
    double textcolor[4];
    double bgcolor[4];
    char fontpanel_isfixedwidth;
};

} // namespace vyl::editor::code

/* Registers the class (with the text window's class). */
void codebox_initclass(void);

#endif
