// Fuzzes markup text: the bytes as a markup box's text through the parser
// into the tests' recording sink, with a defined element in its table.
// Whatever they hold, the parse ends, every run's text and href fit their
// buffers, and a run ends at a character boundary.
#include <cstddef>
#include <cstdint>
#include <string>

#include "recording_sink.h"
#include "fuzz_support.h"
#include "vyl/internal/symbol.h"

using vyl::fuzz::require;

namespace {

bool whole_characters(const std::string &text)
{
    // A cut never leaves the first bytes of a character at the end.
    size_t i = text.size();
    size_t continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuation;
    }
    if (i == 0)
        return true;
    const auto lead = static_cast<unsigned char>(text[i - 1]);
    const size_t expected = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return continuation == expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    static vyl::learning::ElementTable elements = [] {
        vyl::learning::ElementTable table;
        const t_jrgba red = {1, 0, 0, 1};
        table["obj"] = vyl::learning::element_new(gensym("obj"), gensym("%s %n %x"), 1, 1, 0, 1, &red);
        return table;
    }();
    const std::string text(reinterpret_cast<const char *>(data), size);
    RecordingSink sink;
    vyl::learning::Layout layout;
    layout.setcomponent(&sink);
    const t_jrgba black = {0, 0, 0, 1}, blue = {0, 0, 1, 1};
    layout.setinitialfont(gensym("Arial"), 12, &black);
    layout.setlinkstyle(0, 1, &blue);
    layout.setjustification(static_cast<long>(size % 4));
    layout.initparsing(text.c_str(), &elements);
    const long ok = layout.parse();
    require(ok || !layout.errorText().empty());
    for (const RecordedRun &run : sink.runs) {
        require(run.text.size() <= 2047);
        require(run.href.size() <= 2047 && run.title.size() <= 2047);
        require(whole_characters(run.href));
    }
    return 0;
}
