# Build settings: where sheets are printed and the maker's contact lines.
set(PARCHMENTWARDENRY_PRINTER "printout.txt" CACHE STRING
    "Printer destination: spooler (the print spooler's default queue), spooler:QUEUE, or the path of a character device, a FIFO or a file (relative paths start at the working directory)")
set(PARCHMENTWARDENRY_PRINTER_TIMEOUT "20" CACHE STRING
    "Seconds without progress after which the printer reports a time-out; for the spooler, how long lp may take")
set(PARCHMENTWARDENRY_SPOOLER_OPTIONS "cpi=12 lpi=7" CACHE STRING
    "Text options handed to the print spooler's lp with each sheet, separated by blanks, each name or name=value (empty for none)")
set(PARCHMENTWARDENRY_CONTACT_NAME "Quill Ashgrove" CACHE STRING "The maker's name")
set(PARCHMENTWARDENRY_CONTACT_STREET "17 Lantern Row" CACHE STRING "The street line of the maker's address")
set(PARCHMENTWARDENRY_CONTACT_CITY "Millbrook, Vale Province" CACHE STRING "The city line of the maker's address")
set(PARCHMENTWARDENRY_CONTACT_POSTAL_CODE "00000-0000" CACHE STRING "The postal code line of the maker's address")
set(PARCHMENTWARDENRY_CONTACT_DATA_PHONE "555-0199" CACHE STRING "The phone number of the maker's data line")

if(NOT PARCHMENTWARDENRY_PRINTER_TIMEOUT MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "PARCHMENTWARDENRY_PRINTER_TIMEOUT must be a whole number of seconds, at least 1 "
                      "(it is \"${PARCHMENTWARDENRY_PRINTER_TIMEOUT}\")")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/printer_setting.cmake)
parse_printer_setting("${PARCHMENTWARDENRY_PRINTER}")
include(${CMAKE_CURRENT_LIST_DIR}/spooler_options.cmake)
split_spooler_options("${PARCHMENTWARDENRY_SPOOLER_OPTIONS}" SPOOLER_OPTIONS)
spooler_options_initializer("${SPOOLER_OPTIONS}" SPOOLER_OPTIONS_INITIALIZER)

# Each contact line takes one screen row of 80 columns and the row must not wrap: at most 79
# characters, printable ASCII only. The data-line text is "(DATA) <phone>. and Leave a message to <name>".
function(check_contact_line what text)
  string(LENGTH "${text}" length)
  if(length GREATER 79)
    message(FATAL_ERROR "${what} is ${length} characters long; at most 79 fit on a row: \"${text}\"")
  endif()
  if(text MATCHES "[^ -~]|\\)setting\"")
    message(FATAL_ERROR "${what} may hold only printable ASCII characters: \"${text}\"")
  endif()
endfunction()
check_contact_line(PARCHMENTWARDENRY_CONTACT_NAME "${PARCHMENTWARDENRY_CONTACT_NAME}")
check_contact_line(PARCHMENTWARDENRY_CONTACT_STREET "${PARCHMENTWARDENRY_CONTACT_STREET}")
check_contact_line(PARCHMENTWARDENRY_CONTACT_CITY "${PARCHMENTWARDENRY_CONTACT_CITY}")
check_contact_line(PARCHMENTWARDENRY_CONTACT_POSTAL_CODE "${PARCHMENTWARDENRY_CONTACT_POSTAL_CODE}")
check_contact_line(PARCHMENTWARDENRY_CONTACT_DATA_PHONE "${PARCHMENTWARDENRY_CONTACT_DATA_PHONE}")
check_contact_line("The data-line text made of PARCHMENTWARDENRY_CONTACT_DATA_PHONE and PARCHMENTWARDENRY_CONTACT_NAME"
                   "(DATA) ${PARCHMENTWARDENRY_CONTACT_DATA_PHONE}. and Leave a message to ${PARCHMENTWARDENRY_CONTACT_NAME}")
