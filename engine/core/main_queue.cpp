/*
 * Collects callbacks under a mutex and runs them in posting order; Drain swaps the list out first,
 * so a callback can call Post without deadlocking.
 */
#include "engine/core/main_queue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(fn));
}

int MainThreadQueue::Drain() {
    std::vector<std::function<void()>> items;
    {
        std::lock_guard lock(mutex_);
        items.swap(items_);
    }
    for (auto& fn : items)
        fn();
    return static_cast<int>(items.size());
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return items_.empty();
}

}  // namespace engine
