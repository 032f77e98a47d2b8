/*
 * Waits out its duration whenever it is enabled, then raises onFinished once.
 */
#include "content/tuning/garage_transition.h"

namespace content {

void GarageTransition::OnEnable() {
    StartCoroutine(Play());
}

engine::Coroutine GarageTransition::Play() {
    co_await engine::WaitForSeconds{duration};
    onFinished.Invoke();
}

}  // namespace content
