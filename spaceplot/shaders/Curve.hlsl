// Space curves: transformed like surfaces, drawn unlit in the graph colour.

#include "Scene.hlsli"

void CurveVS(float4 position : POSITION,
             out float4 outPosition : SV_POSITION, out float4 outVertex : VERTEX,
             out float4 outColor : COLOR)
{
    outVertex = mul(position, Object);  // world: the position's w takes part
    float4 view = mul(outVertex, Camera);
    outPosition = mul(view, Projection);
    outColor = DiffuseColor;
}

// VERTEX is declared so that the inputs repeat the vertex program's outputs
// register for register; it is not read.
void CurvePS(float4 position : SV_POSITION, float4 vertex : VERTEX, float4 color : COLOR,
             out float4 target : SV_Target)
{
    target = color;
}
