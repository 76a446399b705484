# The layer check on scratch trees: a clean tree passes; a tree with one
# wrong include fails and names the file.
# Usage: cmake -DCHECK=<check_layers.cmake> -DSCRATCH=<empty folder> -P layer_check_test.cmake
file(REMOVE_RECURSE "${SCRATCH}")

# Writes a tree whose files hold the given include lines ("path:header;...").
function(make_tree root)
  foreach(entry ${ARGN})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 header)
    file(APPEND "${root}/${path}" "#include \"${header}\"\n")
  endforeach()
endfunction()

# Runs the check on the tree: sets ok (TRUE when it passed) and out.
function(run_check root)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}" RESULT_VARIABLE code OUTPUT_VARIABLE o
                  ERROR_VARIABLE e)
  if(code EQUAL 0)
    set(ok TRUE PARENT_SCOPE)
  else()
    set(ok FALSE PARENT_SCOPE)
  endif()
  set(out "${o}${e}" PARENT_SCOPE)
endfunction()

set(downward
    "shell/core/units.cpp:platform/dos_files.h"
    "shell/screen/key_reader.cpp:shell/core/module_hooks.h"
    "shell/output/scrollsheet.cpp:shell/data/units.h"
    "shell/startup/shell_hooks.cpp:shell/graphs/gblook.h"
    "modules/nonlinear/loss.cpp:shell/stats/normal_tail_area.h"
    "modules/nonlinear/loss.cpp:modules/nonlinear/loss.h"
    "programs/qta_nln.cpp:modules/nonlinear/nonlinear_main.h"
    "shell/core/tests/units_test.cpp:tests/headless.h"
    "shell/screen/tests/menus_test.cpp:shell/startup/module_frame.h")

make_tree("${SCRATCH}/clean" ${downward})
run_check("${SCRATCH}/clean")
if(NOT ok)
  message(FATAL_ERROR "a tree of downward includes was refused:\n${out}")
endif()

# One case per kind of fault: a layer reaching up, a module reaching another.
set(faults
    "shell/core/units.cpp:shell/screen/messages.h"
    "shell/screen/key_reader.cpp:shell/startup/utility_panel.h"
    "shell/stats/f_distribution.cpp:shell/output/report_line.h"
    "shell/output/scrollsheet.cpp:shell/graphs/gblook.h"
    "platform/console.cpp:shell/core/shared_settings.h"
    "shell/startup/module_frame.cpp:modules/nonlinear/nonlinear_main.h"
    "modules/regression/sweep.cpp:modules/nonlinear/loss.h")
set(k 0)
foreach(fault ${faults})
  math(EXPR k "${k} + 1")
  make_tree("${SCRATCH}/wrong${k}" ${downward} "${fault}")
  run_check("${SCRATCH}/wrong${k}")
  string(REPLACE ":" ";" parts "${fault}")
  list(GET parts 0 path)
  if(ok)
    message(FATAL_ERROR "the check let through: ${fault}")
  endif()
  string(FIND "${out}" "${path} includes" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check failed without naming ${path}:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "The layer check refuses each wrong include")
