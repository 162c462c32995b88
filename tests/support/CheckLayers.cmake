# cmake -DSOURCE_DIR=... -DHEADLESS="file;file" -P CheckLayers.cmake
#
# The layers the build cannot see: a headless program or suite must not need
# Qt Widgets (the linker drops libraries a binary does not use, so a NEEDED
# entry means widget code is in it), the platform includes nothing of the
# layers above it, and the channels include nothing of the session nor of the
# recording but the reading string's type (they hand over a reading and
# interpret nothing).
set(problems "")
foreach(binary ${HEADLESS})
  execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    list(APPEND problems "cannot read ${binary}")
  elseif(dynamic MATCHES "libQt6Widgets")
    list(APPEND problems "${binary} needs Qt Widgets")
  endif()
endforeach()

file(GLOB_RECURSE platform_files ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h)
foreach(file ${platform_files})
  if(file MATCHES "/platform/widgets/")
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^#include [\"<](schema|session|peripherals|conveyor|recording|labels|errors|production|dialogs|library|tools)/")
  foreach(line ${includes})
    list(APPEND problems "${file}: ${line}")
  endforeach()
endforeach()

file(GLOB conveyor_files ${SOURCE_DIR}/conveyor/*.cpp ${SOURCE_DIR}/conveyor/*.h)
foreach(file ${conveyor_files})
  file(STRINGS ${file} includes REGEX "^#include [\"<](session|recording|production|labels|dialogs|library|tools)/")
  foreach(line ${includes})
    if(NOT line MATCHES "^#include \"recording/StringLeitura\.h\"$")
      list(APPEND problems "${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "layers crossed:\n${text}")
endif()
