# The import: the Raftel command on the input file in the host simulator (fuzz_import.cpp).
# The plug-in is loaded at run time, as the host loads it, so it is a dependency, not a library.
if(TARGET Raftel2007)
  bvk_add_fuzzer(fuzz_import SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_import.cpp LIBS hostsim_core
                 SEEDS ${BVK_TESTDATA_DIR}/*.3dm)
endif()
if(TARGET fuzz_import)
  target_compile_definitions(fuzz_import PRIVATE RAFTEL_PATH="$<TARGET_FILE:Raftel2007>")
  add_dependencies(fuzz_import Raftel2007)
endif()
