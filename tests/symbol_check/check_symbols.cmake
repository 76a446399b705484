# Fails when two of the given static libraries define the same external
# symbol. Static archives do not clash at link time: the linker takes the
# first definition it meets, so a program that links two modules would
# silently call the wrong body.
# Weak definitions (inline functions, template instances) are left out:
# those are merged by the linker by design.
# Usage: cmake -DNM=<nm> -DLIBRARIES=<a.a;b.a;...> -P check_symbols.cmake
if(NOT DEFINED NM OR NOT DEFINED LIBRARIES)
  message(FATAL_ERROR "check_symbols: set NM and LIBRARIES")
endif()

set(clashes "")
foreach(library ${LIBRARIES})
  get_filename_component(library_name "${library}" NAME)
  execute_process(COMMAND "${NM}" -g -P --defined-only "${library}" OUTPUT_VARIABLE listing
                  RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "check_symbols: ${NM} failed on ${library}: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    # POSIX form: "name type [value size]"; strong definitions only.
    if(line MATCHES "^([^ ]+) ([TDBRC]) ")
      set(symbol "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "sym_${symbol}" key)
      if(DEFINED owner_${key} AND NOT owner_${key} STREQUAL library_name)
        list(APPEND clashes "${symbol} in ${owner_${key}} and ${library_name}")
      else()
        set(owner_${key} "${library_name}")
      endif()
    endif()
  endforeach()
endforeach()

if(clashes)
  list(JOIN clashes "\n  " text)
  message(FATAL_ERROR "symbols defined in two libraries:\n  ${text}")
endif()
message(STATUS "no symbol is defined in two libraries")
