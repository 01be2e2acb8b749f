// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <optional>

namespace qwlocal {

// Where the QuakeWorld server and its game mod live. The environment
// variables BRANNIX_QWLOCAL_MVDSV and BRANNIX_QWLOCAL_MOD, when set,
// override the search (and name the only place looked at).
struct ServerBinaries {
    std::filesystem::path server;  // mvdsv
    std::filesystem::path mod;     // ktx's qwprogs.so
};

std::optional<std::filesystem::path> findServerProgram();
std::optional<std::filesystem::path> findModLibrary();

// Both, or a QwLocalError that names what is missing and how to get it.
ServerBinaries locateServerBinaries();

// A temporary base folder laid out as the server expects for the game
// folder "ktx": the minimal map as maps/<map>.bsp and a link to the mod. The folder
// and everything the server wrote into it go when the object goes.
class TempBase {
public:
    TempBase(const std::filesystem::path& mod, const std::string& map);
    ~TempBase();
    TempBase(const TempBase&) = delete;
    TempBase& operator=(const TempBase&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path gameDir() const { return root_ / "ktx"; }
    std::filesystem::path logFile() const { return root_ / "mvdsv.log"; }

private:
    std::filesystem::path root_;
};

// The prefix of every base folder's name, followed by the owner's process id.
inline constexpr const char* kTempBasePrefix = "brannix-qwlocal-";

}  // namespace qwlocal
