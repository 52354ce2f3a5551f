// The pick: every graph drawn with the frame's transformation into a
// one-pixel floating-point target that keeps, instead of a colour, the world
// point under the pixel (xyz) and the graph's number in the list plus one
// (w; 0 where nothing is drawn). The number arrives in the object constant
// buffer, where the other programs find their colour. A surface vertex's
// normal is not read; surfaces and curves share both programs.

#include "Scene.hlsli"

void PickVS(float4 position : POSITION,
            out float4 outPosition : SV_POSITION, out float4 outVertex : VERTEX,
            out float4 outNumber : COLOR)
{
    outVertex = mul(position, Object);  // world: the position's w takes part
    float4 view = mul(outVertex, Camera);
    outPosition = mul(view, Projection);
    outNumber = DiffuseColor;
}

void PickPS(float4 position : SV_POSITION, float4 vertex : VERTEX, float4 number : COLOR,
            out float4 target : SV_Target)
{
    target = float4(vertex.x, vertex.y, vertex.z, number.x);
}
