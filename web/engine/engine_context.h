/*
 * What the engine's start-up shares with the browsers it serves: the one
 * web context, and the closing of every browser when the engine ends.
 */
#ifndef VYL_WEB_ENGINE_CONTEXT_H
#define VYL_WEB_ENGINE_CONTEXT_H

#include <functional>

#include <webkit2/webkit2.h>

namespace vyl::web {

/* The engine's context; null while the engine is not started. */
WebKitWebContext *engine_context();

/* A closer runs when the engine ends before its browser is closed; the
   answer removes it again. */
using EngineCloser = std::function<void()>;
int engine_add_closer(EngineCloser closer);
void engine_remove_closer(int id);

} // namespace vyl::web

#endif
