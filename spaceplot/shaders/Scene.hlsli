// The constant buffers of the surface and curve programs. The renderer
// writes every matrix row by row; with the default column-major packing
// register k of a matrix is then row k of that stored matrix, so a matrix is
// applied as mul(vector, matrix). (Each program writes the transformation out
// itself: one of the compilers this is built with cannot call user-defined
// functions.)

cbuffer SceneConstantBuffer : register(b0)
{
    float4x4 Object;      // offset 0
    float4x4 Camera;      // offset 64
    float4x4 Projection;  // offset 128
    float4 LightPos;      // offset 192; 208 bytes in all
};

cbuffer ObjectConstantBuffer : register(b1)
{
    float4 DiffuseColor;  // 16 bytes
};
