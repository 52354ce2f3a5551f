// The labels: screen-aligned quads already in clip space, textured from the
// atlas of their texts. The atlas holds white text with premultiplied alpha,
// so its alpha alone says how much of a pixel the glyph covers; the pixel
// program writes the text colour premultiplied by that coverage, for the
// blend One / InvSrcAlpha. The colour arrives in the object constant buffer,
// where the other programs find theirs.
//
// Outputs are out parameters throughout: one of the compilers this is built
// with mishandles an entry point that returns a structure.

#include "Scene.hlsli"

Texture2D Atlas : register(t0);
SamplerState AtlasSampler : register(s0);

void LabelVS(float4 position : POSITION, float4 texcoord : TEXCOORD,
             out float4 outPosition : SV_POSITION, out float4 outTexcoord : TEXCOORD,
             out float4 outColor : COLOR)
{
    outPosition = position;
    outTexcoord = texcoord;
    outColor = DiffuseColor;
}

void LabelPS(float4 position : SV_POSITION, float4 texcoord : TEXCOORD, float4 color : COLOR,
             out float4 target : SV_Target)
{
    float a = Atlas.Sample(AtlasSampler, texcoord.xy).a;
    target = float4(color.rgb * a, a);
}
