# Start-up on the real desktop: the demonstration dialog against a bare SDL program that shows
# one frame of the same size. bench/startup_sdl.sh runs both under Xvfb and reports medians,
# their ratio and the processor time the dialog takes while idle.
find_package(SDL2 REQUIRED)
add_executable(bench_bare_sdl ${CMAKE_CURRENT_SOURCE_DIR}/bare_sdl.cpp)
target_link_libraries(bench_bare_sdl PRIVATE SDL2::SDL2)
