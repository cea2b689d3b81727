// The list box's items changed from another thread while the main thread
// reads them for the table view: the instance's mutex keeps them whole.
#include <atomic>
#include <thread>

#include "chooser_fixtures.h"

namespace {

using namespace choosertest;

class ChooserThreads : public ChooserTest {};

TEST_F(ChooserThreads, ItemsAppendedFromAnotherThreadWhileTheViewReads)
{
    t_object *box = chooser();
    ASSERT_NE(nullptr, box);
    constexpr long k_items = 2000;
    std::atomic<bool> done{false};
    std::thread timer([&] {
        for (long i = 0; i < k_items; i++) {
            t_atom a;
            atom_setlong(&a, i);
            typedmess(box, gensym("append"), 1, &a);
            if (i % 100 == 0)
                typedmess(box, gensym("sort"), 1, &a);
        }
        done = true;
    });
    while (!done) {
        flush();
        for (long r = 1, n = jdataview_getnumrows(view()); r <= n; r += 97) {
            char text[64] = "";
            jdataview_getcelltext(view(), gensym("list"), row(r), text, sizeof text);
        }
    }
    timer.join();
    EXPECT_EQ(size_t(k_items), rows(box).size());
}

} // namespace
