# The print spooler's text options, as lp is handed them: each `name` or `name=value`, one lp
# argument each after -o. lp splits an option's text at blanks and reads quotes, backslashes and
# braces in it, and takes a word that starts with - as an option of its own: none of them may
# be in one. The name is letters, digits and - _ . after a letter or digit.
function(check_spooler_options setting)
  # A semicolon would split the setting as CMake lists are split.
  if(setting MATCHES ";")
    message(FATAL_ERROR "PARCHMENTWARDENRY_SPOOLER_OPTIONS holds a semicolon, which no spooler option may "
                        "hold: \"${setting}\"")
  endif()
  string(REGEX MATCHALL "[^ ]+" options "${setting}")
  foreach(option IN LISTS options)
    string(FIND "${option}" "\\" backslash)
    if(NOT option MATCHES "^[A-Za-z0-9][-A-Za-z0-9_.]*(=[!-~]+)?$" OR option MATCHES "[\"'{}]"
       OR backslash GREATER -1)
      message(FATAL_ERROR "PARCHMENTWARDENRY_SPOOLER_OPTIONS holds \"${option}\", which is no spooler "
                          "option: name or name=value, the name of letters, digits and - _ . "
                          "(not first), the value of printable characters other than a blank, quotes, "
                          "a backslash and braces")
    endif()
  endforeach()
endfunction()

# Run as a script (cmake -DOPTIONS=... -P spooler_options.cmake), it checks OPTIONS alone.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  check_spooler_options("${OPTIONS}")
endif()
