/*
 * The script scanners: strings, comments, numbers, operators, brackets,
 * punctuation and words, and the two word classifications (JavaScript's
 * keywords and functions; the expression language's keywords, named
 * constants and functions).  The colour of each token type is the named
 * colour of its language.
 */
#include "code_tokenisers.h"

#include "syntax_tokens.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor::code {
namespace {

using Iterator = juce::CodeDocument::Iterator;

// Compares with the ASCII range. isOctal and isHex share this signature, so any of the three can
// be handed to skipDigits as its digit test.
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool isOctal(juce::juce_wchar c)
{
    return c >= '0' && c <= '7';
}

bool isHex(juce::juce_wchar c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A digit may continue a word but not begin one, so readScriptToken can send a leading digit to
// the number parsers before it tries a word.
bool startsWord(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetter(c) || c == '_' || c == '@';
}

bool inWord(juce::juce_wchar c)
{
    return startsWord(c) || juce::CharacterFunctions::isDigit(c);
}

// Peeks before it skips, so the first refused character stays unread for the caller. At the end of
// the text the peek gives 0, which none of the digit tests accepts, so the loop ends there. The
// count lets callers refuse an empty run.
int skipDigits(Iterator &source, bool (*accept)(juce::juce_wchar))
{
    int n = 0;
    while (accept(source.peekNextChar())) {
        source.skip();
        ++n;
    }
    return n;
}

/* One "l", "L", "u" or "U" may follow; the number must end there. */
bool skipNumberSuffix(Iterator &source)
{
    // One suffix letter is taken at most: "10L" passes, while "10UL" fails because the L is still
    // there when the end is tested. "12ab" fails the same way.
    const juce::juce_wchar c = source.peekNextChar();
    if (c == 'l' || c == 'L' || c == 'u' || c == 'U')
        source.skip();
    return !juce::CharacterFunctions::isLetterOrDigit(source.peekNextChar());
}

// Takes digits, an optional point with more digits, an optional exponent and an optional "f". It
// may move the iterator and still answer false, which is harmless because parseNumber hands it a
// copy.
bool parseFloat(Iterator &source)
{
    int digits = skipDigits(source, isDigit);
    bool point = false, exponent = false;
    if (source.peekNextChar() == '.') {
        source.skip();
        point = true;
        digits += skipDigits(source, isDigit);
    }
    // Digits on either side of the point are enough, so ".5" and "5." go on, but a lone "." stops
    // here and is left to be read as punctuation.
    if (digits == 0)
        return false;
    const juce::juce_wchar e = source.peekNextChar();
    if (e == 'e' || e == 'E') {
        source.skip();
        const juce::juce_wchar sign = source.peekNextChar();
        if (sign == '+' || sign == '-')
            source.skip();
        // An exponent sign without digits refuses the whole number and not just its tail: "2e+" is
        // no float, although the 2 was read.
        if (skipDigits(source, isDigit) == 0)
            return false;
        exponent = true;
    }
    const juce::juce_wchar f = source.peekNextChar();
    if (f == 'f' || f == 'F') {
        source.skip();
        return true;
    }
    // A plain run of digits is refused so that the integer parsers get it: "42" fails here, while
    // "42.", "4e2" and "42f" count as floats.
    return point || exponent;
}

// At least one digit must follow the x, so "0x1F" passes and a bare "0x" does not.
bool parseHex(Iterator &source)
{
    if (source.nextChar() != '0')
        return false;
    const juce::juce_wchar x = source.nextChar();
    return (x == 'x' || x == 'X') && skipDigits(source, isHex) > 0 && skipNumberSuffix(source);
}

// Needs an octal digit straight after the zero. "0" and "08" therefore fall through to
// parseDecimal, and so does "018", where the 8 is still unread when the suffix test looks for the
// end of the number.
bool parseOctal(Iterator &source)
{
    if (source.nextChar() != '0' || !isOctal(source.peekNextChar()))
        return false;
    skipDigits(source, isOctal);
    return skipNumberSuffix(source);
}

bool parseDecimal(Iterator &source)
{
    return skipDigits(source, isDigit) > 0 && skipNumberSuffix(source);
}

// The opening character is also the closing one, so a single quote inside double quotes is plain
// text. A backslash takes the next character with it, which keeps an escaped quote from ending the
// string. A line break does not end it either: an unclosed string runs to the end of the text,
// where nextChar gives 0.
void readString(Iterator &source)
{
    const juce::juce_wchar quote = source.nextChar();
    for (;;) {
        const juce::juce_wchar c = source.nextChar();
        if (c == quote || c == 0)
            return;
        if (c == '\\')
            source.skip();
    }
}

/* After "/": an operator, or a comment to the end of the line or up to
   and including the next star-slash. */
int readSlash(Iterator &source)
{
    source.skip();
    const juce::juce_wchar c = source.peekNextChar();
    if (c == '=') {
        source.skip();
        return tokenOperator;
    }
    if (c == '/') {
        source.skipToEndOfLine();
        return tokenComment;
    }
    if (c != '*')
        return tokenOperator;
    source.skip();
    // Starting from 0 keeps the star that opened the comment from counting as the one that closes
    // it, so slash, star, slash is still an open comment. An unclosed comment ends with the text.
    for (juce::juce_wchar last = 0; !source.isEOF();) {
        const juce::juce_wchar now = source.nextChar();
        if (last == '*' && now == '/')
            break;
        last = now;
    }
    return tokenComment;
}

bool skipIf(Iterator &source, juce::juce_wchar c)
{
    if (source.peekNextChar() != c)
        return false;
    source.skip();
    return true;
}

/* "&", "|" and "^": alone, with "=", or doubled with an optional "=". */
int readDoubling(Iterator &source, juce::juce_wchar c)
{
    // For "&&=" the first test finds no "=", the second takes the other "&" and the last takes the
    // "=". For "&=" the first test succeeds and nothing more is read.
    source.skip();
    if (!skipIf(source, '=') && skipIf(source, c))
        skipIf(source, '=');
    return tokenOperator;
}

// Tries a number straight after the sign, so "-5" is one integer token, and so is the "-5" in
// "a-5", since the scanner does not look back at what came before. Otherwise "--" or "-=" is taken
// whole, or the minus alone.
int readMinus(Iterator &source)
{
    source.skip();
    const int number = parseNumber(source);
    if (number >= 0)
        return number;
    if (!skipIf(source, '-'))
        skipIf(source, '=');
    return tokenOperator;
}

// Consumes the whole word but stores no more than 18 characters of it. Both classifiers treat a
// word of over 16 characters as an identifier by its length, so a shortened word is never matched
// against a list.
int readWord(Iterator &source, int (*classify)(const juce::String &, int))
{
    juce::String word;
    int length = 0;
    while (inWord(source.peekNextChar())) {
        const juce::juce_wchar c = source.nextChar();
        if (length++ < 18)
            word += juce::String::charToString(c);
    }
    return classify(word, length);
}

bool listed(const std::initializer_list<const char *> &words, const juce::String &word)
{
    return std::any_of(words.begin(), words.end(), [&word](const char *w) { return word == w; });
}

/* Keyword tables by length, 2 to 6, and one for 7 to 16 characters. */
bool isReservedKeyword(const std::initializer_list<const char *> *byLength, const juce::String &word, int length)
{
    // The length check keeps the index inside the six rows: "for" has 3 letters and uses row 1,
    // "function" has 8, is capped to 7 and uses row 5. A length of 1 would give -1.
    if (length < 2 || length > 16)
        return false;
    return listed(byLength[std::min(length, 7) - 2], word);
}

// Each word must stand in the row for its length, as isReservedKeyword searches a single row. A
// word put in another row is never found.
const std::initializer_list<const char *> k_jsKeywords[] = {
    {"if", "do", "or", "in"},
    {"for", "int", "new", "try", "xor", "and", "var", "not"},
    {"void", "this", "true", "with", "else", "null", "enum", "case", "goto"},
    {"while", "bitor", "break", "catch", "class", "compl", "const", "false", "throw", "final", "or_eq"},
    {"return", "typeof", "and_eq", "bitand", "delete", "double", "extern", "friend", "inline", "not_eq", "public",
     "sizeof", "static", "switch", "xor_eq"},
    {"continue", "default", "instanceof", "private", "protected", "function", "volatile"},
};

bool isExprKeyword(const juce::String &word, int length)
{
    if (listed({"if", "do", "or", "in", "for", "xor", "and", "not", "out", "else", "while", "break", "return",
                "continue"},
               word))
        return true;
    // in1 to in19 and out1 to out19
    for (const char *stem : {"in", "out"}) {
        // At most two characters may follow the stem, which bounds the number before it is parsed.
        // "in19" passes and "in20" fails on its value; "in05" fails on its leading zero.
        if (!word.startsWith(stem) || length > static_cast<int>(std::strlen(stem)) + 2)
            continue;
        const juce::String number = word.substring(static_cast<int>(std::strlen(stem)));
        if (number.containsOnly("0123456789") && number.isNotEmpty() && number[0] != '0' && number.getIntValue() <= 19)
            return true;
    }
    return false;
}

// Takes a name in all lower case or all upper case: "pi" and "PI" match, but "Pi" does not,
// because it differs from its own upper-case form.
bool isNamedConstant(const juce::String &word)
{
    static const std::initializer_list<const char *> names = {
        "pi", "twopi", "halfpi", "invpi", "degtorad", "radtodeg", "e", "ln2", "ln10", "log10e", "log2e", "sqrt2",
        "sqrt1_2"};
    return listed(names, word) || (listed(names, word.toLowerCase()) && word == word.toUpperCase());
}

// The editor looks colours up by token number, so the position of an entry in the scheme is its
// token type. The list passed in must follow the order of the scanner's types; the names have no
// part in that lookup.
juce::CodeEditorComponent::ColourScheme schemeOf(const std::initializer_list<std::pair<const char *, const char *>> &types)
{
    juce::CodeEditorComponent::ColourScheme scheme;
    for (const auto &[name, colour] : types) {
        juce::Colour c(0u);
        jcolor_getjucecolor(gensym(colour), c);
        scheme.set(name, c);
    }
    return scheme;
}

void addOnce(juce::StringArray &list, const juce::String &name)
{
    list.addIfNotAlreadyThere(name);
}

} // namespace

int parseNumber(Iterator &source)
{
    // The float attempt has to come first, since parseDecimal would accept the "1" of "1.5" and
    // stop at the point. Octal comes before decimal, but both give the same token type.
    const struct {
        bool (*parse)(Iterator &);
        int type;
    } attempts[] = {{parseFloat, tokenFloat}, {parseHex, tokenInteger}, {parseOctal, tokenInteger},
                    {parseDecimal, tokenInteger}};
    for (const auto &attempt : attempts) {
        // Each attempt runs on a fresh copy, and the caller's iterator moves only when one
        // succeeds. This is what lets the parsers give up halfway.
        Iterator trial(source);
        if (attempt.parse(trial)) {
            source = trial;
            return attempt.type;
        }
    }
    return -1;
}

int readScriptToken(Iterator &source, int (*classifyWord)(const juce::String &, int))
{
    source.skipWhitespace();
    const juce::juce_wchar c = source.peekNextChar();
    // Each branch except the one for the end of the text consumes at least one character. New
    // branches must do the same, or a caller that reads tokens in a loop would stay at one place.
    switch (c) {
    case 0:
        return tokenError;
    case '"':
    case '\'':
        readString(source);
        return tokenString;
    case '/':
        return readSlash(source);
    case '(': case ')': case '[': case ']': case '{': case '}':
        source.skip();
        return tokenBracket;
    case ',': case ':': case ';':
        source.skip();
        return tokenPunctuation;
    // A point can open a number: ".5" is a float, while the point in "a.b" is punctuation.
    case '.': {
        const int number = parseNumber(source);
        if (number >= 0)
            return number;
        source.skip();
        return tokenPunctuation;
    }
    case '-':
        return readMinus(source);
    case '+':
        source.skip();
        if (!skipIf(source, '+'))
            skipIf(source, '=');
        return tokenOperator;
    // One "=" is joined at most, so "===" comes out as "==" and "=", two tokens of the same type.
    case '!': case '%': case '*': case '=':
        source.skip();
        skipIf(source, '=');
        return tokenOperator;
    case '&': case '|': case '^':
        return readDoubling(source, c);
    case '<': case '>':
        source.skip();
        if (!skipIf(source, '=') && skipIf(source, '<'))
            skipIf(source, '=');
        return tokenOperator;
    case '?': case '~':
        source.skip();
        return tokenOperator;
    default:
        break;
    }
    // When no parser accepts the number, one digit becomes an error and scanning resumes after it:
    // "12ab" gives errors for 1 and 2, then the word "ab".
    if (isDigit(c)) {
        const int number = parseNumber(source);
        if (number >= 0)
            return number;
        source.skip();
        return tokenError;
    }
    if (startsWord(c))
        return readWord(source, classifyWord);
    source.skip();
    return tokenError;
}

// Keywords win over function names, and core functions over object functions, so a name added to a
// list cannot change the colour of a keyword. The length limits also apply to added names.
int JSCodeTokeniser::classify(const juce::String &word, int length)
{
    if (length < 2 || length > 16)
        return tokenIdentifier;
    if (isReservedKeyword(k_jsKeywords, word, length))
        return tokenKeyword;
    if (jsCoreFunctions().contains(word))
        return tokenCoreFunction;
    if (jsObjectFunctions().contains(word))
        return tokenObjectFunction;
    return tokenIdentifier;
}

int JSCodeTokeniser::readNextToken(Iterator &source)
{
    return readScriptToken(source, classify);
}

juce::CodeEditorComponent::ColourScheme JSCodeTokeniser::getDefaultColourScheme()
{
    // The order is that of ScriptToken. It ends before tokenNamedConstant, which the JavaScript
    // classifier does not return.
    return schemeOf({{"Error", "jed_js_error"},
                     {"Comment", "jed_js_comment"},
                     {"Keyword", "jed_js_keyword"},
                     {"Identifier", "jed_js_identifier"},
                     {"Integer", "jed_js_integer"},
                     {"Float", "jed_js_float"},
                     {"String", "jed_js_string"},
                     {"Operator", "jed_js_operator"},
                     {"Bracket", "jed_js_bracket"},
                     {"Punctuation", "jed_js_punctuation"},
                     {"JS Core Function", "jed_js_corefunction"},
                     {"Vyl JS Object Function", "jed_js_vylfunction"}});
}

// The lists belong to the language and not to one tokeniser, so an added name counts for every
// JSCodeTokeniser from its next scan on. Adding a name twice has no effect.
void JSCodeTokeniser::addFunctionName(const juce::String &name, bool objectFunction)
{
    addOnce(objectFunction ? jsObjectFunctions() : jsCoreFunctions(), name);
}

int ExprCodeTokeniser::classify(const juce::String &word, int length)
{
    // A single letter is settled here, so "e" and "E" are the one-letter constants and any other
    // is an identifier, without a look at the function lists.
    if (length == 1)
        return word == "e" || word == "E" ? tokenNamedConstant : tokenIdentifier;
    if (length > 16)
        return tokenIdentifier;
    if (isExprKeyword(word, length))
        return tokenKeyword;
    // The longest constants, such as "degtorad", have 8 characters, so longer words skip the
    // search.
    if (length < 9 && isNamedConstant(word))
        return tokenNamedConstant;
    if (exprCoreFunctions().contains(word))
        return tokenCoreFunction;
    if (exprUserFunctions().contains(word))
        return tokenObjectFunction;
    return tokenIdentifier;
}

int ExprCodeTokeniser::readNextToken(Iterator &source)
{
    return readScriptToken(source, classify);
}

juce::CodeEditorComponent::ColourScheme ExprCodeTokeniser::getDefaultColourScheme()
{
    // Thirteen entries in the order of ScriptToken, with the named constant last.
    return schemeOf({{"Error", "jed_expr_error"},
                     {"Comment", "jed_expr_comment"},
                     {"Keyword", "jed_expr_keyword"},
                     {"Identifier", "jed_expr_identifier"},
                     {"Integer", "jed_expr_integer"},
                     {"Float", "jed_expr_float"},
                     {"String", "jed_expr_string"},
                     {"Operator", "jed_expr_operator"},
                     {"Bracket", "jed_expr_bracket"},
                     {"Punctuation", "jed_expr_punctuation"},
                     {"Expr Core Function", "jed_expr_corefunction"},
                     {"Expr User Function", "jed_expr_userfunction"},
                     {"Expr Named Constant", "jed_expr_namedconstant"}});
}

void ExprCodeTokeniser::addFunctionName(const juce::String &name, bool userFunction)
{
    addOnce(userFunction ? exprUserFunctions() : exprCoreFunctions(), name);
}

namespace {

// The toolkit's numbering of the Lua and C++ scanners, with the colours.
const std::initializer_list<std::pair<const char *, const char *>> k_toolkitTypes = {
    {"Error", "jed_expr_error"},          {"Comment", "jed_expr_comment"}, {"Keyword", "jed_expr_keyword"},
    {"Operator", "jed_expr_operator"},    {"Identifier", "jed_expr_identifier"},
    {"Integer", "jed_expr_integer"},      {"Float", "jed_expr_float"},   {"String", "jed_expr_string"},
    {"Bracket", "jed_expr_bracket"},      {"Punctuation", "jed_expr_punctuation"}};

} // namespace

// The scanning is inherited from the toolkit. Its types put the operator before the identifier,
// unlike ScriptToken, so the two tables cannot be swapped.
juce::CodeEditorComponent::ColourScheme VylLuaCodeTokeniser::getDefaultColourScheme()
{
    return schemeOf(k_toolkitTypes);
}

void VylLuaCodeTokeniser::addFunctionName(const juce::String &name, bool userFunction)
{
    addOnce(userFunction ? luaUserFunctions() : luaCoreFunctions(), name);
}

juce::CodeEditorComponent::ColourScheme VylCPlusPlusCodeTokeniser::getDefaultColourScheme()
{
    // The C++ scanner has one type more than the shared ten, the preprocessor line, numbered 10.
    // It must be set after the others to land at that index.
    juce::CodeEditorComponent::ColourScheme scheme = schemeOf(k_toolkitTypes);
    juce::Colour c(0u);
    jcolor_getjucecolor(gensym("jed_cpp_preprocessor"), c);
    scheme.set("Preprocessor", c);
    return scheme;
}

// The match is exact, with the leading dot and in lower case; any other text gives null. Each call
// makes a new tokeniser, which the caller owns.
std::unique_ptr<juce::CodeTokeniser> makeTokeniser(const juce::String &syntax)
{
    if (syntax == ".cpp")
        return std::make_unique<VylCPlusPlusCodeTokeniser>();
    if (syntax == ".js")
        return std::make_unique<JSCodeTokeniser>();
    if (syntax == ".zyvexpr")
        return std::make_unique<ExprCodeTokeniser>();
    if (syntax == ".lua")
        return std::make_unique<VylLuaCodeTokeniser>();
    return nullptr;
}

} // namespace vyl::editor::code
