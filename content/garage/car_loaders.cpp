/*
 * Makes the spawn points and the two vehicle loaders that use them, one for offline and one for
 * online play. AddSpawnPoints returns the transforms that AddCarLoaders takes, and the latter also
 * adds the axis driving and car fitter if the world has none.
 */
#include "content/garage/car_loaders.h"

#include "content/garage/catalogue.h"
#include "game/parking/car_fit.h"
#include "game/parking/level_hud.h"

namespace content {

std::vector<engine::Transform*> AddSpawnPoints(engine::World& w,
                                               const std::vector<engine::Vector3>& positions,
                                               float yaw, std::string name) {
    engine::GameObject* root = w.CreateObject(std::move(name));
    std::vector<engine::Transform*> points;
    for (size_t i = 0; i < positions.size(); ++i) {
        engine::GameObject* p = w.CreateObject("Point" + std::to_string(i), root->transform());
        // Set after parenting, as a world position; the points share one yaw, and their order in
        // the list follows positions.
        p->transform()->set_position(positions[i]);
        p->transform()->set_rotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        points.push_back(p->transform());
    }
    return points;
}

CarLoaders AddCarLoaders(engine::World& w, const std::vector<engine::Transform*>& spawnPoints) {
    RegisterCatalogue(w);
    engine::GameObject* root = w.CreateObject("CarLoaders");
    auto make = [&](const char* name, bool onlineOnly) {
        engine::GameObject* go = w.CreateObject(name, root->transform());
        // The loader stands at the first spawn point. With an empty list or a null first entry it
        // stays where it was created, though later valid points are still added to it below.
        if (!spawnPoints.empty() && spawnPoints.front()) {
            go->transform()->set_position(spawnPoints.front()->position());
            go->transform()->set_rotation(spawnPoints.front()->rotation());
        }
        auto* loader = go->AddComponent<game::VehicleLoader>();
        // The two loaders get the same points and pose; this flag and the name are all that set
        // them apart here.
        loader->onlineOnly = onlineOnly;
        for (engine::Transform* t : spawnPoints)
            if (t) loader->spawnPoints.emplace_back(t);
        return loader;
    };
    CarLoaders loaders;
    loaders.offline = make("Offline", false);
    loaders.online = make("Online", true);
    // The input axes drive the player's car (a scene with its own driving controls keeps them).
    if (!w.FindObjectOfType<game::AxisDriving>(true))
        w.CreateObject("Driving", root->transform())->AddComponent<game::AxisDriving>();
    // Every car gets a solid body once it arrives, so that cars meet instead of passing
    // through each other.
    if (!w.FindObjectOfType<game::ParkingCarFitter>(true))
        w.CreateObject("CarFitter", root->transform())->AddComponent<game::ParkingCarFitter>();
    return loaders;
}

}  // namespace content
