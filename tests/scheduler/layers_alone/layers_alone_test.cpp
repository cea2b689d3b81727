// Layers started without the application's start-up, as a test or an
// embedding program would start them: the kernel, then the scheduler and
// the console.  Each layer installs its own hooks when it starts, so a
// freed object's clocks do not run and its console rows forget it.  The
// program links neither the start-up nor any layer above the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/clock.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/scheduler.h"

namespace {

struct Owner {
    t_object ob;
};

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("alone_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

std::vector<std::string> &fired()
{
    static std::vector<std::string> names;
    return names;
}

void record(Owner *x)
{
    fired().push_back(object_classname(&x->ob)->s_name);
}

class LayersAlone : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        mess_init();
        utils_init();
        obex_init();
        scheduler_init();
        sched_init();
        vylwindow_initclass();
    }
    void SetUp() override
    {
        fired().clear();
    }
};

TEST_F(LayersAlone, AFreedOwnersClocksDoNotRun)
{
    double now = 0;
    scheduler_gettime(scheduler_getglobal(), &now);
    double due = now + 1000;
    auto *x = static_cast<Owner *>(object_alloc(owner_class()));
    t_clock *c = clock_new(x, as_method(record));
    auto *kept = static_cast<Owner *>(object_alloc(owner_class()));
    t_clock *other = clock_new(kept, as_method(record));
    clock_fset(c, due);
    clock_fset(other, due);
    object_free(x);
    sched_takepoll(1, &due);
    EXPECT_EQ(fired().size(), 1u) << "only the clock of the live owner runs";
    object_free(c);
    object_free(other);
    object_free(kept);
}

TEST_F(LayersAlone, PostsBecomeConsoleRowsThatForgetAFreedObject)
{
    vyl::console::clear();
    auto *x = static_cast<Owner *>(object_alloc(owner_class()));
    object_post(&x->ob, "from the owner");
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "from the owner");
    EXPECT_EQ(rows[0].object, &x->ob);
    object_free(x);
    rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].object, nullptr);
}

} // namespace
