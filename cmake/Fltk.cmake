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
separate_arguments(_fltk_cxxflags UNIX_COMMAND "${_fltk_cxxflags}")
separate_arguments(_fltk_ldflags UNIX_COMMAND "${_fltk_ldflags}")
add_library(fltk_imported INTERFACE IMPORTED GLOBAL)
target_compile_options(fltk_imported INTERFACE ${_fltk_cxxflags})
target_link_libraries(fltk_imported INTERFACE ${_fltk_ldflags})
endif()
find_package(X11 REQUIRED)
