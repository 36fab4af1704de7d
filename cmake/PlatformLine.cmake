# The platform line in the sources, for the headers that every include path reaches (FAudio, FFmpeg,
# gloox, ENet, Opus and GL live in /usr/include; SDL2 as <SDL2/...>):
#   SDL2, FAudio and FFmpeg headers only in DeVera/target/win/mox/;
#   gloox, ENet and Opus headers only there and in online/;
#   GL headers only in the renderer, DeVera/target/win/graphics/.
# Usage: cmake -DQZ_ROOT=<source tree> -P PlatformLine.cmake (fails naming each offending include).
if(NOT QZ_ROOT)
  message(FATAL_ERROR "PlatformLine.cmake needs -DQZ_ROOT=<source tree>")
endif()

set(_rules platform online gl)
set(_platform_headers "SDL2?/|SDL[A-Za-z0-9_]*\\.h|FAudio|FACT|F3DAudio|FAPO|libavformat/|libavcodec/|libswscale/|libavutil/")
set(_platform_places "^DeVera/target/win/mox/")
set(_online_headers "gloox/|enet/|opus/")
set(_online_places "^(DeVera/target/win/mox|online)/")
set(_gl_headers "GL/|GLES")
set(_gl_places "^DeVera/target/win/graphics/")

set(_sources)
foreach(folder DeVera game sqrat squirrel online tools demo)
  file(GLOB_RECURSE _found ${QZ_ROOT}/${folder}/*.cpp ${QZ_ROOT}/${folder}/*.c ${QZ_ROOT}/${folder}/*.h)
  list(APPEND _sources ${_found})
endforeach()

set(_offences)
foreach(source ${_sources})
  file(RELATIVE_PATH _relative ${QZ_ROOT} ${source})
  file(STRINGS ${source} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*).*$" "\\1" _header "${line}")
    foreach(rule ${_rules})
      if(_header MATCHES "^(${_${rule}_headers})" AND NOT _relative MATCHES "${_${rule}_places}")
        list(APPEND _offences "${_relative}: <${_header}>")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_offences)
  list(JOIN _offences "\n  " _text)
  message(FATAL_ERROR "Platform headers outside their folders (see cmake/PlatformLine.cmake):\n  ${_text}")
endif()
