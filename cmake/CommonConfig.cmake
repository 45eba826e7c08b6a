# Compiler settings shared by every target of the project.
add_library(bidlark_common INTERFACE)
target_compile_features(bidlark_common INTERFACE cxx_std_20)
target_compile_options(bidlark_common INTERFACE -Wall -Wextra)
target_compile_definitions(bidlark_common INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)

if(BIDLARK_SANITIZE)
  set(BIDLARK_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(bidlark_common INTERFACE ${BIDLARK_SAN_FLAGS})
  target_link_options(bidlark_common INTERFACE ${BIDLARK_SAN_FLAGS})
endif()
