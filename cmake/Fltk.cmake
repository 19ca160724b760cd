# find_package(FLTK) is unreliable on Debian (it wants fluid and misses include dirs);
# fltk-config is the toolkit's own answer, so build an imported target from it.
# The framework decodes its own pictures, so the image-format library (and the PNG and JPEG
# libraries behind it) stays out: fewer shared objects to map at start-up.
# Included from every directory that needs the toolkit (the framework is configured before
# the top level includes this file), so the target is global and made only once.
if(NOT TARGET fltk_imported)
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --cxxflags
                OUTPUT_VARIABLE _fltk_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --ldflags
                OUTPUT_VARIABLE _fltk_ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --ldstaticflags
                OUTPUT_VARIABLE _fltk_ldstaticflags OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_fltk_cxxflags UNIX_COMMAND "${_fltk_cxxflags}")
separate_arguments(_fltk_ldflags UNIX_COMMAND "${_fltk_ldflags}")
separate_arguments(_fltk_ldstaticflags UNIX_COMMAND "${_fltk_ldstaticflags}")
# fltk-config names the host's archive; a cross build needs the one of its own architecture.
find_library(FLTK_STATIC_ARCHIVE NAMES libfltk.a)
list(TRANSFORM _fltk_ldstaticflags REPLACE "^.*/libfltk\\.a$" "${FLTK_STATIC_ARCHIVE}")
# The archive needs the X libraries' link names, which come with their -dev packages.
set(_fltk_static_usable ${FLTK_STATIC_ARCHIVE})
foreach(_flag IN LISTS _fltk_ldstaticflags)
  if(_flag MATCHES "^-l(.+)$" AND _fltk_static_usable)
    find_library(_fltk_static_dep_${CMAKE_MATCH_1} ${CMAKE_MATCH_1})
    if(NOT _fltk_static_dep_${CMAKE_MATCH_1})
      message(STATUS "lib${CMAKE_MATCH_1}.so not found: the programs link the toolkit shared")
      set(_fltk_static_usable OFF)
    endif()
  endif()
endforeach()
set_property(GLOBAL PROPERTY HWMON_FLTK_STATIC_USABLE ${_fltk_static_usable})
add_library(fltk_imported INTERFACE IMPORTED GLOBAL)
target_compile_options(fltk_imported INTERFACE ${_fltk_cxxflags})
# An executable with the property HWMON_STATIC_TOOLKIT gets the toolkit's static archive
# instead (see hwmon_static_toolkit below); everything else links it shared.
set(_fltk_static "$<BOOL:$<TARGET_PROPERTY:HWMON_STATIC_TOOLKIT>>")
target_link_libraries(fltk_imported INTERFACE
  "$<${_fltk_static}:${_fltk_ldstaticflags}>" "$<$<NOT:${_fltk_static}>:${_fltk_ldflags}>")
endif()

# The programs link the C++ runtime into themselves, and the window module the toolkit too:
# the shared toolkit and C++ library are mapped and relocated whole at start, about 1.5 MB of
# resident memory for a dialog that uses a small part of either. Nothing of the C++ runtime
# may then come from a shared object, so only the programs and the module do this, not the
# tests or benchmarks, and not under the sanitizers (their runtime brings the shared C++
# library). The module takes the runtime statically only with the toolkit's static archive,
# which needs the X libraries' -dev packages.
option(HWMON_STATIC_TOOLKIT "Link the programs with the static C++ runtime, and the window module with the toolkit's static archive too" ON)
function(hwmon_static_runtime target)
  if(HWMON_STATIC_TOOLKIT AND NOT HWMON_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
function(hwmon_static_toolkit target)
  get_property(_usable GLOBAL PROPERTY HWMON_FLTK_STATIC_USABLE)
  if(HWMON_STATIC_TOOLKIT AND NOT HWMON_SANITIZE AND _usable)
    set_target_properties(${target} PROPERTIES HWMON_STATIC_TOOLKIT ON)
    hwmon_static_runtime(${target})
  endif()
endfunction()
find_package(X11 REQUIRED)
