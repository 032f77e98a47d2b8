/*
 * Awaits the flow inside the try block, because its exception resurfaces there and can be turned
 * into false.
 */
#include "game/online/flow_answer.h"

#include <exception>

#include "engine/core/log.h"

namespace game::online {

engine::Task<bool> AnswerOrNo(engine::World& world, engine::Task<bool> flow) {
    try {
        co_return co_await flow;
    } catch (const std::exception& e) {
        world.log().Exception(e.what());
    }
    co_return false;
}

}  // namespace game::online
