# The rasterizer: one full repaint of a dialog-sized window.
vexlor_bench(repaint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/repaint.cpp LIBS pm_core pm_headless)
target_include_directories(bench_repaint PRIVATE ${PROJECT_SOURCE_DIR}/pm/gpi)
