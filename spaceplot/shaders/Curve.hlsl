// Space curves: transformed like surfaces, drawn unlit in the graph colour.

#include "Constants.hlsli"

void CurveVS(float4 position : POSITION,
             out float4 outPosition : SV_POSITION, out float4 outVertex : VERTEX,
             out float4 outColor : COLOR)
{
    float4 world = mul(position, Object);
    float4 view = mul(world, Camera);
    outPosition = mul(view, Projection);
    outVertex = world;
    outColor = DiffuseColor;
}

// VERTEX is declared so that the inputs repeat the vertex program's outputs
// register for register; it is not read.
void CurvePS(float4 position : SV_POSITION, float4 vertex : VERTEX, float4 color : COLOR,
             out float4 target : SV_Target)
{
    target = color;
}
