#include "app/common/session.h"
#include "app/common/session_parts/parts.h"

namespace app {

// Grows with the game: each part that lands adds the player's steps that show it.
const std::string& BuiltinSession() {
    static const std::string script = [] {
        using namespace session_parts;
        std::string s = "# The built-in session\n";
        s += Start();
        s += Showroom();
        s += GarageColours();
        s += Settings();
        s += Tuning();
        s += Parking();
        s += Pass();
        s += OnlineEnter();
        s += OnlineDrive();
        s += RoomCameras();
        s += RoomDrone();
        s += RoomInstruments();
        s += RoomScenery();
        s += RoomDoors();
        s += RoomChat();
        s += RoomPause();
        s += End();
        return s;
    }();
    return script;
}

}  // namespace app
