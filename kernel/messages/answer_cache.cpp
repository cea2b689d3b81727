/*
 * The storage of the thread's memory of lookup answers (answer_cache.h):
 * the process-wide change count and each thread's table.
 */
#include "answer_cache.h"

namespace vyl::answers {

/* Starts above 0, the count of a way never filled, so that no lookup
   takes such a way for an answer. */
std::atomic<uint64_t> g_epoch{1};

__thread Set t_answers[1u << kBits] __attribute__((tls_model("local-exec"), visibility("hidden")));

} // namespace vyl::answers
