# Warnings and strict Qt defines shared by every target of the project.
add_library(quillmere_common INTERFACE)
target_compile_options(quillmere_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_compile_definitions(quillmere_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)

if(QUILLMERE_SANITIZE)
  target_compile_options(quillmere_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillmere_common INTERFACE -fsanitize=address,undefined)
endif()
