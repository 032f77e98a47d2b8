#pragma once
// The built-in session, in parts: each part of the game adds the player's steps that show it,
// in a file of its own. The parts are played in the order of BuiltinSessionParts().
#include <string>
#include <vector>

namespace app::session_parts {

std::string Start();            // the first start: the loader opens the garage
std::string Showroom();         // the showroom: looking at cars and buying one
std::string GarageColours();    // the garage's older colour buttons and the snap lists
std::string Settings();         // the settings screens
std::string Tuning();           // the tuning scene
std::string Parking();          // a parking level
std::string Pass();             // a mountain-pass run
std::string OnlineEnter();      // into an online room with a friend
std::string OnlineDrive();      // the friend drives off
std::string RoomCameras();      // in the room: cameras and photo mode
std::string RoomDrone();        // in the room: the drone and the chase cameras
std::string RoomInstruments();  // in the room: dials and engine sound
std::string RoomScenery();      // in the room: light zones and tyre smoke
std::string RoomDoors();        // in the room: opening the doors
std::string RoomChat();         // in the room: nicknames and chat
std::string RoomPause();        // in the room: the pause menu, and leaving
std::string End();              // the end of the session

}  // namespace app::session_parts
