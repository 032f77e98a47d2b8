/*
 * Checks a component's declared references against the transform hierarchy. Every run builds the
 * list anew, lets each entry's fill complete an empty field, then compares the owner's transform
 * with the target's. ValidateHierarchy adds up the counts over a whole tree.
 */
#include "engine/validation/validated_component.h"

#include "engine/core/world.h"

namespace engine {

namespace {

const char* ScopeText(RefScope s) {
    switch (s) {
        case RefScope::Self:
            return "on the same object";
        case RefScope::Child:
            return "on the object or below it";
        case RefScope::Parent:
            return "on the object or above it";
    }
    return "";
}

bool InScope(const Component& owner, const Component& target, RefScope scope) {
    Transform* mine = owner.transform();
    Transform* theirs = target.transform();
    // With no transform on either side the relation can't be established, so it counts as out of
    // scope.
    if (!mine || !theirs) return false;
    switch (scope) {
        case RefScope::Self:
            return mine == theirs;
        case RefScope::Child:
            return theirs->IsChildOf(mine);
        case RefScope::Parent:
            // Parent turns the Child test round: the owner has to lie under the target.
            return mine->IsChildOf(theirs);
    }
    return false;
}

}  // namespace

int ValidatedComponent::ValidateReferences() {
    ReferenceList refs;
    DeclareReferences(refs);
    int problems = 0;
    std::string where = std::string(TypeName()) + " on \"" +
                        (gameObject() ? gameObject()->path() : std::string("?")) + "\"";
    for (const auto& e : refs.entries()) {
        // This can write to the component: an empty field keeps what was found. A field already
        // set is not searched for again, so one pointing outside its scope is reported, not
        // replaced.
        Component* target = e.fill(*this);
        std::string problem;
        if (!target) {
            if (!e.optional)
                problem =
                    "reference '" + e.field + "' is missing (expected " + ScopeText(e.scope) + ")";
        } else if (!InScope(*this, *target, e.scope)) {
            problem = "reference '" + e.field + "' points to \"" + target->gameObject()->path() +
                      "\", not " + ScopeText(e.scope);
        }
        // An empty optional reference ends here with no text and is not counted.
        if (problem.empty()) continue;
        ++problems;
        if (gameObject()) world().log().Error(where + ": " + problem);
    }
    return problems;
}

int ValidateHierarchy(GameObject* root) {
    if (!root) return 0;
    int problems = 0;
    for (auto* v : root->GetComponentsInChildren<ValidatedComponent>(true))
        problems += v->ValidateReferences();
    return problems;
}

}  // namespace engine
