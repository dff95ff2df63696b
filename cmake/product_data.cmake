# The product folder image's data: the shipped aircraft data file RGWDATA.DAT and the
# product's airport files (AIRPORT, DATA, SCENERY, TEXTURE), which tools/airport_package makes
# from the readable description product/sample-airport.txt. The tool is plain C++ and runs
# during the build, so it is built with the build machine's own compiler.

find_program(RGW_HOST_CXX NAMES g++ c++ clang++ DOC "the build machine's C++ compiler")
if(NOT RGW_HOST_CXX)
  message(FATAL_ERROR "no C++ compiler for the build machine (g++): the airport package tool needs one")
endif()

set(RGW_PACKAGE_TOOL_SOURCES
  ${PROJECT_SOURCE_DIR}/tools/airport_package/airport_package.cpp
  ${PROJECT_SOURCE_DIR}/tools/airport_package/package_description.cpp
  ${PROJECT_SOURCE_DIR}/tools/airport_package/package_files.cpp)
set(RGW_PACKAGE_TOOL_HEADERS
  ${PROJECT_SOURCE_DIR}/tools/airport_package/package_description.h
  ${PROJECT_SOURCE_DIR}/tools/airport_package/package_files.h
  ${PROJECT_SOURCE_DIR}/desktop/manager/airport_package.h)
set(RGW_PACKAGE_TOOL ${CMAKE_BINARY_DIR}/host/airport_package)
add_custom_command(OUTPUT ${RGW_PACKAGE_TOOL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${RGW_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -I${PROJECT_SOURCE_DIR}/desktop
          -o ${RGW_PACKAGE_TOOL} ${RGW_PACKAGE_TOOL_SOURCES}
  DEPENDS ${RGW_PACKAGE_TOOL_SOURCES} ${RGW_PACKAGE_TOOL_HEADERS}
  COMMENT "Building the airport package tool for the build machine")

set(RGW_SAMPLE_AIRPORT ${PROJECT_SOURCE_DIR}/product/sample-airport.txt)
set(RGW_AIRPORT_STAMP ${CMAKE_BINARY_DIR}/host/product-airports.stamp)
add_custom_command(OUTPUT ${RGW_AIRPORT_STAMP}
  COMMAND ${RGW_PACKAGE_TOOL} ${RGW_SAMPLE_AIRPORT} ${RGW_IMAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${RGW_AIRPORT_STAMP}
  DEPENDS ${RGW_PACKAGE_TOOL} ${RGW_SAMPLE_AIRPORT}
  COMMENT "Making the product's airport files from product/sample-airport.txt")

add_custom_command(OUTPUT ${RGW_IMAGE_DIR}/RGWDATA.DAT
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/product/RGWDATA.DAT ${RGW_IMAGE_DIR}/RGWDATA.DAT
  DEPENDS ${PROJECT_SOURCE_DIR}/product/RGWDATA.DAT)

add_custom_target(rgw_product_data ALL DEPENDS ${RGW_AIRPORT_STAMP} ${RGW_IMAGE_DIR}/RGWDATA.DAT)
