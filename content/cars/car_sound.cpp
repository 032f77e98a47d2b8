#include "content/cars/car_parts.h"

namespace content {

// The car model's the engine sound: filled in as that part of the game is built.
void AddCarEngineSound(engine::World&, const CarModelParts&, const CarModelSpec&) {}

}  // namespace content
