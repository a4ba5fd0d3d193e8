# The libraries of the browser build, from the folders tools/web-deps.sh fills:
# RAGTAP_WEB_SDL2 and RAGTAP_WEB_BULLET (each with include/ and lib/), named in the file
# RAGTAP_WEB_DEPS that it writes.
if(RAGTAP_WEB_DEPS)
  include(${RAGTAP_WEB_DEPS})
endif()
foreach(dir RAGTAP_WEB_SDL2 RAGTAP_WEB_BULLET)
  if(NOT IS_DIRECTORY "${${dir}}/lib")
    message(FATAL_ERROR "${dir} must name a folder made by tools/web-deps.sh (use make web-build)")
  endif()
endforeach()

add_library(ragtap_web_sdl2 INTERFACE)
target_include_directories(ragtap_web_sdl2 SYSTEM INTERFACE ${RAGTAP_WEB_SDL2}/include/SDL2)
target_link_libraries(ragtap_web_sdl2 INTERFACE ${RAGTAP_WEB_SDL2}/lib/libSDL2.a)

set(BULLET_INCLUDE_DIRS ${RAGTAP_WEB_BULLET}/include)
add_library(ragtap_web_bullet INTERFACE)
foreach(lib BulletSoftBody BulletDynamics BulletCollision LinearMath)
  target_link_libraries(ragtap_web_bullet INTERFACE ${RAGTAP_WEB_BULLET}/lib/lib${lib}.a)
endforeach()

# The header-only libraries come from the host's Debian packages. The host's include folder
# itself must stay out of sight (it holds the host's C library), so each is seen through a
# folder of its own.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers}/json)
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/json/nlohmann SYMBOLIC)
file(CREATE_LINK /usr/include/stb ${host_headers}/stb SYMBOLIC)
set(STB_INCLUDE_DIR ${host_headers}/stb)
add_library(ragtap_web_json INTERFACE)
target_include_directories(ragtap_web_json SYSTEM INTERFACE ${host_headers}/json)

# Exceptions are how the scene loader and the input parser report bad files.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(RAGTAP_PLATFORM_LIBRARIES ragtap_web_bullet ragtap_web_sdl2 ragtap_web_json)
