# The 3DM toolkit's reader, audit and writer (fuzz_3dm.cpp), seeded with the shared samples.
bvk_add_fuzzer(fuzz_3dm SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_3dm.cpp LIBS opennurbs_all
               SEEDS ${BVK_TESTDATA_DIR}/*.3dm)
