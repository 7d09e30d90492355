# The print spooler's text options, as lp is handed them: each `name` or `name=value`, one lp
# argument each after -o. lp splits an option's text at blanks and reads quotes, backslashes and
# braces in it, and takes a word that starts with - as an option of its own: none of them may
# be in one. The name is letters, digits and - _ . after a letter or digit. The word `fit`, which
# takes no value, stands for the pitch and margins the program fits to each sheet.
# Sets `out` to the options, a CMake list, in the order given; the setting separates them by
# blanks.
function(split_spooler_options setting out)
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
    if(option MATCHES "^fit=")
      message(FATAL_ERROR "PARCHMENTWARDENRY_SPOOLER_OPTIONS holds \"${option}\", but fit takes no value: "
                          "it stands for the pitch and margins fitted to each sheet")
    endif()
  endforeach()
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

# The options as the initializer of a C++ list of strings: "cpi=12", "lpi=7". No option holds a
# quote or a backslash.
function(spooler_options_initializer options out)
  list(TRANSFORM options PREPEND "\"")
  list(TRANSFORM options APPEND "\"")
  list(JOIN options ", " initializer)
  set(${out} "${initializer}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DOPTIONS=... -P spooler_options.cmake), it checks OPTIONS alone and
# writes each option on a line of its own.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  split_spooler_options("${OPTIONS}" options)
  foreach(option IN LISTS options)
    message("${option}")
  endforeach()
endif()
