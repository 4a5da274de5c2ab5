# The editing checks on the real program under Xvfb: each script starts it
# in a fresh home, works it with xdotool and reads the screen. A check is
# registered by its name in this list (editing_<name>.sh).
if(TARGET Lumora)
    foreach(check text_echo new_barcode autosize_typing)
        add_test(NAME x11_editing_${check}
                 COMMAND ${CMAKE_CURRENT_LIST_DIR}/editing_${check}.sh $<TARGET_FILE:Lumora>
                         ${CMAKE_BINARY_DIR}/tests/tmp/x11_editing_${check})
        set_tests_properties(x11_editing_${check} PROPERTIES LABELS x11 TIMEOUT 300
                             RESOURCE_LOCK x11_editing)
    endforeach()
    # The effect-sample check takes the sources too (its sample files) and
    # reads dates in Japan's time.
    add_test(NAME x11_editing_effect_samples
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/editing_effect_samples.sh $<TARGET_FILE:Lumora>
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/tests/x11/editing_effect_samples)
    set_tests_properties(x11_editing_effect_samples PROPERTIES LABELS x11 TIMEOUT 600
                         RESOURCE_LOCK x11_editing ENVIRONMENT "TZ=JST-9")
endif()
