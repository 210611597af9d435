# Warnings and strict Qt defines shared by every target of the project, chosen per compiler.
add_library(quillmere_common INTERFACE)

option(QUILLMERE_WERROR "Treat compiler warnings as errors" OFF)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(quillmere_common INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Wcast-qual
    -Wno-unused-parameter)
  if(QUILLMERE_WERROR)
    target_compile_options(quillmere_common INTERFACE -Werror)
  endif()
elseif(MSVC)
  target_compile_options(quillmere_common INTERFACE /W4 /utf-8)
  if(QUILLMERE_WERROR)
    target_compile_options(quillmere_common INTERFACE /WX)
  endif()
endif()

target_compile_definitions(quillmere_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)

if(QUILLMERE_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(quillmere_common INTERFACE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quillmere_common INTERFACE -fsanitize=address,undefined)
  endif()
endif()

# Coverage for libFuzzer in every library the fuzz targets link; the targets add the driver.
if(QUILLMERE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLMERE_FUZZ needs clang (the fuzz preset uses clang++-14)")
  endif()
  target_compile_options(quillmere_common INTERFACE -fsanitize=fuzzer-no-link)
endif()
