// The background gradient: the quad is already in clip space and carries its
// own colours, so both programs pass their inputs through.
//
// Outputs are out parameters throughout: one of the compilers this is built
// with mishandles an entry point that returns a structure.

void BackgroundVS(float4 position : POSITION, float4 color : COLOR,
                  out float4 outPosition : SV_POSITION, out float4 outColor : COLOR)
{
    outPosition = position;
    outColor = color;
}

void BackgroundPS(float4 position : SV_POSITION, float4 color : COLOR,
                  out float4 target : SV_Target)
{
    target = color;
}
