// Fuzzes the code editor's tokenisers: arbitrary bytes (as text) read by
// each of the four to the end; every token must move past its start, but
// at the end of the text.  Only UTF-8 is read: the editor turns any other
// text into UTF-8 or refuses it before it shows it, and the toolkit's
// document counts the characters of bytes that are not UTF-8 one way and
// walks them another.
#include <cstddef>
#include <cstdint>

#include "code_tokenisers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    const auto *text = reinterpret_cast<const char *>(data);
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
        return 0;
    juce::CodeDocument doc;
    doc.replaceAllContent(juce::String::fromUTF8(text, static_cast<int>(size)));
    for (const char *syntax : {".js", ".zyvexpr", ".lua", ".cpp"}) {
        auto tokeniser = vyl::editor::code::makeTokeniser(syntax);
        const int types = tokeniser->getDefaultColourScheme().types.size();
        juce::CodeDocument::Iterator it(doc);
        for (;;) {
            const int start = it.getPosition();
            const int type = tokeniser->readNextToken(it);
            vyl::fuzz::require(type >= 0 && type < types);
            if (it.getPosition() <= start) {
                // Only the end of the text gives a token of nothing.
                vyl::fuzz::require(start >= doc.getNumCharacters());
                break;
            }
        }
    }
    return 0;
}
