#pragma once
// Reference validation: a component base whose reference fields fill themselves from the
// object's own components, its children's or its parents', and are checked to point where they
// should. A subclass lists its fields in DeclareReferences (the field attributes):
//
//     void DeclareReferences(ReferenceList& refs) override {
//         refs.Self(cam, "cam");
//         refs.Self(listener, "listener");
//     }
//
// Validation runs in Awake (a subclass that overrides Awake calls ValidatedComponent::Awake()
// first) and whenever a scene builder or test calls ValidateReferences. An empty field is
// filled; a field that stays empty (unless optional) or points outside its scope is reported as
// an error line in the log.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace engine {

enum class RefScope { Self, Child, Parent };

class ReferenceList {
public:
    template <class T>
    void Self(Ref<T>& ref, std::string field, bool optional = false) {
        Add(ref, std::move(field), RefScope::Self, optional);
    }
    // On the object itself or any object below it, inactive ones included.
    template <class T>
    void Child(Ref<T>& ref, std::string field, bool optional = false) {
        Add(ref, std::move(field), RefScope::Child, optional);
    }
    // On the object itself or any object above it, inactive ones included.
    template <class T>
    void Parent(Ref<T>& ref, std::string field, bool optional = false) {
        Add(ref, std::move(field), RefScope::Parent, optional);
    }

    struct Entry {
        std::string field;
        RefScope scope;
        bool optional;
        // Fills the field when empty; returns the component it now names (null: none).
        std::function<Component*(const Component& owner)> fill;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    template <class T>
    void Add(Ref<T>& ref, std::string field, RefScope scope, bool optional) {
        entries_.push_back(
            {std::move(field), scope, optional, [&ref, scope](const Component& owner) {
                 if (!ref) ref = Find<T>(owner, scope);
                 return static_cast<Component*>(ref.get());
             }});
    }
    template <class T>
    static T* Find(const Component& owner, RefScope scope) {
        GameObject* go = owner.gameObject();
        if (!go) return nullptr;
        switch (scope) {
            case RefScope::Self:
                return go->GetComponent<T>();
            case RefScope::Child:
                return go->GetComponentInChildren<T>(true);
            case RefScope::Parent:
                return go->GetComponentInParent<T>(true);
        }
        return nullptr;
    }
    std::vector<Entry> entries_;
};

class ValidatedComponent : public Component {
public:
    ValidatedComponent() = default;

    void Awake() override { ValidateReferences(); }

    // Fills and checks every declared reference; returns the number of problems found (each
    // also written to the log as an error).
    int ValidateReferences();

protected:
    virtual void DeclareReferences(ReferenceList& refs) = 0;
};

// Validates every ValidatedComponent on `root` and below it (inactive ones included), as the
// editor does when a scene is saved; returns the number of problems.
int ValidateHierarchy(GameObject* root);

}  // namespace engine
