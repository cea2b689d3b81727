/*
 * The function-name lists of the script languages and the exported call
 * that fills them.  In every build: a plug-in may register its names
 * where no editor will ever colour them.
 */
#include "syntax_tokens.h"

#include "vyl/syntax.h"

namespace vyl::editor::code {
namespace {

juce::StringArray &list(int which)
{
    static juce::StringArray lists[6];
    return lists[which];
}

} // namespace

juce::StringArray &jsCoreFunctions()
{
    return list(0);
}

juce::StringArray &jsObjectFunctions()
{
    return list(1);
}

juce::StringArray &exprCoreFunctions()
{
    return list(2);
}

juce::StringArray &exprUserFunctions()
{
    return list(3);
}

juce::StringArray &luaCoreFunctions()
{
    return list(4);
}

juce::StringArray &luaUserFunctions()
{
    return list(5);
}

} // namespace vyl::editor::code

using namespace vyl::editor::code;

void syntax_addtoken(t_symbol *syntax, const char *name, long flag)
{
    if (!syntax || !name)
        return;
    const juce::String language = juce::String::fromUTF8(syntax->s_name);
    juce::StringArray *target = nullptr;
    if (language == ".js")
        target = flag ? &jsObjectFunctions() : &jsCoreFunctions();
    else if (language == ".expr")
        target = flag ? &exprUserFunctions() : &exprCoreFunctions();
    else if (language == ".lua")
        target = flag ? &luaUserFunctions() : &luaCoreFunctions();
    if (target)
        target->addIfNotAlreadyThere(juce::String::fromUTF8(name));
}
