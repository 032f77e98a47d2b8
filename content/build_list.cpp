/*
 * Pairs each scene's name with its builder; a scene's position is its build index, so the order
 * must match the constants in the header, from Loader at 0 to Square at 12.
 */
#include "content/build_list.h"

namespace content {

std::vector<engine::SceneEntry> BuildList() {
    return {
        {"Loader", BuildLoader},    {"Garage", BuildGarage},
        {"Menu", BuildMenu},        {"Tuning", BuildTuning},
        {"Perevalll", BuildPass},   {"Perevalll_TP", BuildPassFree},
        {"Winter", BuildWinterMap}, {"PerevalllWinter", BuildPassWinter},
        {"Hotel", BuildHotel},      {"Day_Car 1", BuildParking},
        {"City", BuildCity},        {"Mountains", BuildMountains},
        {"Square", BuildSquare},
    };
}

}  // namespace content
