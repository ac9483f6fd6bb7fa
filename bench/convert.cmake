# The conversion update, run on every keystroke in the source field.
vexlor_bench(update_conversion SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/update_conversion.cpp
             LIBS convert catalogue)
