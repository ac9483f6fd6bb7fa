# Start-up on the real desktop: the program against a bare SDL program that shows one frame of
# the title picture's size. bench/startup_sdl.sh runs both under Xvfb through bench_first_frame
# (an X client that times each from its start to its first frame and reads its peak memory)
# and reports medians and their ratios.
add_executable(bench_bare_sdl ${CMAKE_CURRENT_SOURCE_DIR}/bare_sdl.cpp)
target_link_libraries(bench_bare_sdl PRIVATE SDL2::SDL2)
add_executable(bench_first_frame ${CMAKE_CURRENT_SOURCE_DIR}/first_frame.cpp)
target_link_libraries(bench_first_frame PRIVATE X11::X11 X11::Xdamage)
# A keystroke's way to the screen (bench/keystroke_a11y.sh): with and without an
# accessibility bus and a client listening to every event.
if(NOT X11_Xtst_FOUND)
  message(FATAL_ERROR "libXtst is missing (scripts/deps.sh bench installs libxtst-dev)")
endif()
add_executable(bench_key_to_frame ${CMAKE_CURRENT_SOURCE_DIR}/key_to_frame.cpp)
target_link_libraries(bench_key_to_frame PRIVATE X11::X11 X11::Xdamage X11::Xtst)
