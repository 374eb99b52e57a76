# The runtime's units, layer by layer from the bottom: each layer's folder
# includes only the folders listed before it. A layer's units are split into
# the pure ones (no Win32 call; the native sanitizer build in fuzz/ compiles
# exactly these) and the ones that call the platform.
set(norv_layers base io msg fs match start)
set(norv_runtime_dir ${CMAKE_CURRENT_LIST_DIR})

set(norv_base_pure ctype.cpp format.cpp names.cpp number.cpp string.cpp)
set(norv_base_platform codepage.cpp errno.cpp heap.cpp platform.cpp process.cpp rootdir.cpp signal.cpp)
set(norv_io_pure openplan.cpp)
set(norv_io_platform fd.cpp stdio.cpp stream_read.cpp)
set(norv_msg_pure catread.cpp nlspath.cpp)
set(norv_msg_platform catalog.cpp diag.cpp locale.cpp strerror.cpp)
set(norv_fs_pure dostime.cpp)
set(norv_fs_platform confstr.cpp dirent.cpp fsops.cpp fsrules.cpp path.cpp
  rename.cpp renamerules.cpp security.cpp stat.cpp)
set(norv_match_pure bracket.cpp patcomp.cpp patexec.cpp regbracket.cpp regcomp.cpp regexec.cpp)
set(norv_match_platform confirm.cpp glob.cpp)
set(norv_start_pure argv.cpp getopt_parse.cpp)
set(norv_start_platform getopt.cpp startup.cpp)

# norv_layer_sources(VAR LAYER KIND...): the full paths of a layer's units
# of the given kinds (pure, platform).
function(norv_layer_sources var layer)
  set(out)
  foreach(kind ${ARGN})
    foreach(unit ${norv_${layer}_${kind}})
      list(APPEND out ${norv_runtime_dir}/${layer}/${unit})
    endforeach()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()
