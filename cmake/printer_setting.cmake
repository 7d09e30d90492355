# Where sheets go: what a PARCHMENTWARDENRY_PRINTER setting means, said once, here. The build
# reads its own setting with it for the manual page and the package (settings.cmake), and each
# program for itself, since the tests build programs that print elsewhere. "spooler" is the
# print spooler's default queue, "spooler:QUEUE" the queue named; any other setting is a path (a
# file called spooler is "./spooler"). Sets PRINTER_SPOOLER (true or false) and, for the spooler,
# PRINTER_QUEUE ("" for the default queue) in the caller's scope.
function(parse_printer_setting setting)
  if(setting STREQUAL "" OR setting MATCHES "[^ -~]|\\)setting\"")
    message(FATAL_ERROR "PARCHMENTWARDENRY_PRINTER must be a non-empty path of printable ASCII characters")
  endif()
  set(to_spooler false)
  set(queue "")
  if(setting MATCHES "^spooler(:(.*))?$")
    set(to_spooler true)
    set(queue "${CMAKE_MATCH_2}")
    set(names_queue "${CMAKE_MATCH_1}")
    # A queue is named as the spooler names it: printable characters, none of them a blank, / or #.
    if(NOT names_queue STREQUAL "" AND (queue STREQUAL "" OR queue MATCHES "[^!-~]|[/#]"))
      message(FATAL_ERROR "PARCHMENTWARDENRY_PRINTER names the spooler queue \"${queue}\", which is no "
                          "queue name: one or more printable characters, none of them a blank, / or #")
    endif()
  endif()
  set(PRINTER_SPOOLER ${to_spooler} PARENT_SCOPE)
  set(PRINTER_QUEUE "${queue}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DSETTING=... -P printer_setting.cmake), it says what SETTING is:
# "spooler [QUEUE]" or "path".
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  parse_printer_setting("${SETTING}")
  if(PRINTER_SPOOLER)
    message("spooler [${PRINTER_QUEUE}]")
  else()
    message("path")
  endif()
endif()
