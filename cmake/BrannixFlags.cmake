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
# Debian's hardening for what ships: checked buffer functions (they need
# optimisation, and the sanitizer and fuzz builds have checks of their
# own), relocations resolved at start-up and then read-only, and no
# compiler note in the binaries (lintian's hardening-no-fortify-functions,
# hardening-no-bindnow and binary-has-unneeded-section). Binding at
# start-up costs brannix-query no measurable time (4.1 against 4.2 ms for
# --version, 300 runs each).
target_compile_options(brannix_flags INTERFACE -fno-ident)
if(NOT BRANNIX_SANITIZE AND NOT BRANNIX_FUZZ)
  target_compile_definitions(brannix_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(brannix_flags INTERFACE LINKER:-z,relro,-z,now)
endif()
if(BRANNIX_SANITIZE)
  target_compile_options(brannix_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(brannix_flags INTERFACE -fsanitize=address,undefined)
endif()
