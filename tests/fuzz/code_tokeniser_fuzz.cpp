// Fuzzes the code editor's tokenisers: arbitrary bytes (as text) read by
// each of the four to the end; every token must move past its start, but
// at the end of the text.
#include <cstddef>
#include <cstdint>

#include "code_tokenisers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    juce::CodeDocument doc;
    doc.replaceAllContent(juce::String::fromUTF8(reinterpret_cast<const char *>(data), static_cast<int>(size)));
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
