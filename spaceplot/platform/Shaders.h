#pragma once

// The eleven compiled shader programs and the device feature level they were
// compiled for. Supplied by whatever links the core: the DLL embeds the
// bytecode compiled at build time, the tests supply stand-in bytes.

#include <cstddef>
#include <cstdint>

namespace QelGraphDrawer::Platform3D {

struct ShaderBytecode {
    const void* data;
    std::size_t size;
};

struct ShaderSet {
    ShaderBytecode backgroundVS, backgroundPS;
    ShaderBytecode surfaceVS, surfacePS;
    ShaderBytecode curveVS, curvePS;
    // Picking only: made the first time a host picks.
    ShaderBytecode pickVS, pickPS;
    // Colour by height: made only while a colour map is on.
    ShaderBytecode heightSurfaceVS;
    // The labels' textured quads: made only while labels are shown.
    ShaderBytecode labelVS, labelPS;
    // D3D_FEATURE_LEVEL value the device must be created with: 0x9300 (9_3)
    // for the level_9_3 bytecode of the fxc build, 0xa000 (10_0) for the
    // vs_4_0 / ps_4_0 bytecode of the cross-build.
    std::uint32_t featureLevel;
};

const ShaderSet& CompiledShaders();

}  // namespace QelGraphDrawer::Platform3D
