# The curve and point formats of the library: the HP-GL plot reader (fuzz_hpgl.cpp), the NC
# program reader (fuzz_nc.cpp) and the point text reader and writer (fuzz_points.cpp), each
# seeded with its regression corpus.
bvk_add_fuzzer(fuzz_hpgl SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_hpgl.cpp LIBS BVKIO80U opennurbs_all
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_hpgl)
bvk_add_fuzzer(fuzz_nc SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_nc.cpp LIBS BVKIO80U opennurbs_all
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_nc)
bvk_add_fuzzer(fuzz_points SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_points.cpp LIBS BVKIO80U opennurbs_all
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_points)
