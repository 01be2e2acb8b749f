# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# One interface target carries the warning flags, the text-conversion rules
# and the sanitizer switch; every target of ours links it.
add_library(brannix_flags INTERFACE)
target_compile_options(brannix_flags INTERFACE -Wall -Wextra -Wshadow)
# Server text is 8-bit and goes through the code page on purpose: no
# conversion between bytes and QString may happen without being named.
target_compile_definitions(brannix_flags INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
if(BRANNIX_WERROR)
  target_compile_options(brannix_flags INTERFACE -Werror)
endif()
if(BRANNIX_SANITIZE)
  target_compile_options(brannix_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(brannix_flags INTERFACE -fsanitize=address,undefined)
endif()
