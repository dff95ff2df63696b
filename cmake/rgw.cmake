# Shared build helpers: compiler defaults, deliverables, non-shipped modules and tests.

set(RGW_IMAGE_DIR ${CMAKE_BINARY_DIR}/dist/Tarvolen/RGW CACHE INTERNAL "product folder image")
set(RGW_PRODUCT_VERSION 2.0.26 CACHE INTERNAL "")
# The full debug information of every shipped file, for resolving a crash address.
set(RGW_SYMBOLS_DIR ${CMAKE_BINARY_DIR}/symbols CACHE INTERNAL "debug files of the image")

# Compiler defaults of every target of ours.
function(rgw_target_defaults target)
  target_compile_features(${target} PRIVATE cxx_std_20)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra -fexec-charset=CP1252>
    # File names that reach the code (assertions, __FILE__) are relative to the source tree and
    # the build folder, so that no shipped file carries the paths of the machine it was built on.
    # The debug information keeps whole paths: it is stripped into the symbols folder.
    $<$<COMPILE_LANGUAGE:CXX,C>:-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
                                -fmacro-prefix-map=${CMAKE_BINARY_DIR}/=build/>)
  target_compile_definitions(${target} PRIVATE
    WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endfunction()

# Version resource for one target: writes a .rc from the template and adds it.
#   rgw_version_resource(target VERSION 1.2.3[.4] DESCRIPTION "..." FILE_NAME "X.DLL" [DLL])
function(rgw_version_resource target)
  cmake_parse_arguments(V "DLL" "VERSION;DESCRIPTION;FILE_NAME" "" ${ARGN})
  string(REPLACE "." ";" parts "${V_VERSION}")
  list(LENGTH parts n)
  while(n LESS 4)
    list(APPEND parts 0)
    list(LENGTH parts n)
  endwhile()
  list(GET parts 0 RGW_V1)
  list(GET parts 1 RGW_V2)
  list(GET parts 2 RGW_V3)
  list(GET parts 3 RGW_V4)
  set(RGW_VERSION_TEXT "${RGW_V1}.${RGW_V2}.${RGW_V3}.${RGW_V4}")
  if(V_DLL)
    set(RGW_FILETYPE VFT_DLL)
  else()
    set(RGW_FILETYPE VFT_APP)
  endif()
  set(RGW_COMPANY "Tarvolen")
  set(RGW_PRODUCT "Ramp Ground Works")
  set(RGW_DESCRIPTION "${V_DESCRIPTION}")
  set(RGW_FILE_NAME "${V_FILE_NAME}")
  get_filename_component(RGW_OUTPUT_NAME "${V_FILE_NAME}" NAME_WE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# A shipped file of the product folder image.
#   rgw_deliverable(target KIND DLL|GUI|CONSOLE FILE_NAME "NeskCore2004.DLL" DEST "DLLS/FS9"
#                   VERSION 2.0.26 DESCRIPTION "..." [DEF file.def] SOURCES ... [LIBS ...])
function(rgw_deliverable target)
  cmake_parse_arguments(D "" "KIND;FILE_NAME;DEST;VERSION;DESCRIPTION;DEF" "SOURCES;LIBS" ${ARGN})
  if(D_KIND STREQUAL "DLL")
    add_library(${target} SHARED ${D_SOURCES})
    set(dll_flag DLL)
  else()
    add_executable(${target} ${D_SOURCES})
    if(D_KIND STREQUAL "GUI")
      set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    set(dll_flag "")
  endif()
  rgw_target_defaults(${target})
  get_filename_component(base "${D_FILE_NAME}" NAME_WE)
  get_filename_component(ext "${D_FILE_NAME}" EXT)
  set(dest ${RGW_IMAGE_DIR})
  if(D_DEST)
    set(dest ${RGW_IMAGE_DIR}/${D_DEST})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${base}" SUFFIX "${ext}"
    RUNTIME_OUTPUT_DIRECTORY ${dest}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  if(D_DEF)
    target_sources(${target} PRIVATE ${D_DEF})
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  if(NOT D_VERSION)
    set(D_VERSION ${RGW_PRODUCT_VERSION})
  endif()
  rgw_version_resource(${target} VERSION ${D_VERSION} DESCRIPTION "${D_DESCRIPTION}"
                       FILE_NAME "${D_FILE_NAME}" ${dll_flag})
  if(D_LIBS)
    target_link_libraries(${target} PRIVATE ${D_LIBS})
  endif()
  # The image holds the file stripped; its debug information goes to the symbols folder, and
  # a debug link in the file names it.
  set(debug_file ${RGW_SYMBOLS_DIR}/${D_FILE_NAME}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RGW_SYMBOLS_DIR}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY RGW_DELIVERABLES ${target})
endfunction()

# A static library of ours.
function(rgw_library target)
  add_library(${target} STATIC ${ARGN})
  rgw_target_defaults(${target})
endfunction()

# A non-shipped Windows program or module (stand-ins, test helpers), put into ${CMAKE_BINARY_DIR}/bin.
#   rgw_support(target KIND DLL|CONSOLE|GUI SOURCES ... [LIBS ...] [DEF file])
function(rgw_support target)
  cmake_parse_arguments(S "" "KIND;DEF;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  if(S_KIND STREQUAL "DLL")
    add_library(${target} SHARED ${S_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "")
  else()
    add_executable(${target} ${S_SOURCES})
    if(S_KIND STREQUAL "GUI")
      set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
  endif()
  rgw_target_defaults(${target})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  if(S_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${S_OUTPUT_NAME})
  endif()
  if(S_DEF)
    target_sources(${target} PRIVATE ${S_DEF})
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  if(S_LIBS)
    target_link_libraries(${target} PRIVATE ${S_LIBS})
  endif()
endfunction()

# One GoogleTest program = one CTest test (one Wine start per program).
#   rgw_test(target SOURCES ... [LIBS ...] [DEPENDS targets...] [ENV VAR=VALUE ...] [TIMEOUT s])
function(rgw_test target)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  rgw_target_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  # The header-only helpers every test may use (waiting, skipping) are in tests/support.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  if(T_DEPENDS)
    add_dependencies(${target} ${T_DEPENDS})
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${target} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_ENV)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()
