# bvk_dll_entry(<target>): gives a shared module the loader's DLL entry calls. The entry file
# is added when the calling folder has been read completely, so that it is the module's last
# object and its static object is constructed last and destroyed first.
set(BVK_DLL_ENTRY_SOURCE ${CMAKE_CURRENT_LIST_DIR}/module/dll_entry.cpp CACHE INTERNAL "")
function(bvk_dll_entry target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL target_sources ${target} PRIVATE \"${BVK_DLL_ENTRY_SOURCE}\")")
endfunction()
