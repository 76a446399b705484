# Fails when a file includes a header of a higher layer, or when one module
# includes another. Layers, lowest first:
#   platform <- shell/core <- shell/stats <- shell/screen <- shell/data <-
#   shell/output <- shell/graphs <- shell/startup <- modules <- programs
# Files in tests/ folders are test code and may use any layer.
# Usage: cmake -DROOT=<source tree> -P check_layers.cmake
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layers: set ROOT to the source tree")
endif()

set(layers platform shell/core shell/stats shell/screen shell/data shell/output shell/graphs shell/startup modules
           programs examples)

# The rank of a path (relative to ROOT), -1 outside the layers; the module's
# folder name for paths under modules/.
function(layer_of path rank_var module_var)
  set(rank -1)
  set(module "")
  set(k 0)
  foreach(layer ${layers})
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/")
      set(rank ${k})
    endif()
    math(EXPR k "${k} + 1")
  endforeach()
  if(path MATCHES "^modules/([^/]+)/")
    set(module ${CMAKE_MATCH_1})
  endif()
  # The example generator is a program of its own.
  if(path MATCHES "^examples/")
    set(rank 9)
  endif()
  set(${rank_var} ${rank} PARENT_SCOPE)
  set(${module_var} "${module}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
set(violations "")
foreach(source ${sources})
  if(source MATCHES "(^|/)tests/" OR source MATCHES "^build")
    continue()
  endif()
  layer_of("${source}" rank module)
  if(rank LESS 0)
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    layer_of("${header}" header_rank header_module)
    if(header_rank GREATER rank)
      string(APPEND violations "  ${source} includes ${header} (a higher layer)\n")
    elseif(module AND header_module AND NOT module STREQUAL header_module)
      string(APPEND violations "  ${source} includes ${header} (another module)\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the layer order:\n${violations}")
endif()
message(STATUS "Layers point downward")
