# The user interface: opening the list picker on large requests, headless.
vexlor_bench(open_picker SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/open_picker.cpp
             LIBS vexlor_ui vexlor_resources convert catalogue pm_core pm_headless)
