# Build settings: where sheets are printed and the maker's contact lines.
set(PARCHMENTWARDENRY_PRINTER "printout.txt" CACHE STRING
    "Printer destination: spooler (the print spooler's default queue), spooler:QUEUE, or the path of a character device, a FIFO or a file (relative paths start at the working directory)")
set(default_printer_timeout 20)
set(PARCHMENTWARDENRY_PRINTER_TIMEOUT "${default_printer_timeout}" CACHE STRING
    "Seconds without progress after which the printer reports a time-out; for the spooler, how long lp may take")
set(PARCHMENTWARDENRY_SPOOLER_OPTIONS "fit" CACHE STRING
    "Text options handed to the print spooler's lp with each sheet, separated by blanks, each name or name=value; fit for the pitch and margins fitted to each sheet (empty for none)")
# The contact lines: each setting's name, its default and what it is. The unit and fuzz tests give
# the program the defaults, which cmake/default_contact.h.in writes out for them.
set(contact_settings
  NAME "Quill Ashgrove" "The maker's name"
  STREET "17 Lantern Row" "The street line of the maker's address"
  CITY "Millbrook, Vale Province" "The city line of the maker's address"
  POSTAL_CODE "00000-0000" "The postal code line of the maker's address"
  DATA_PHONE "555-0199" "The phone number of the maker's data line")
set(contact_lines)
while(contact_settings)
  list(POP_FRONT contact_settings line default_text help)
  list(APPEND contact_lines ${line})
  set(default_contact_${line} "${default_text}")
  set(PARCHMENTWARDENRY_CONTACT_${line} "${default_text}" CACHE STRING "${help}")
endwhile()
configure_file(${CMAKE_CURRENT_LIST_DIR}/default_contact.h.in ${PROJECT_BINARY_DIR}/include/tests/default_contact.h @ONLY)

include(${CMAKE_CURRENT_LIST_DIR}/printer_timeout.cmake)
check_printer_timeout("${PARCHMENTWARDENRY_PRINTER_TIMEOUT}")
include(${CMAKE_CURRENT_LIST_DIR}/printer_setting.cmake)
parse_printer_setting("${PARCHMENTWARDENRY_PRINTER}")
include(${CMAKE_CURRENT_LIST_DIR}/spooler_options.cmake)
split_spooler_options("${PARCHMENTWARDENRY_SPOOLER_OPTIONS}" SPOOLER_OPTIONS)
spooler_options_initializer("${SPOOLER_OPTIONS}" SPOOLER_OPTIONS_INITIALIZER)

# Each contact line takes one screen row of 80 columns and the row must not wrap: at most 79
# characters, printable ASCII only.
set(contact_line_most 79)
# The data-line text the recovery screen shows, made of the phone number and the name as
# shell/contact_details.cpp makes it: with the texts it writes before each.
set(data_line_source ${CMAKE_CURRENT_LIST_DIR}/../shell/contact_details.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data_line_source})
foreach(piece Phone Name)
  file(STRINGS ${data_line_source} line REGEX "^constexpr std::string_view before${piece} = \"[^\"]*\";$")
  if(NOT line MATCHES "= \"([^\"]*)\"")
    message(FATAL_ERROR "${data_line_source} no longer writes before${piece} on a line of its own")
  endif()
  set(data_line_before_${piece} "${CMAKE_MATCH_1}")
endforeach()
function(data_line_text phone name out)
  set(${out} "${data_line_before_Phone}${phone}${data_line_before_Name}${name}" PARENT_SCOPE)
endfunction()
function(check_contact_line what text)
  string(LENGTH "${text}" length)
  if(length GREATER contact_line_most)
    message(FATAL_ERROR "${what} is ${length} characters long; at most ${contact_line_most} fit on a row: \"${text}\"")
  endif()
  if(text MATCHES "[^ -~]|\\)setting\"")
    message(FATAL_ERROR "${what} may hold only printable ASCII characters: \"${text}\"")
  endif()
endfunction()
foreach(line ${contact_lines})
  check_contact_line(PARCHMENTWARDENRY_CONTACT_${line} "${PARCHMENTWARDENRY_CONTACT_${line}}")
endforeach()
data_line_text("${PARCHMENTWARDENRY_CONTACT_DATA_PHONE}" "${PARCHMENTWARDENRY_CONTACT_NAME}" data_line)
check_contact_line("The data-line text made of PARCHMENTWARDENRY_CONTACT_DATA_PHONE and PARCHMENTWARDENRY_CONTACT_NAME"
                   "${data_line}")
