# One interface target carries the warning flags and the sanitizer switch;
# every target of ours links it.
add_library(brannix_flags INTERFACE)
target_compile_options(brannix_flags INTERFACE -Wall -Wextra)
if(BRANNIX_SANITIZE)
  target_compile_options(brannix_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(brannix_flags INTERFACE -fsanitize=address,undefined)
endif()
