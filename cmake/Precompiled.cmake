# Two precompiled headers for every target of our own: one for the libraries and programs, one with
# GoogleTest for the test programs. Each is built once per build tree and reused by every target
# (one per target would be built some thirty times, at 200 MB each).
#
# GCC accepts a precompiled header when the macros it was built with are defined where it is used,
# so it is built with Qt Core's macros only, which every target has; the Qt modules' QT_*_LIB macros
# matter only to QtTest, which it leaves out. Sources still include what they use: the fuzz build
# (clang, few sources) goes without the headers and finds what is missing.
option(TESSARY_PCH "Precompile the common standard library, Qt and GoogleTest headers" ON)

# Our own targets register here (tessary_warnings), so that new ones get the headers too.
function(tessary_use_precompiled_headers)
  if(NOT TESSARY_PCH OR TESSARY_FUZZ)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
  find_package(GTest REQUIRED)
  foreach(pch tessary_pch tessary_test_pch)
    add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
    set_target_properties(${pch} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${pch} PRIVATE Qt6::Core)
    target_include_directories(${pch} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(tessary_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.h)
  target_precompile_headers(tessary_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/PrecompiledTestHeaders.h)
  # GoogleTest's own macros come with it.
  target_link_libraries(tessary_test_pch PRIVATE GTest::gtest)

  get_property(targets GLOBAL PROPERTY TESSARY_OWN_TARGETS)
  foreach(target ${targets})
    tessary_links_googletest(${target} tests)
    if(tests)
      target_precompile_headers(${target} REUSE_FROM tessary_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM tessary_pch)
    endif()
  endforeach()
endfunction()

# Whether TARGET links GoogleTest, itself or through one of our libraries.
function(tessary_links_googletest target result)
  set(found OFF)
  set(pending ${target})
  set(seen "")
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "GTest::gtest")
      set(found ON)
      break()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop ${props})
      get_target_property(libs ${current} ${prop})
      if(libs)
        list(APPEND pending ${libs})
      endif()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
