# Every guide step with every kind of selection, in three groups of rows so
# that the X tests' two slots share the table.
foreach(group "texts;none text effect circle" "shapes;line rect barcode qr"
              "others;picture mixed locked")
    list(GET group 0 name)
    list(GET group 1 rows)
    separate_arguments(rows)
    add_test(NAME x11_step_selection_${name}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/step_selection.sh ${CMAKE_BINARY_DIR} ${rows})
    set_tests_properties(x11_step_selection_${name} PROPERTIES
        LABELS x11
        TIMEOUT 900
        SKIP_RETURN_CODE 77
        ENVIRONMENT "TZ=JST-9")
endforeach()
