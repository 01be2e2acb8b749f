// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/MinimalBsp.h"

#include "qwlocal/QwLocalError.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace qwlocal {
namespace {

// Builds a whole map file in memory and writes it to disk. Each record function fills its own
// Bytes writer and returns the finished string, and lumps() files these strings under their lump
// numbers. minimalBspMap() then strings the lumps together behind a header of offset and length
// pairs, and writeMinimalBspMap() saves the result. The records refer to each other by index, so a
// change of order in one lump must be matched in the others.
constexpr int kContentsEmpty = -1;
constexpr int kContentsSolid = -2;
constexpr int kNoVisibility = -1;
constexpr int kPlaneAxisZ = 2;
constexpr int16_t kExtent = 4096;

// Little-endian writer for the fixed records of the map file.
class Bytes {
public:
    void i32(int32_t v) { put(static_cast<uint32_t>(v), 4); }
    void i16(int16_t v) { put(static_cast<uint16_t>(v), 2); }
    void u8(uint8_t v) { text_.push_back(static_cast<char>(v)); }
    void f32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits, 4);
    }
    void box16()
    {
        for (int i = 0; i < 3; ++i)
            i16(-kExtent);
        for (int i = 0; i < 3; ++i)
            i16(kExtent);
    }
    void boxF()
    {
        for (int i = 0; i < 3; ++i)
            f32(-kExtent);
        for (int i = 0; i < 3; ++i)
            f32(kExtent);
    }
    std::string take() { return std::move(text_); }

private:
    // Shifts take the lowest byte first, so the output is the same on a host of either byte order:
    // -2 in two bytes becomes FE FF.
    void put(uint32_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::string text_;
};

std::string entities()
{
    static const char text[] =
        "{\n\"classname\" \"worldspawn\"\n}\n"
        "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"0 0 64\"\n}\n"
        "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 64\"\n}\n";
    // The explicit size keeps the final zero, which the constructor without a length would drop.
    return std::string(text, sizeof text);  // with the terminating zero
}

std::string floorPlane()
{
    Bytes b;
    b.f32(0);
    b.f32(0);
    b.f32(1);  // normal
    b.f32(0);  // distance
    b.i32(kPlaneAxisZ);
    return b.take();
}

// Children: the empty leaf 1 in front of the plane, the solid leaf 0 behind.
std::string node()
{
    Bytes b;
    b.i32(0);
    // A negative child names a leaf as -(leaf + 1), since values from 0 up name nodes: leaf 1 is
    // stored as -2, leaf 0 as -1.
    b.i16(-(1 + 1));
    b.i16(-(0 + 1));
    b.box16();
    b.i16(0);  // first face
    b.i16(0);  // face count
    return b.take();
}

// Unlike in node(), the children here hold the contents values themselves, not encoded leaf
// numbers.
std::string clipNode()
{
    Bytes b;
    b.i32(0);
    b.i16(kContentsEmpty);
    b.i16(kContentsSolid);
    return b.take();
}

std::string leaf(int contents)
{
    Bytes b;
    b.i32(contents);
    b.i32(kNoVisibility);
    b.box16();
    b.i16(0);  // first mark surface
    b.i16(0);  // mark surface count
    for (int i = 0; i < 4; ++i)
        b.u8(0);  // ambient levels
    return b.take();
}

std::string worldModel()
{
    Bytes b;
    b.boxF();
    for (int i = 0; i < 3; ++i)
        b.f32(0);  // origin
    // Zero fits all four: the first is an index into the nodes, the others into the clip nodes,
    // and both lumps hold one record.
    for (int i = 0; i < 4; ++i)
        b.i32(0);  // head nodes
    b.i32(1);      // visible leafs
    b.i32(0);      // first face
    b.i32(0);      // face count
    return b.take();
}

std::string noTextures()
{
    Bytes b;
    b.i32(0);
    return b.take();
}

std::array<std::string, LumpCount> lumps()
{
    std::array<std::string, LumpCount> l;
    l[Entities] = entities();
    l[Planes] = floorPlane();
    l[Textures] = noTextures();
    l[Nodes] = node();
    l[ClipNodes] = clipNode();
    // The solid leaf must come first, because node() refers to the two by position.
    l[Leafs] = leaf(kContentsSolid) + leaf(kContentsEmpty);
    l[Models] = worldModel();
    return l;
}

}  // namespace

std::string minimalBspMap()
{
    const auto parts = lumps();
    Bytes header;
    header.i32(kBspVersion);
    std::string body;
    for (const auto& lump : parts) {
        // Offsets count from the start of the file, so the first lump lies at 4 + 15 * 8 = 124.
        header.i32(kBspHeaderSize + static_cast<int32_t>(body.size()));
        header.i32(static_cast<int32_t>(lump.size()));
        body += lump;
        // Pads the body to a multiple of four so that the next lump starts aligned: 5 bytes grow
        // to 8, and 8 stay 8. The length in the header was taken before and leaves the padding
        // out.
        body.resize((body.size() + 3) & ~std::size_t{3}, '\0');
    }
    return header.take() + body;
}

void writeMinimalBspMap(const std::filesystem::path& file)
{
    const std::string bytes = minimalBspMap();
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one check after the
    // flush covers them too.
    if (!out.flush())
        throw QwLocalError("cannot write the map " + file.string());
}

}  // namespace qwlocal
