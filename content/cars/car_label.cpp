#include "content/cars/car_parts.h"

namespace content {

// The car model's the nickname label: filled in as that part of the game is built.
void AddCarNicknameLabel(engine::World&, const CarModelParts&, const CarModelSpec&) {}

}  // namespace content
