// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/ServerFiles.h"

#include "qwlocal/MinimalBsp.h"
#include "qwlocal/QwLocalError.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qwlocal {
namespace {

// Finds the server program and the game mod, and lays out the temporary folder the server runs
// from. Each search asks its environment variable first and turns to the usual folders when that
// is unset. locateServerBinaries() turns a missing result into an error for the user. The mod's
// path is then meant for TempBase, which links it beside a freshly written map and deletes the
// whole folder in its destructor.
bool isExecutable(const fs::path& p)
{
    return ::access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p);
}

std::optional<fs::path> fromEnvironment(const char* name)
{
    // A variable set to an empty string counts as unset, so the normal search still runs.
    if (const char* value = std::getenv(name); value && *value)
        return fs::path(value);
    return std::nullopt;
}

std::vector<fs::path> pathEntries()
{
    // The game folders precede the entries of PATH, so an mvdsv found there wins.
    std::vector<fs::path> dirs{"/usr/games", "/usr/local/games"};
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');)
        if (!dir.empty())
            dirs.emplace_back(dir);
    return dirs;
}

// The Debian package's place first, then any game folder under the usual roots.
std::optional<fs::path> searchMod()
{
    const fs::path known = "/usr/lib/quakeworld/ktx/qwprogs.so";
    if (fs::exists(known))
        return known;
    for (const fs::path root : {"/usr/lib/quakeworld", "/usr/local/lib/quakeworld",
                                "/usr/share/games/quake", "/usr/local/share/games/quake"}) {
        std::error_code ec;
        // With the error code a root that doesn't exist yields no entries instead of throwing, and
        // an error on the way ends this root and moves on to the next.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() == "qwprogs.so")
                return it->path();
    }
    return std::nullopt;
}

fs::path makeTempDir()
{
    const std::string pattern =
        (fs::temp_directory_path() / (kTempBasePrefix + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw QwLocalError("cannot create a temporary folder in "
                           + fs::temp_directory_path().string());
    return fs::path(name.data());
}

}  // namespace

std::optional<fs::path> findServerProgram()
{
    if (auto chosen = fromEnvironment("BRANNIX_QWLOCAL_MVDSV"))
        return isExecutable(*chosen) ? chosen : std::nullopt;
    for (const auto& dir : pathEntries())
        if (isExecutable(dir / "mvdsv"))
            return dir / "mvdsv";
    return std::nullopt;
}

std::optional<fs::path> findModLibrary()
{
    // The mod need not be executable, only a regular file; a bad path gives nothing rather than
    // falling back to the search.
    if (auto chosen = fromEnvironment("BRANNIX_QWLOCAL_MOD"))
        return fs::is_regular_file(*chosen) ? chosen : std::nullopt;
    return searchMod();
}

ServerBinaries locateServerBinaries()
{
    auto server = findServerProgram();
    if (!server)
        throw QwLocalError("mvdsv not found (install the Debian package mvdsv)");
    auto mod = findModLibrary();
    if (!mod)
        throw QwLocalError("ktx's qwprogs.so not found (install the Debian package ktx)");
    return {*server, *mod};
}

// The destructor doesn't run when a constructor throws, so both handlers remove the folder
// themselves.
TempBase::TempBase(const fs::path& mod, const std::string& map) : root_(makeTempDir())
{
    try {
        fs::create_directories(gameDir() / "maps");
        // A relative link target would be resolved from the link's own folder, not from the
        // working directory, hence the absolute path.
        fs::create_symlink(fs::absolute(mod), gameDir() / "qwprogs.so");
        writeMinimalBspMap(gameDir() / "maps" / (map + ".bsp"));
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(root_);
        throw QwLocalError(std::string("cannot prepare the server folder: ") + e.what());
    } catch (...) {
        // The map writer's QwLocalError arrives here and passes on unchanged.
        fs::remove_all(root_);
        throw;
    }
}

TempBase::~TempBase()
{
    // The error code keeps a failed removal from throwing out of the destructor. The mod itself
    // stays, as only its link is removed.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

}  // namespace qwlocal
