#pragma once
// The World's random source. Seeded from the system's entropy by default; tests seed it to get
// the same draws every run. Main thread only.
#include <cstdint>
#include <random>
#include <string>

#include "engine/math/vector.h"

namespace engine {

class Random {
public:
    // Seeded from std::random_device (several words, so ids drawn from it do not collide
    // between installs the way a single 32-bit seed would make them).
    Random();
    explicit Random(std::uint32_t seed);

    void Seed(std::uint32_t seed);

    // An integer in [min, maxExclusive); min itself when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    // A float between min and max, both ends included (either order). A bound that is not a
    // finite number gives min when min is finite, else 0.
    float Range(float min, float max);
    // A float in [0, 1], both ends included.
    float value();
    // A point inside (or on) the sphere of radius 1.
    Vector3 insideUnitSphere();
    // A point inside (or on) the circle of radius 1.
    Vector2 insideUnitCircle();
    // A random version-4 UUID: 36 lower-case characters, 8-4-4-4-12 hexadecimal digits.
    std::string NewGuid();

    // The mappings behind value() and Range(float, float), exposed so that their ends can be
    // checked without hunting for a seed: a generator word's top 24 bits over 2^24 - 1 steps
    // (word 0 gives 0, word 0xFFFFFFFF gives 1), and the point at fraction u between two bounds
    // (exactly min at 0 and exactly max at 1).
    static float UnitFromWord(std::uint32_t word);
    static float Between(float min, float max, float u);

private:
    std::mt19937 engine_;
};

}  // namespace engine
