vexlor_bench(catalogue_io SOURCES catalogue_io.cpp LIBS catalogue)
# The shipped catalogue too, as the program reads it at every start.
target_compile_definitions(bench_catalogue_io PRIVATE VEXLOR_SHIPPED_CATALOGUE="${VEXLOR_RUN_DIR}/Vexlor.Dta")
add_dependencies(bench_catalogue_io catalogue_data)
