# Helpers that turn the folder layout into targets.
#
# src/<sub>/*.cpp      -> static library cvl_<sub>   (no QtWidgets; tests link it alone)
# src/<sub>/ui/*.cpp   -> part of the one window library cvl_ui
# tests/<sub>/*_test.cpp    -> test_<sub>     (QCoreApplication main, links cvl_<sub>)
# tests/<sub>/ui/*_test.cpp -> test_<sub>_ui  (offscreen QApplication main, links cvl_ui)
# tests/<sub>/gl/*_test.cpp -> test_<sub>_gl  (run under xvfb-run, needs OpenGL)

# One precompiled header per kind (core, window, test, window test): the first target of a kind
# makes it, the others reuse it. A header per target would cost 250-400 MB of disk each.
function(carvelin_pch target header)
  if(NOT CARVELIN_USE_PCH)
    return()
  endif()
  get_filename_component(_kind ${header} NAME_WE)
  get_property(_maker GLOBAL PROPERTY CARVELIN_PCH_MAKER_${_kind})
  if(_maker)
    target_precompile_headers(${target} REUSE_FROM ${_maker})
  else()
    target_precompile_headers(${target} PRIVATE ${header})
    set_property(GLOBAL PROPERTY CARVELIN_PCH_MAKER_${_kind} ${target})
  endif()
endfunction()

# carvelin_core_library(<sub> [DEPS targets...])
function(carvelin_core_library sub)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$") # the program's entry (src/app/main.cpp)
  if(_src)
    add_library(cvl_${sub} STATIC ${_src} ${_hdr})
    target_include_directories(cvl_${sub} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(cvl_${sub} PUBLIC ${ARG_DEPS})
    carvelin_pch(cvl_${sub} ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)
  else()
    add_library(cvl_${sub} INTERFACE)
    target_include_directories(cvl_${sub} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(cvl_${sub} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# carvelin_tests(<sub> [DEPS targets...]): the test programs of one subsystem.
function(carvelin_tests sub)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${sub})

  file(GLOB _core CONFIGURE_DEPENDS ${_dir}/*_test.cpp)
  if(_core)
    add_executable(test_${sub} ${_core})
    target_link_libraries(test_${sub} PRIVATE cvl_testmain_core cvl_${sub} ${ARG_DEPS})
    carvelin_pch(test_${sub} ${PROJECT_SOURCE_DIR}/cmake/pch_test_core.h)
    carvelin_discover(test_${sub} "")
  endif()

  file(GLOB _ui CONFIGURE_DEPENDS ${_dir}/ui/*_test.cpp)
  if(_ui)
    add_executable(test_${sub}_ui ${_ui})
    target_link_libraries(test_${sub}_ui PRIVATE cvl_testmain_ui cvl_ui ${ARG_DEPS})
    carvelin_pch(test_${sub}_ui ${PROJECT_SOURCE_DIR}/cmake/pch_test_ui.h)
    carvelin_discover(test_${sub}_ui "")
  endif()

  file(GLOB _gl CONFIGURE_DEPENDS ${_dir}/gl/*_test.cpp)
  if(_gl)
    add_executable(test_${sub}_gl ${_gl})
    target_link_libraries(test_${sub}_gl PRIVATE cvl_testmain_ui cvl_ui ${ARG_DEPS})
    carvelin_pch(test_${sub}_gl ${PROJECT_SOURCE_DIR}/cmake/pch_test_ui.h)
    # GL needs a real X server: the whole binary runs as one test under xvfb-run.
    add_test(NAME ${sub}_gl COMMAND xvfb-run -a env QT_QPA_PLATFORM=xcb $<TARGET_FILE:test_${sub}_gl>)
  endif()
endfunction()

function(carvelin_discover target extra_env)
  # PRE_TEST: list the tests when ctest runs, not at build time. Each test's name starts with its
  # program's part ("projector.", "projector_ui."), so that ctest -R picks a subsystem.
  string(REGEX REPLACE "^test_" "" _prefix ${target})
  gtest_discover_tests(${target}
    TEST_PREFIX "${_prefix}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${extra_env}" TIMEOUT 300)
endfunction()
