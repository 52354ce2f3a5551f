// Surfaces coloured by height: the surface program's transformation and
// outputs, with the colour taken from the map at the vertex's world height
// instead of the graph colour. The surface pixel program lights it.
//
// The map is a sum of clamped segments, written out: one of the compilers
// this is built with has no conditional operator, and the sum needs neither
// a loop nor an index computed at run time.

#include "Scene.hlsli"

cbuffer HeightConstantBuffer : register(b2)
{
    float4 Map[17];  // offset 0: the map's points, lowest height first
    float4 Height;   // offset 272: zMin, scale, bias; 288 bytes in all
};

void HeightSurfaceVS(float4 position : POSITION, float4 normal : NORMAL,
                     out float4 outPosition : SV_POSITION, out float4 outLight : LIGHT,
                     out float4 outVertex : VERTEX, out float4 outNormal : NORMAL,
                     out float4 outColor : COLOR)
{
    outVertex = mul(position, Object);
    float4 view = mul(outVertex, Camera);
    outPosition = mul(view, Projection);
    outLight = LightPos;
    outNormal = normalize(mul(normal, Object));
    float t = saturate((outVertex.y - Height.x) * Height.y + Height.z);
    float s = t * 16.0;
    float4 c = Map[0];
    c += (Map[1] - Map[0]) * saturate(s - 0.0);
    c += (Map[2] - Map[1]) * saturate(s - 1.0);
    c += (Map[3] - Map[2]) * saturate(s - 2.0);
    c += (Map[4] - Map[3]) * saturate(s - 3.0);
    c += (Map[5] - Map[4]) * saturate(s - 4.0);
    c += (Map[6] - Map[5]) * saturate(s - 5.0);
    c += (Map[7] - Map[6]) * saturate(s - 6.0);
    c += (Map[8] - Map[7]) * saturate(s - 7.0);
    c += (Map[9] - Map[8]) * saturate(s - 8.0);
    c += (Map[10] - Map[9]) * saturate(s - 9.0);
    c += (Map[11] - Map[10]) * saturate(s - 10.0);
    c += (Map[12] - Map[11]) * saturate(s - 11.0);
    c += (Map[13] - Map[12]) * saturate(s - 12.0);
    c += (Map[14] - Map[13]) * saturate(s - 13.0);
    c += (Map[15] - Map[14]) * saturate(s - 14.0);
    c += (Map[16] - Map[15]) * saturate(s - 15.0);
    outColor = float4(c.xyz, 1.0);
}
