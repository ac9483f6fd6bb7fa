# The whole program on the headless backend: start-up to the first painted main window,
# and a keystroke in the source field through to the repainted target field.
vexlor_bench(program SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/program.cpp
             LIBS vexlor_ui vexlor_resources pm_drive pm_core pm_headless)
target_include_directories(bench_program PRIVATE ${PROJECT_SOURCE_DIR}/ui)
target_compile_definitions(bench_program PRIVATE VEXLOR_RUN_DIR="${VEXLOR_RUN_DIR}")
