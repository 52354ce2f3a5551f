# Run with cmake -P at build time: turns the eleven compiled programs into a C++
# source that defines CompiledShaders().
#   -DINPUT_DIR=<folder with <Entry>.cso>  -DOUTPUT=<file.cpp>  -DFEATURE_LEVEL=<0x....>
foreach(var INPUT_DIR OUTPUT FEATURE_LEVEL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedShaders.cmake needs -D${var}=...")
  endif()
endforeach()

string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
set(entries BackgroundVS BackgroundPS SurfaceVS SurfacePS CurveVS CurvePS PickVS PickPS HeightSurfaceVS
    LabelVS LabelPS)
set(arrays "")
set(members "")
foreach(entry IN LISTS entries)
  set(file "${INPUT_DIR}/${entry}.cso")
  file(SIZE "${file}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${file} is empty")
  endif()
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line (the regular expressions here have no {n}).
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
  string(STRIP "${bytes}" bytes)
  string(APPEND arrays "// ${entry}: ${size} bytes\nalignas(4) const unsigned char k${entry}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND members "    {k${entry}, sizeof k${entry}},\n")
endforeach()

set(text "// Generated at build time from the HLSL sources in spaceplot/shaders; do not edit.
#include \"spaceplot/platform/Shaders.h\"

namespace QelGraphDrawer::Platform3D {
namespace {

${arrays}const ShaderSet kShaders = {
${members}    ${FEATURE_LEVEL},
};

}  // namespace

const ShaderSet& CompiledShaders() { return kShaders; }

}  // namespace QelGraphDrawer::Platform3D
")

file(WRITE "${OUTPUT}" "${text}")
