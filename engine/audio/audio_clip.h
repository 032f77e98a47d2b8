#pragma once
// Audio clips as assets: a name and a length. No sample data.
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 1.0f;  // seconds; 0 or less: a clip of unknown length that never ends alone

    static std::shared_ptr<const AudioClip> Create(std::string name, float length = 1.0f) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
    }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
