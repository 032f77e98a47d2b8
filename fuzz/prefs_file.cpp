// The preference file as a damaged or hand-edited store may hold it: opened, read, written
// and opened again. A damaged file is moved aside; either way the game starts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("tunedrive-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "p.json").string();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    engine::Log log;
    {
        auto prefs = engine::PlayerPrefs::OpenFile(path, log);
        prefs->GetInt("Coins");
        prefs->GetFloat("Volume");
        prefs->GetString("Nickname");
        prefs->SetInt("Coins", prefs->GetInt("Coins") + 1);
        prefs->Save();
    }
    auto again = engine::PlayerPrefs::OpenFile(path, log);
    again->GetInt("Coins");
    return 0;
}
