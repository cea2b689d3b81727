// Method-call requests: the task sends the copied message to the object on
// a worker, the completion sends its own message afterwards, and the
// caller's atoms may change or vanish once the request is made.
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Receiver {
    t_object ob;
    std::atomic<long> sum;
    std::atomic<long> count;
    std::atomic<int> done;
};

void receiver_add(Receiver *x, t_symbol *, long argc, t_atom *argv)
{
    long sum = 0;
    for (long i = 0; i < argc; ++i)
        sum += static_cast<long>(atom_getlong(argv + i));
    x->sum = sum;
    x->count = argc;
}

void receiver_finished(Receiver *x, t_symbol *, long argc, t_atom *)
{
    if (x->count.load() >= 0)
        x->done = static_cast<int>(argc) + 1;
}

t_class *receiver_class()
{
    static t_class *c = [] {
        t_class *made = class_new("background_receiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(made, as_method(receiver_add), "add", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(receiver_finished), "finished", ATOMTYPE_GIMME, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return c;
}

TEST(BackgroundMethod, SendsCopiedMessagesToBothObjects)
{
    auto *x = static_cast<Receiver *>(object_alloc(receiver_class()));
    ASSERT_NE(x, nullptr);
    x->count = -1;
    t_atom *args = new t_atom[3];
    atom_setlong(args + 0, 1);
    atom_setlong(args + 1, 2);
    atom_setlong(args + 2, 39);
    t_atom cbargs[1];
    atom_setlong(cbargs, 5);
    t_backgroundtask *r = nullptr;
    ASSERT_EQ(backgroundtask_execute_method(&x->ob, gensym("add"), 3, args, &x->ob, gensym("finished"), 1,
                                            cbargs, &r, 0),
              0);
    delete[] args; // the request holds its own copy
    backgroundtask_join(r);
    for (int i = 0; i < 1000 && x->done.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(x->sum.load(), 42);
    EXPECT_EQ(x->count.load(), 3);
    EXPECT_EQ(x->done.load(), 2);
    backgroundtask_join_object(&x->ob);
    object_free(x);
}

} // namespace
