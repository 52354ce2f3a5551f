# Compiles the eleven shader programs at build time and embeds their bytecode in
# a target, together with the Direct3D feature level the device must request
# for that bytecode.
#
# - MSVC builds on Windows use fxc with the level_9_3 profiles: fxc emits the
#   feature-level-9 part of each program, so the device requests 9_3.
# - Every other build (the mingw cross-build) uses tools/shaderc, which calls
#   D3DCompile of d3dcompiler_47 and runs under the crosscompiling emulator
#   (Wine). That compiler emits no feature-level-9 part, and at feature level
#   9 Wine's Direct3D 11 would run nothing else, so the same HLSL is compiled
#   for vs_4_0 / ps_4_0 and the device requests 10_0.

set(SPACEPLOT_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})

function(spaceplot_embed_shaders target)
  set(dir ${SPACEPLOT_SHADER_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/shaders)
  file(MAKE_DIRECTORY ${out})

  if(MSVC)
    set(kits "ProgramFiles(x86)")
    file(GLOB fxc_dirs LIST_DIRECTORIES true "$ENV{${kits}}/Windows Kits/10/bin/*/x86")
    list(REVERSE fxc_dirs)  # newest SDK first
    find_program(PLOT_FXC fxc HINTS "$ENV{WindowsSdkVerBinPath}/x86" ${fxc_dirs}
                 PATHS "$ENV{${kits}}/Windows Kits/10/bin/x86" REQUIRED)
    set(suffix _4_0_level_9_3)
    set(feature_level 0x9300)
    set(compiler_target "")
  else()
    if(NOT TARGET shaderc)
      message(FATAL_ERROR "spaceplot_embed_shaders needs the shaderc target (tools/shaderc)")
    endif()
    set(suffix _4_0)
    set(feature_level 0xa000)
    set(compiler_target shaderc)
  endif()

  set(csos "")
  # Each program is a source's name and its stages; colour by height needs
  # only a vertex program (the surface pixel program lights its output).
  foreach(program_stages Background:vs,ps Surface:vs,ps Curve:vs,ps Pick:vs,ps HeightSurface:vs Label:vs,ps)
    string(REPLACE ":" ";" parts ${program_stages})
    list(GET parts 0 program)
    list(GET parts 1 stages)
    string(REPLACE "," ";" stages ${stages})
    foreach(stage IN LISTS stages)
      string(TOUPPER ${stage} STAGE)
      set(entry ${program}${STAGE})
      set(source ${dir}/${program}.hlsl)
      set(cso ${out}/${entry}.cso)
      if(MSVC)
        set(compile ${PLOT_FXC} /nologo /Ges /T ${stage}${suffix} /E ${entry} /Fo ${cso} ${source})
      else()
        # Naming the target runs it through the crosscompiling emulator.
        set(compile shaderc ${source} ${entry} ${stage}${suffix} ${cso})
      endif()
      add_custom_command(OUTPUT ${cso}
                         COMMAND ${compile}
                         DEPENDS ${source} ${dir}/Scene.hlsli ${compiler_target}
                         COMMENT "Compiling shader ${entry} (${stage}${suffix})"
                         VERBATIM)
      list(APPEND csos ${cso})
    endforeach()
  endforeach()

  set(generated ${out}/CompiledShaders.cpp)
  add_custom_command(OUTPUT ${generated}
                     COMMAND ${CMAKE_COMMAND} -DINPUT_DIR=${out} -DOUTPUT=${generated}
                             -DFEATURE_LEVEL=${feature_level} -P ${dir}/EmbedShaders.cmake
                     DEPENDS ${csos} ${dir}/EmbedShaders.cmake
                     COMMENT "Embedding the shader bytecode"
                     VERBATIM)
  target_sources(${target} PRIVATE ${generated})
endfunction()
