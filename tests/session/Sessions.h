#pragma once

// The one table of scripted sessions that every build runs: the native one,
// the i686 and the x86_64 cross-builds. Each session drives a library through
// its exports; the session programs print what the library computes (the
// callback arguments, the drawing calls, the meshes and camera constants it
// hands to the platform) bit for bit, and every build must print the same.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace QelGraphDrawer::Session {

enum class Library { Plane, Space };

enum class Op {
    Init,         // a = width, b = height
    AddGraph,     // a function graph (3D: a function surface)
    AddCurve,     // a parametric graph (3D: a space curve)
    AddSurface,   // 3D only: a parametric surface
    InsertGraph,  // 2D only: a function graph at index a
    Delete,       // index a
    UpdateAll,
    Move,         // a = x, b = y, c = held buttons
    Down,         // a = x, b = y, c = button
    Up,           // a = x, b = y, c = button
    Resize,       // a = width, b = height
    Proportional, // 2D only: a = on
    ZoomToMouse,  // 2D only: a = on
};

struct Step {
    Op op;
    int a = 0, b = 0, c = 0;
};

struct Session {
    const char* name;
    Library library;
    std::vector<Step> steps;
};

// The public mouse contract: 0 drags, 2 zooms; held bits 0x08 and 0x20.
constexpr int kDrag = 0, kZoom = 2, kDragHeld = 0x08, kZoomHeld = 0x20;

// A drag from (x0, y0) by `steps` equal moves of (dx, dy) each.
inline std::vector<Step> Drag(int button, int x0, int y0, int dx, int dy, int steps) {
    const int held = button == kZoom ? kZoomHeld : kDragHeld;
    std::vector<Step> out{{Op::Move, x0, y0, 0}, {Op::Down, x0, y0, button}};
    int x = x0, y = y0;
    for (int i = 0; i < steps; ++i) {
        x += dx;
        y += dy;
        out.push_back({Op::Move, x, y, held});
    }
    out.push_back({Op::Up, x, y, button});
    out.push_back({Op::Move, x, y, 0});
    return out;
}

inline std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline const std::vector<Session>& Sessions() {
    static const std::vector<Session> table = {
        {"plane: pans and proportional zooms", Library::Plane,
         Join({{{Op::Init, 64, 48}, {Op::AddGraph}, {Op::AddCurve}},
               Drag(kDrag, 10, 10, 3, 1, 5),
               Drag(kZoom, 30, 30, 2, -1, 7),
               Drag(kZoom, 30, 30, -3, 2, 4),
               Drag(kDrag, 50, 40, -7, -3, 6)})},
        {"plane: zoom to the mouse, axes apart, resized", Library::Plane,
         Join({{{Op::Init, 80, 60}, {Op::Proportional, 0}, {Op::ZoomToMouse, 1}, {Op::AddGraph},
                {Op::InsertGraph, 0}, {Op::AddCurve}},
               Drag(kZoom, 12, 50, 1, -2, 9),
               {{Op::Resize, 100, 40}},
               Drag(kDrag, 90, 5, -11, 4, 3),
               Drag(kZoom, 70, 20, -2, 3, 5),
               {{Op::Delete, 1}, {Op::UpdateAll}}})},
        {"space: rotations, field of view, resize", Library::Space,
         Join({{{Op::Init, 64, 64}, {Op::AddGraph}, {Op::AddCurve}, {Op::AddSurface}},
               Drag(kDrag, 20, 20, 3, 2, 8),
               Drag(kZoom, 30, 30, 1, -2, 6),
               {{Op::Resize, 96, 48}},
               Drag(kDrag, 40, 10, -5, 3, 5),
               {{Op::UpdateAll}}})},
        {"space: a long turn around both axes", Library::Space,
         Join({{{Op::Init, 48, 48}, {Op::AddGraph}},
               Drag(kDrag, 0, 0, 7, 0, 30),
               Drag(kDrag, 0, 0, 0, 9, 30),
               Drag(kZoom, 0, 0, -4, 4, 20),
               {{Op::Delete, 0}, {Op::AddSurface}}})},
    };
    return table;
}

inline std::string Describe(const Step& step) {
    static const char* const kNames[] = {"Init", "AddGraph", "AddCurve", "AddSurface", "InsertGraph",
                                         "Delete", "UpdateAll", "Move", "Down", "Up", "Resize",
                                         "Proportional", "ZoomToMouse"};
    return std::string(kNames[static_cast<int>(step.op)]) + " " + std::to_string(step.a) + " " +
           std::to_string(step.b) + " " + std::to_string(step.c);
}

// Bit patterns, spelled the same by every C library.
inline std::string Hex(std::uint64_t bits, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, bits >>= 4) out[static_cast<std::size_t>(i)] = kDigits[bits & 15];
    return out;
}

inline std::string Bits(double value) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return Hex(bits, 16);
}

inline std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) out += Hex(byte, 2);
    return out;
}

// The platform calls of one step, printed in full (--full) or as their number
// and a 64-bit FNV-1a digest of their text, which keeps the expected files
// small and still changes with any bit.
class CallDigest {
public:
    explicit CallDigest(bool full) : full(full) {}
    void Add(const std::string& line, std::string& out) {
        if (full) {
            out += line;
            out += '\n';
            return;
        }
        for (char ch : line + "\n") {
            hash ^= static_cast<unsigned char>(ch);
            hash *= 0x100000001b3u;
        }
        ++count;
    }
    void Flush(std::string& out) {
        if (!full && count) {
            out += "  ";
            out += std::to_string(count);
            out += " platform calls, digest ";
            out += Hex(hash, 16);
            out += '\n';
        }
        hash = 0xcbf29ce484222325u;
        count = 0;
    }

private:
    bool full;
    std::uint64_t hash = 0xcbf29ce484222325u;
    int count = 0;
};

}  // namespace QelGraphDrawer::Session
