# The game for a web browser (configured with emcmake by scripts/web.sh): the
# same layers with the page's platform back end, libopenmpt built to
# WebAssembly from Debian's source (and libsoxr), and the Data/ the native build made.
set(KARVO_OPENMPT_PREFIX "" CACHE PATH "libopenmpt built for WebAssembly (include/ and lib/)")
set(KARVO_SOXR_PREFIX "" CACHE PATH "libsoxr built for WebAssembly (include/ and lib/)")
set(KARVO_NATIVE_BUILD "" CACHE PATH "The native build tree that made Data/ and the built-in levels")
if(NOT EXISTS "${KARVO_OPENMPT_PREFIX}/include/libopenmpt/libopenmpt.hpp" OR NOT EXISTS "${KARVO_SOXR_PREFIX}/include/soxr.h"
   OR NOT EXISTS "${KARVO_NATIVE_BUILD}/game/Data")
  message(FATAL_ERROR "The web build needs KARVO_OPENMPT_PREFIX and KARVO_NATIVE_BUILD: use scripts/web.sh")
endif()

# What the desktop build finds with pkg-config and find_package, given here.
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE ${KARVO_OPENMPT_PREFIX}/include)
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${KARVO_OPENMPT_PREFIX}/lib/libopenmpt.a)
add_library(PkgConfig::SOXR INTERFACE IMPORTED)
target_include_directories(PkgConfig::SOXR INTERFACE ${KARVO_SOXR_PREFIX}/include)
target_link_libraries(PkgConfig::SOXR INTERFACE ${KARVO_SOXR_PREFIX}/lib/libsoxr.a)
# CLI11 and nlohmann-json are header-only; a copy of their headers keeps the
# host's /usr/include out of the page's build.
file(COPY /usr/include/CLI /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-headers)

# The levels and the Data/ come from the native tools.
set(karvo_levels_copy ${CMAKE_BINARY_DIR}/generated/levels/built_in_levels.cpp)
add_custom_command(OUTPUT ${karvo_levels_copy}
  COMMAND ${CMAKE_COMMAND} -E copy ${KARVO_NATIVE_BUILD}/generated/levels/built_in_levels.cpp ${karvo_levels_copy}
  DEPENDS ${KARVO_NATIVE_BUILD}/generated/levels/built_in_levels.cpp)
add_custom_target(karvo_levels DEPENDS ${karvo_levels_copy})
add_custom_target(karvo_data)

# The page's folder: what a web server hands out.
set(KARVO_GAME_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${KARVO_GAME_DIR})

foreach(dir core platform sound c64 gameplay display frontend shell)
  add_subdirectory(${dir})
endforeach()

# The page: the game as KarvoWorlds.js/.wasm, its Data/ packed beside it, the
# page itself. Asyncify lets every paced step give the browser its turn.
set_target_properties(KarvoWorlds PROPERTIES SUFFIX ".js")
target_link_options(KarvoWorlds PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM -lidbfs.js
  # libsoxr calls its transforms through pointers of a looser type than theirs.
  -sEMULATE_FUNCTION_POINTER_CASTS
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','stackSave','stackAlloc','stackRestore']"
  --preload-file ${KARVO_NATIVE_BUILD}/game/Data@/game/Data
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)
# Debian's emcc runs its JavaScript tools with Debian's node modules, also
# when this tree is built by hand.
set_property(TARGET KarvoWorlds PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
# New data from the native tools packs the page's data again.
file(GLOB karvo_native_data ${KARVO_NATIVE_BUILD}/game/Data/*)
set_property(TARGET KarvoWorlds APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${karvo_native_data})
set(karvo_page_files index.html page.js page.css)
list(TRANSFORM karvo_page_files PREPEND ${CMAKE_SOURCE_DIR}/web/ OUTPUT_VARIABLE karvo_page_sources)
list(APPEND karvo_page_files karvo-worlds.svg)
list(APPEND karvo_page_sources ${CMAKE_SOURCE_DIR}/assets/icon/karvo-worlds.svg)
list(TRANSFORM karvo_page_files PREPEND ${KARVO_GAME_DIR}/ OUTPUT_VARIABLE karvo_page_copies)
add_custom_command(OUTPUT ${karvo_page_copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${karvo_page_sources} ${KARVO_GAME_DIR}
  DEPENDS ${karvo_page_sources})
add_custom_target(karvo_page ALL DEPENDS ${karvo_page_copies} KarvoWorlds)
