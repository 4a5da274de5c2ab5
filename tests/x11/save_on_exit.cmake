# Leaving the program with unsaved work, on a real X server (Xvfb,
# xdotool, ImageMagick's import). The pictures of the question stay in the
# build tree for whoever wants to look at them.
find_program(LUMORA_XVFB Xvfb)
find_program(LUMORA_XDOTOOL xdotool)
if(TARGET Lumora AND LUMORA_XVFB AND LUMORA_XDOTOOL)
    add_test(NAME x11_save_on_exit
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/save_on_exit.sh $<TARGET_FILE:Lumora>
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/tests/x11/save_on_exit)
    set_tests_properties(x11_save_on_exit PROPERTIES LABELS x11 TIMEOUT 300)
endif()
if(TARGET Lumora AND LUMORA_XVFB)
    add_test(NAME x11_shell_print
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/shell_print.sh $<TARGET_FILE:Lumora>
                     ${CMAKE_SOURCE_DIR})
    set_tests_properties(x11_shell_print PROPERTIES LABELS x11 TIMEOUT 600)
endif()
