// The per-phase lists: which components the frame calls in Update, LateUpdate and FixedUpdate.
// A component is in a phase's list while it has started, is active and enabled, and its class
// overrides that call; every change of that state goes through RefreshTicking, so a frame
// walks only components with something to do, in creation order.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/world.h"

namespace engine {

void World::PhaseList::Insert(Component* c) {
    auto at = std::lower_bound(items.begin(), items.end(), c->seq_,
                               [](const PhaseEntry& a, std::uint64_t seq) { return a.seq < seq; });
    items.insert(at, {c, c->seq_});
    ++version;
}

void World::PhaseList::Remove(Component* c) {
    auto at = std::lower_bound(items.begin(), items.end(), c->seq_,
                               [](const PhaseEntry& a, std::uint64_t seq) { return a.seq < seq; });
    if (at != items.end() && at->c == c) {
        items.erase(at);
        ++version;
    }
}

void World::RefreshTicking(Component* c) {
    const unsigned phases = c->phases_ & (kPhaseUpdate | kPhaseLateUpdate | kPhaseFixedUpdate);
    const bool want =
        phases != 0 && c->started_ && !c->destroyCalled_ && c->seq_ != 0 && c->isActiveAndEnabled();
    if (want == c->ticking_) return;
    c->ticking_ = want;
    auto apply = [c, want](PhaseList& list) { want ? list.Insert(c) : list.Remove(c); };
    if (phases & kPhaseUpdate) apply(updateList_);
    if (phases & kPhaseLateUpdate) apply(lateUpdateList_);
    if (phases & kPhaseFixedUpdate) apply(fixedUpdateList_);
}

// Here, beside the per-phase passes, so that they call it inline.
void World::SafeCall(Component* c, void (Component::*fn)(), const char* what) {
    try {
        (c->*fn)();
    } catch (const std::exception& e) {
        log_.Exception(std::string(what) + " of " + c->TypeName() + ": " + e.what());
    }
}

// A template on the call, so that each pass makes a plain virtual call.
template <void (Component::*fn)()>
void World::RunList(PhaseList& list, const char* what) {
    // A call may enable, disable, create or destroy components: the list then changed under
    // the pass, which goes on with the first component created after the one just called, as
    // a walk over every component in creation order would. The list changes only through
    // Insert and Remove, which move its version: while the version stands, its entries, their
    // number and their place in memory are those read before the call, so the pass reads them
    // again only after a change.
    // The next component is fetched while this one runs: the first touch of each component
    // waited on memory.
    const PhaseEntry* at = list.items.data();
    const PhaseEntry* end = at + list.items.size();
    std::uint64_t version = list.version;
    while (at != end) {
        Component* c = at->c;
        const std::uint64_t seq = at->seq;
        ++at;
        if (at != end) __builtin_prefetch(at->c);
        try {
            (c->*fn)();
        } catch (const std::exception& e) {
            log_.Exception(std::string(what) + " of " + c->TypeName() + ": " + e.what());
        }
        if (list.version == version) continue;
        version = list.version;
        const PhaseEntry* begin = list.items.data();
        end = begin + list.items.size();
        at = std::upper_bound(begin, end, seq,
                              [](std::uint64_t s, const PhaseEntry& a) { return s < a.seq; });
    }
}

template void World::RunList<&Component::Update>(PhaseList&, const char*);
template void World::RunList<&Component::LateUpdate>(PhaseList&, const char*);
template void World::RunList<&Component::FixedUpdate>(PhaseList&, const char*);

size_t World::tickingCount(ComponentPhase phase) const {
    switch (phase) {
        case kPhaseUpdate:
            return updateList_.items.size();
        case kPhaseLateUpdate:
            return lateUpdateList_.items.size();
        case kPhaseFixedUpdate:
            return fixedUpdateList_.items.size();
        default:
            return 0;
    }
}

}  // namespace engine
