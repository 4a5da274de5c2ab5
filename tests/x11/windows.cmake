# The X checks of the last windows: each script runs the real program under
# an Xvfb of its own and leaves its screenshots in the build folder.
find_program(LUMORA_XVFB Xvfb)
find_program(LUMORA_XDOTOOL xdotool)
if(LUMORA_XVFB AND LUMORA_XDOTOOL AND TARGET Lumora)
    foreach(check help linkwarn about effect_pages)
        add_test(NAME x11_windows_${check}
                 COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows_${check}.sh $<TARGET_FILE:Lumora>
                         ${CMAKE_BINARY_DIR}/tests/x11/windows_${check} ${CMAKE_SOURCE_DIR})
        set_tests_properties(x11_windows_${check} PROPERTIES LABELS x11 TIMEOUT 180
                             RUN_SERIAL TRUE)
    endforeach()
endif()
