#include "content/cars/car_parts.h"

namespace content {

// The car model's the hood camera and the cockpit pivot: filled in as that part of the game is
// built.
void AddCarCameras(engine::World&, const CarModelParts&, const CarModelSpec&) {}

}  // namespace content
