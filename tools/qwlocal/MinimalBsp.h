// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <string>

namespace qwlocal {

// Lump numbers of a version 29 map, in file order.
enum BspLump {
    Entities,
    Planes,
    Textures,
    Vertexes,
    Visibility,
    Nodes,
    Texinfo,
    Faces,
    Lighting,
    ClipNodes,
    Leafs,
    MarkSurfaces,
    Edges,
    SurfEdges,
    Models,
    LumpCount
};

inline constexpr int kBspVersion = 29;
inline constexpr int kBspHeaderSize = 4 + LumpCount * 8;

// The smallest map the server accepts: a floor plane with an empty leaf
// above it and the solid leaf below, one spawn point of each kind.
std::string minimalBspMap();

void writeMinimalBspMap(const std::filesystem::path& file);

}  // namespace qwlocal
