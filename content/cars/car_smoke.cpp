#include "content/cars/car_parts.h"

namespace content {

// The car model's the tyre smoke of each wheel: filled in as that part of the game is built.
void AddCarTyreSmoke(engine::World&, const CarModelParts&, const CarModelSpec&) {}

}  // namespace content
