#pragma once
// A yes-or-no flow of the service (opening the offline room, leaving to the garage) as the
// menus that start it want it: its answer, with a failure it ends in logged and read as no.
#include "engine/core/task.h"
#include "engine/core/world.h"

namespace game::online {

// Completes with what `flow` completes with, or false (the exception logged) when it throws.
// Never ends in an exception itself.
engine::Task<bool> AnswerOrNo(engine::World& world, engine::Task<bool> flow);

}  // namespace game::online
