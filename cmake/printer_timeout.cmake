# The printer's time-out, PARCHMENTWARDENRY_PRINTER_TIMEOUT: a whole number of seconds from 1 to a
# day, written as it is into the program's code, where a larger one would overflow.
set(longest_printer_timeout 86400)
function(check_printer_timeout setting)
  if(NOT setting MATCHES "^[1-9][0-9]*$" OR setting GREATER longest_printer_timeout)
    message(FATAL_ERROR "PARCHMENTWARDENRY_PRINTER_TIMEOUT must be a whole number of seconds from 1 to "
                        "${longest_printer_timeout} (a day): \"${setting}\"")
  endif()
endfunction()

# Run as a script (cmake -DTIMEOUT=... -P printer_timeout.cmake), it checks TIMEOUT alone.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  check_printer_timeout("${TIMEOUT}")
endif()
