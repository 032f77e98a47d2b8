#pragma once
// The active player vehicle of a World: the local player's car, which cameras, dials and the
// garage follow. Held as a weak reference, so a destroyed car reads as none.
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class World;
class CarController;
struct Collision;

class VehicleRegistry {
public:
    static VehicleRegistry& Of(World& world);

    CarController* activePlayerVehicle() const { return active_.get(); }
    // Makes `car` the active player vehicle (null clears it); raises onActiveChanged when the
    // vehicle changes.
    void SetActivePlayerVehicle(CarController* car);
    void Clear() { SetActivePlayerVehicle(nullptr); }

    // Raised with the new active vehicle (or null).
    Event<CarController*> onActiveChanged;
    // Raised when the active player vehicle starts touching something solid.
    Event<CarController*, const Collision&> onPlayerCollision;

    // The same on the current World (none without one).
    static CarController* ActivePlayerVehicle();
    static void SetActive(CarController* car);

private:
    Ref<CarController> active_;
};

}  // namespace engine
