# Version information embedded in a program file, so that TVersInfo can read it from the
# file without running the program (the counterpart of a version resource).
#
#   orv_add_version_info(<target> DESCRIPTION <text> ORIGINAL_NAME <file>
#                        [FILE_VERSION a.b.c.d] [INTERNAL_NAME <text>] [PRODUCT_VERSION <text>]
#                        [COMMENTS <text>])
# The string value ProductVersion is the file version unless PRODUCT_VERSION gives another text.
function(orv_add_version_info target)
  cmake_parse_arguments(V "" "DESCRIPTION;ORIGINAL_NAME;FILE_VERSION;INTERNAL_NAME;PRODUCT_VERSION;COMMENTS" "" ${ARGN})
  if(NOT V_FILE_VERSION)
    set(V_FILE_VERSION "${PROJECT_VERSION}.${ORV_BUILD_NUMBER}")
  endif()
  if(NOT V_INTERNAL_NAME)
    set(V_INTERNAL_NAME "${ORV_EDITION_DATE}")
  endif()
  if(NOT V_PRODUCT_VERSION)
    set(V_PRODUCT_VERSION "${V_FILE_VERSION}")
  endif()
  set(ORV_VI_COMPANY "Velanto")
  set(ORV_VI_DESCRIPTION "${V_DESCRIPTION}")
  set(ORV_VI_FILE_VERSION "${V_FILE_VERSION}")
  set(ORV_VI_INTERNAL_NAME "${V_INTERNAL_NAME}")
  set(ORV_VI_PRODUCT_VERSION "${V_PRODUCT_VERSION}")
  set(ORV_VI_ORIGINAL_NAME "${V_ORIGINAL_NAME}")
  set(ORV_VI_COMMENTS "${V_COMMENTS}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_versinfo.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersInfoData.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
