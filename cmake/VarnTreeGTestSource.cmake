# GoogleTest and GoogleMock built from source with the project's compiler,
# for builds where no packaged library fits (the mingw-w64 cross build):
# the sources of Debian's googletest package, or VT_GTEST_SOURCE.
include_guard(GLOBAL)

set(VT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${VT_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VT_GTEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${VT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})  # newer sources name them so themselves
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
