/*
 * The function names that loaded classes register for the script
 * languages (syntax_addtoken), which the code editor colours as functions.
 * Process-wide, filled on the main thread at class set-up, never emptied.
 */
#ifndef VYL_EDITOR_CODE_SYNTAX_TOKENS_H
#define VYL_EDITOR_CODE_SYNTAX_TOKENS_H

#include <juce_core/juce_core.h>

namespace vyl::editor::code {

juce::StringArray &jsCoreFunctions();
juce::StringArray &jsObjectFunctions();
juce::StringArray &exprCoreFunctions();
juce::StringArray &exprUserFunctions();
juce::StringArray &luaCoreFunctions();
juce::StringArray &luaUserFunctions();

} // namespace vyl::editor::code

#endif
