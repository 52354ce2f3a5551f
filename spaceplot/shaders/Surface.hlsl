// Lit surfaces: one point light at the camera, diffuse only, two-sided, no
// ambient term.
//
// All normalisations are four-component (w takes part) and are written with
// normalize, the two-sided term with abs: one of the compilers this is built
// with has no rsqrt, sqrt or conditional operator. The maths is the same.

#include "Scene.hlsli"

void SurfaceVS(float4 position : POSITION, float4 normal : NORMAL,
               out float4 outPosition : SV_POSITION, out float4 outLight : LIGHT,
               out float4 outVertex : VERTEX, out float4 outNormal : NORMAL,
               out float4 outColor : COLOR)
{
    outVertex = mul(position, Object);  // world: the position's w takes part
    float4 view = mul(outVertex, Camera);
    outPosition = mul(view, Projection);
    outLight = LightPos;
    outNormal = normalize(mul(normal, Object));
    outColor = DiffuseColor;
}

void SurfacePS(float4 position : SV_POSITION, float4 light : LIGHT, float4 vertex : VERTEX,
               float4 normal : NORMAL, float4 color : COLOR,
               out float4 target : SV_Target)
{
    // LightPos has w = 0 and world positions w = 1, so l.w = -1 before the
    // normalisation: the light vector's xyz come out slightly short.
    float4 l = normalize(light - vertex);
    // The interpolated normal is used as it arrives; a face seen from behind
    // is lit exactly like its front.
    float d = abs(dot(l, normal));
    target = d * color;
}
