# The installed package. `cmake --install` puts under the prefix the library's three builds
# (BVKIO80U, BVKIO, BVKIO70) with their BVKGeo builds, the toolkit (a static library: each
# caller links its own copy, as every module here does), its small-block storage
# (libopennurbs_memory.so), the platform layers the library stands on, the public headers and
# the package configuration, so that a caller writes only
#
#   find_package(BVKIO80U CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE BVKIO80U::BVKIO80U)   # or BVKIO::BVKIO, BVKIO70::BVKIO70
#
# The same three names exist in this build as imported targets (examples/ links them either way).
# Included by the top-level CMakeLists.txt once every folder has made its targets.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(bvk_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/BVKIO80U)
set(bvk_header_dir ${CMAKE_INSTALL_INCLUDEDIR}/BVKIO80U)

# bvk_package_includes("<target>..." "<folder under the header folder>..."): the targets'
# include folders stay as they are in this build and are the installed folders in the package.
function(bvk_package_includes targets folders)
  foreach(target ${targets})
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set(wrapped)
    foreach(dir ${dirs})
      list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
    endforeach()
    foreach(folder IN LISTS folders)
      list(APPEND wrapped "$<INSTALL_INTERFACE:${bvk_header_dir}${folder}>")
    endforeach()
    set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${wrapped})
  endforeach()
endfunction()

# The library's and BVKGeo's headers include the toolkit's, as they do in this build.
bvk_package_includes("BVKIO80U;BVKIO;BVKIO70;BVKGeo80U;BVKGeo;BVKGeo70" ";/opennurbs")
bvk_package_includes("opennurbs;opennurbs_memory" "/opennurbs")
bvk_package_includes("bvk_win;bvk_ui;bvk_mfc_w;bvk_mfc_a" "/platform")

# The whole-archive link names the toolkit by its installed name (the export leaves target names
# inside that expression as they are).
get_target_property(bvk_toolkit_link opennurbs_all INTERFACE_LINK_LIBRARIES)
set_property(TARGET opennurbs_all PROPERTY INTERFACE_LINK_LIBRARIES
             "$<BUILD_INTERFACE:${bvk_toolkit_link}>"
             "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,BVKIO80U::opennurbs>>")

# The installed modules find each other beside themselves.
set(bvk_shared_targets BVKIO80U BVKIO BVKIO70 BVKGeo80U BVKGeo BVKGeo70 opennurbs_memory bvk_win
                       bvk_ui bvk_mfc_w bvk_mfc_a)
set_target_properties(${bvk_shared_targets} PROPERTIES INSTALL_RPATH "$ORIGIN")

# A caller compiles the headers as C++17 and links the whole toolkit, as the modules do (its
# classes register themselves with static objects).
foreach(build BVKIO80U BVKIO BVKIO70)
  target_compile_features(${build} INTERFACE cxx_std_17)
  target_link_libraries(${build} INTERFACE $<INSTALL_INTERFACE:BVKIO80U::opennurbs_all>)
  add_library(${build}::${build} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${build}::${build} INTERFACE ${build} opennurbs_all)
endforeach()

# One export set per namespace: BVKIO80U:: holds the wide build and everything the builds
# share, BVKIO:: and BVKIO70:: the 8-bit builds with their BVKGeo builds.
install(TARGETS BVKIO80U BVKGeo80U opennurbs opennurbs_all opennurbs_memory bvk_win bvk_ui
                bvk_mfc_w bvk_mfc_a
        EXPORT BVKIO80UTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(build BVKIO BVKIO70)
  string(REPLACE "BVKIO" "BVKGeo" geo ${build})
  install(TARGETS ${build} ${geo} EXPORT ${build}Targets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endforeach()
foreach(build BVKIO80U BVKIO BVKIO70)
  install(EXPORT ${build}Targets NAMESPACE ${build}:: DESTINATION ${bvk_package_dir})
endforeach()

# Headers: the library's public ones (those that declare what it exports) and BVKGeo's; the
# toolkit's; the platform's that the library's headers include.
file(GLOB_RECURSE bvk_library_headers ${BVKIO_DIR}/*.h)
foreach(header ${bvk_library_headers})
  file(STRINGS ${header} exports REGEX "BVKIO_API")
  if(NOT exports)
    list(REMOVE_ITEM bvk_library_headers ${header})
  endif()
endforeach()
install(FILES ${bvk_library_headers} ${CMAKE_SOURCE_DIR}/outside/BVKGeo/BVKGeo.h
        DESTINATION ${bvk_header_dir})
file(GLOB bvk_toolkit_headers ${CMAKE_SOURCE_DIR}/opennurbs/*.h)
install(FILES ${bvk_toolkit_headers} DESTINATION ${bvk_header_dir}/opennurbs)
file(GLOB bvk_platform_headers ${CMAKE_SOURCE_DIR}/platform/win/include/*.h
     ${CMAKE_SOURCE_DIR}/platform/mfc/include/*.h ${CMAKE_SOURCE_DIR}/platform/ui/bvkui.h)
install(FILES ${bvk_platform_headers} DESTINATION ${bvk_header_dir}/platform)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BVKIO80UConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/BVKIO80UConfig.cmake
                              INSTALL_DESTINATION ${bvk_package_dir})
install(FILES ${CMAKE_BINARY_DIR}/package/BVKIO80UConfig.cmake DESTINATION ${bvk_package_dir})
