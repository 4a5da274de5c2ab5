# Shared build helpers.

# lumora_library(NAME [QT] DEPS ...): a static library from every .cpp in the
# calling folder and its theme subfolders (a subfolder with a CMakeLists.txt of
# its own is another library), with the repository root on the include path.
function(lumora_folder_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE own_lists ${dir}/*/CMakeLists.txt)
    foreach(list ${own_lists})
        get_filename_component(sub ${list} DIRECTORY)
        list(FILTER found EXCLUDE REGEX "^${sub}/")
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(lumora_library name)
    cmake_parse_arguments(L "QT" "" "DEPS;SOURCES" ${ARGN})
    if(L_SOURCES)
        set(srcs ${L_SOURCES})
    else()
        lumora_folder_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    if(NOT srcs)
        # A folder whose first sources are still being written.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${L_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    if(L_QT)
        target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui)
        target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/qt_pch.h)
    endif()
endfunction()

# lumora_test_code(TARGET): the compile settings of test code, which every
# test program shares with the one precompiled header of the test headers.
# The sanitizer build compiles test code without optimization: the code under
# test keeps the build's flags, and the sanitizers check unoptimized code as
# closely (they lose nothing the optimizer would have removed), while the
# optimizer's passes over the large test bodies cost most of their compile.
# -fPIC throughout: a header precompiled with other -fpic/-fpie settings than
# its user's is not used (Qt asks for -fPIC where it is linked).
function(lumora_test_code target)
    target_compile_options(${target} PRIVATE -fPIC $<$<BOOL:${LUMORA_SANITIZE}>:-O0>)
    target_precompile_headers(${target} REUSE_FROM lumora_test_pch)
endfunction()

# The one precompiled header of the test programs, from a unit of its own.
function(lumora_test_pch)
    set(host ${CMAKE_BINARY_DIR}/lumora_test_pch.cpp)
    file(CONFIGURE OUTPUT ${host} CONTENT "// The precompiled test headers' own unit.\n")
    add_library(lumora_test_pch OBJECT ${host})
    target_link_libraries(lumora_test_pch PRIVATE GTest::gtest Qt6::Core Qt6::Gui Qt6::Widgets)
    target_compile_options(lumora_test_pch PRIVATE -fPIC $<$<BOOL:${LUMORA_SANITIZE}>:-O0>)
    target_precompile_headers(lumora_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/test_pch.h)
endfunction()

# lumora_test(NAME LABEL label [QT] DEPS ...): one GoogleTest executable from
# every .cpp in the calling folder, registered with CTest under the folder's
# label. Every test program links Qt's widgets (QT is still taken).
function(lumora_test name)
    cmake_parse_arguments(T "QT" "LABEL" "DEPS;SOURCES" ${ARGN})
    if(T_SOURCES)
        set(srcs ${T_SOURCES})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    # Qt for every test program, QT or not: the precompiled test headers hold
    # Qt's, and they are used only where its modules' macros are the same.
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                          Qt6::Core Qt6::Gui Qt6::Widgets)
    lumora_test_code(${name})
    if(LUMORA_UNITY)
        # A batch includes its files, and GCC takes a fixture in a file's
        # anonymous namespace for one in a header.
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        foreach(src ${srcs})
            if(src IN_LIST LUMORA_UNITY_ALONE)
                set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
    if(NOT LUMORA_SANITIZE)
        # At -O2 GCC 12 takes the string copies that it inlines into the test
        # fixtures (the application's program path, a paper's name) for
        # overruns of the string, under each of its bounds checks; the
        # libraries keep the checks.
        target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                               -Wno-stringop-overread -Wno-restrict)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_compile_definitions(${name} PRIVATE
        LUMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        LUMORA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
        LUMORA_APPDIR="${LUMORA_APPDIR}"
        LUMORA_TEST_TMPDIR="${CMAKE_BINARY_DIR}/tests/tmp/${name}")
    set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
    # A runtime folder of its own: the instance mutex and the sibling socket
    # live there, and a program or test running beside would hold them.
    file(MAKE_DIRECTORY ${home} ${home}/run ${CMAKE_BINARY_DIR}/tests/tmp/${name})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/tmp/${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABEL}"
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=JST-9;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_RUNTIME_DIR=${home}/run;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LANG=C.UTF-8")
endfunction()
