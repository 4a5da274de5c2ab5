# The main frame's checks on a real X server: the program itself under
# Xvfb at a small and a large screen, driven by xdotool and photographed with
# ImageMagick. They need the tools scripts/setup installs.
find_program(LUMORA_XVFB Xvfb)
find_program(LUMORA_XDOTOOL xdotool)
find_program(LUMORA_IMPORT import)
if(TARGET Lumora AND LUMORA_XVFB AND LUMORA_XDOTOOL AND LUMORA_IMPORT)
    foreach(size 800x600 1024x768 1600x1200)
        string(REPLACE "x" ";" dims ${size})
        list(GET dims 0 width)
        list(GET dims 1 height)
        add_test(NAME x11_frame_panes_${size}
                 COMMAND ${CMAKE_CURRENT_LIST_DIR}/frame_panes.sh $<TARGET_FILE:Lumora>
                         ${CMAKE_SOURCE_DIR} ${width} ${height}
                         ${CMAKE_BINARY_DIR}/tests/x11/frame_panes_${size})
        set_tests_properties(x11_frame_panes_${size} PROPERTIES LABELS x11 TIMEOUT 600)
    endforeach()
endif()
