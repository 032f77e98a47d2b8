#include "content/cars/car_parts.h"

namespace content {

// The car model's doors, hood and trunk: filled in as that part of the game is built.
void AddCarOpeningParts(engine::World&, const CarModelParts&, const CarModelSpec&) {}

}  // namespace content
