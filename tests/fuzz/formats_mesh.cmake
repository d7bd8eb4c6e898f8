# The library's mesh readers (STL and OBJ), seeded with the regression corpus only: the
# shared data holds no such files.
bvk_add_fuzzer(fuzz_stl SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_stl.cpp LIBS BVKIO80U
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_stl)
bvk_add_fuzzer(fuzz_obj SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_obj.cpp LIBS BVKIO80U
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_obj)
