# docs/reference.md is what `vortelle help --reference` writes now: an option,
# a range or a default changed in the command line or the plug-in fails this
# until the file is written again.
execute_process(COMMAND ${VORTELLE} --plugin ${PLUGIN} help --reference
                OUTPUT_VARIABLE made RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vortelle help --reference failed (${status})")
endif()
file(READ ${REFERENCE} committed)
if(NOT made STREQUAL committed)
  file(WRITE ${REFERENCE_MADE} "${made}")
  message(FATAL_ERROR "docs/reference.md differs from what vortelle's command line gives (diff it with "
                      "${REFERENCE_MADE}); write it again: build/default/vortelle help --reference > docs/reference.md")
endif()
