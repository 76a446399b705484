# The symbol check on scratch libraries: two libraries with names of their
# own pass; two that define one name fail and the message names it.
# Usage: cmake -DCHECK=<check_symbols.cmake> -DNM=<nm> -DAR=<ar> -DCXX=<c++>
#              -DSCRATCH=<empty folder> -P symbol_check_test.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# Compiles one source text into the static library <name>.a.
function(make_library name source)
  file(WRITE "${SCRATCH}/${name}.cpp" "${source}")
  execute_process(COMMAND "${CXX}" -c "${SCRATCH}/${name}.cpp" -o "${SCRATCH}/${name}.o" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "could not compile ${name}.cpp")
  endif()
  execute_process(COMMAND "${AR}" qc "${SCRATCH}/${name}.a" "${SCRATCH}/${name}.o" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "could not archive ${name}.a")
  endif()
endfunction()

function(run_check)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DNM=${NM} "-DLIBRARIES=${ARGN}" -P "${CHECK}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(code EQUAL 0)
    set(ok TRUE PARENT_SCOPE)
  else()
    set(ok FALSE PARENT_SCOPE)
  endif()
  set(out "${o}${e}" PARENT_SCOPE)
endfunction()

# An inline function in both is merged by the linker, so it is no clash.
set(shared_inline "inline int shared_inline() { return 7; }\nint use_inline_")
make_library(one "namespace qta { int draw_one() { return 1; } }\n${shared_inline}one() { return shared_inline(); }\n")
make_library(two "namespace qta { int draw_two() { return 2; } }\n${shared_inline}two() { return shared_inline(); }\n")
make_library(clash "namespace qta { int draw_one() { return 3; } }\n")

run_check("${SCRATCH}/one.a;${SCRATCH}/two.a")
if(NOT ok)
  message(FATAL_ERROR "libraries with names of their own were refused:\n${out}")
endif()

run_check("${SCRATCH}/one.a;${SCRATCH}/two.a;${SCRATCH}/clash.a")
if(ok)
  message(FATAL_ERROR "two libraries defining qta::draw_one() passed the check")
endif()
if(NOT out MATCHES "_ZN3qta8draw_oneEv in one.a and clash.a")
  message(FATAL_ERROR "the refusal does not name the symbol and its libraries:\n${out}")
endif()
message(STATUS "symbol check: clean libraries pass, a shared name is refused")
