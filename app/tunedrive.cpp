// The headless game host: boots the loader scene and plays a session.
#include <iostream>
#include <string>
#include <vector>

#include "app/common/host.h"
#include "content/build_list.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::HostOptions options;
    if (auto error = app::ParseHostOptions(args, options)) {
        std::cerr << "tunedrive: " << *error << "\n" << app::HostUsage();
        return 2;
    }
    if (options.help) {
        std::cout << app::HostUsage();
        return 0;
    }
    engine::WorldOptions wo;
    wo.prefsPath = options.prefsPath;
    wo.buildList = content::BuildList();
    engine::World world(wo);
    if (!options.quietLog) app::AttachLogPrinter(world.log(), std::cout);
    world.LoadSceneNow(0);
    long long limit = options.frames.value_or(600);
    for (long long i = 0; i < limit && !world.quitRequested(); ++i)
        world.Step();
    world.Quit();
    std::cout << "session ended after " << world.frameCount() << " frames in scene \""
              << world.activeScene().name << "\"\n";
    return 0;
}
