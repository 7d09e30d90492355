# Run by CPack on the installed files before it packs them, as Debian's packaging tools would:
# compresses the manual page, adds the copyright file and the changelog, compressed.
file(GLOB_RECURSE staged_manuals "${CPACK_TEMPORARY_DIRECTORY}/*/${CPACK_PARCHMENTWARDENRY_MAN_DIR}/man6/*.6")
file(GLOB_RECURSE staged_readme "${CPACK_TEMPORARY_DIRECTORY}/*/${CPACK_PARCHMENTWARDENRY_DOC_DIR}/README.md")
if(NOT staged_manuals OR NOT staged_readme)
  message(FATAL_ERROR "The staged files have no manual page or README under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
get_filename_component(doc_dir "${staged_readme}" DIRECTORY)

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
