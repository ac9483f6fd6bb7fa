# The list box: sorted insertion at the list picker's sizes and at 30,000 rows.
if(TARGET pm_core AND TARGET pm_headless)
  vexlor_bench(listbox_insert SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/listbox_insert.cpp LIBS pm_core pm_headless)
endif()
