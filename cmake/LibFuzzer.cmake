# The common set-up of the libFuzzer projects, each a configure of its own with clang: C++17, the
# project's warnings, and every target instrumented for coverage and checked by ASan and UBSan.
# Only the fuzz targets themselves link libFuzzer's main (-fsanitize=fuzzer). Sets QZ_ROOT.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "libFuzzer needs clang; configure with CC=clang-14 CXX=clang++-14")
endif()
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

get_filename_component(QZ_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${QZ_ROOT}/cmake/Warnings.cmake)

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -Wno-unknown-warning-option)
# A project whose target links only stubs of some classes sets QZ_FUZZ_NO_VPTR before including this
# file: their type information is missing, so UBSan's vptr check cannot run.
if(QZ_FUZZ_NO_VPTR)
  add_compile_options(-fno-sanitize=vptr)
endif()
add_link_options(-fsanitize=address,undefined)
