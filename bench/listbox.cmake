# The list box: sorted insertion at the list picker's sizes and at 30,000 rows.
vexlor_bench(listbox_insert SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/listbox_insert.cpp LIBS pm_core pm_headless)
