# The build's own targets and functions, included by the top CMakeLists.txt
# before any folder.

# Warnings as errors for our own code only (not for GoogleTest).
add_library(norv_flags INTERFACE)
target_compile_options(norv_flags INTERFACE -Wall -Wextra -Werror
  -ffunction-sections -fdata-sections)
target_link_options(norv_flags INTERFACE -static -Wl,--gc-sections)

# The code that goes into programs has no exceptions: the programs link no
# unwinder. Linked PRIVATE, so the test programs that link that code keep
# theirs.
add_library(norv_no_exceptions INTERFACE)
target_compile_options(norv_no_exceptions INTERFACE -fno-exceptions)

# norv_program(NAME SOURCES...): a console program on the runtime. It is
# linked without the C runtime's start-up files and libraries, so it starts
# in the runtime's own entry (norv_entry) and imports system DLLs only.
function(norv_program name)
  # The entry symbol as the linker sees it: 32-bit Windows prefixes C names
  # with an underscore.
  set(entry norv_start)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _norv_start)
  endif()
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:norv_entry>)
  target_link_libraries(${name} PRIVATE norvrt norv_no_exceptions)
  target_link_options(${name} PRIVATE -s -nostdlib -Wl,-e,${entry})
  set_property(GLOBAL APPEND PROPERTY NORV_PROGRAMS ${name})
endfunction()

# norv_cxx_program(NAME SOURCES...): the same, for a program (a build tool)
# that uses the C++ library's containers: it brings the runtime's operator
# new and delete (norv_cxx). The code that uses the containers links stdc++
# itself.
function(norv_cxx_program name)
  norv_program(${name} ${ARGN} $<TARGET_OBJECTS:norv_cxx>)
endfunction()
