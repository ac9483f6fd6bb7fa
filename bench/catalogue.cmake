vexlor_bench(catalogue_io SOURCES catalogue_io.cpp LIBS catalogue)
