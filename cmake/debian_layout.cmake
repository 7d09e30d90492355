# Run by CPack on the installed files before it packs them, as Debian's packaging tools would:
# strips the program of its symbols and the compiler's notes, compresses the manual page, adds the copyright file,
# the changelog, compressed, and lintian's overrides.
file(GLOB_RECURSE staged_program "${CPACK_TEMPORARY_DIRECTORY}/*/${CPACK_PARCHMENTWARDENRY_BIN_DIR}/parchmentwardenry")
file(GLOB_RECURSE staged_manuals "${CPACK_TEMPORARY_DIRECTORY}/*/${CPACK_PARCHMENTWARDENRY_MAN_DIR}/man6/*.6")
file(GLOB_RECURSE staged_readme "${CPACK_TEMPORARY_DIRECTORY}/*/${CPACK_PARCHMENTWARDENRY_DOC_DIR}/README.md")
if(NOT staged_program OR NOT staged_manuals OR NOT staged_readme)
  message(FATAL_ERROR "The staged files have no program, manual page or README under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
get_filename_component(doc_dir "${staged_readme}" DIRECTORY)
get_filename_component(docs_dir "${doc_dir}" DIRECTORY)
get_filename_component(share_dir "${docs_dir}" DIRECTORY)

execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${staged_program}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strip ${staged_program} failed")
endif()

function(compress file)
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed")
  endif()
endfunction()

foreach(manual ${staged_manuals})
  compress("${manual}")
endforeach()
file(COPY "${CPACK_PARCHMENTWARDENRY_PACKAGING_DIR}/copyright" DESTINATION "${doc_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_PARCHMENTWARDENRY_PACKAGING_DIR}/changelog" DESTINATION "${doc_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress("${doc_dir}/changelog")
# The misspellings are the sheets' and screens' own.
file(COPY "${CPACK_PARCHMENTWARDENRY_PACKAGING_DIR}/lintian-overrides/parchmentwardenry"
     DESTINATION "${share_dir}/lintian/overrides"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
