#include "content/cars/car_parts.h"

namespace content {

// The car model's the cockpit's dials: filled in as that part of the game is built.
void AddCarInstruments(engine::World&, const CarModelParts&, const CarModelSpec&) {}

}  // namespace content
