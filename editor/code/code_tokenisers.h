/*
 * The scanners of the two script languages the code editor colours
 * itself: JavaScript ("JSCodeTokeniser") and the expression language
 * ("ExprCodeTokeniser").  Both read the same characters into the same
 * tokens and differ only in how they classify words; their function-name
 * lists grow at run time (syntax_addtoken).
 */
#ifndef VYL_EDITOR_CODE_CODE_TOKENISERS_H
#define VYL_EDITOR_CODE_CODE_TOKENISERS_H

#include <juce_gui_extra/juce_gui_extra.h>

namespace vyl::editor::code {

/* The token types both scanners share; words beyond 9 are classified. */
enum ScriptToken {
    tokenError = 0,
    tokenComment,
    tokenKeyword,
    tokenIdentifier,
    tokenInteger,
    tokenFloat,
    tokenString,
    tokenOperator,
    tokenBracket,
    tokenPunctuation,
    tokenCoreFunction,
    tokenObjectFunction,
    tokenNamedConstant,
};

/* Reads one token: the characters and their classes; words go to the
   classifier with their first 18 characters and their whole length. */
int readScriptToken(juce::CodeDocument::Iterator &source, int (*classifyWord)(const juce::String &word, int length));

/* Reads a number at the iterator (see the rules in the source); answers
   its token type, or -1 with the iterator where it was. */
int parseNumber(juce::CodeDocument::Iterator &source);

class JSCodeTokeniser : public juce::CodeTokeniser {
public:
    int readNextToken(juce::CodeDocument::Iterator &source) override;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
    static int classify(const juce::String &word, int length);
    static void addFunctionName(const juce::String &name, bool objectFunction);
};

class ExprCodeTokeniser : public juce::CodeTokeniser {
public:
    int readNextToken(juce::CodeDocument::Iterator &source) override;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
    static int classify(const juce::String &word, int length);
    static void addFunctionName(const juce::String &name, bool userFunction);
};

/* The toolkit's Lua and C++ scanners with the editor's named colours. */
class VylLuaCodeTokeniser : public juce::LuaTokeniser {
public:
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
    static void addFunctionName(const juce::String &name, bool userFunction);
};

class VylCPlusPlusCodeTokeniser : public juce::CPlusPlusCodeTokeniser {
public:
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
};

/* The tokeniser for a syntax (".cpp", ".js", ".zyvexpr", ".lua"), or null. */
std::unique_ptr<juce::CodeTokeniser> makeTokeniser(const juce::String &syntax);

} // namespace vyl::editor::code

#endif
