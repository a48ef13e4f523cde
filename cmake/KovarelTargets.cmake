# Small helpers so each folder declares its tests, benchmarks and fuzzers in one line.
include_guard(GLOBAL)

# kovarel_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT seconds])
# Label "threaded" marks tests that the TSan build runs; "gui" marks tests needing a display stack.
# TIMEOUT bounds each case, for a case whose fault would be a hang.
function(kovarel_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set(T_TIMEOUT_PROPERTY)
    if(T_TIMEOUT)
        set(T_TIMEOUT_PROPERTY TIMEOUT ${T_TIMEOUT})
    endif()
    gtest_discover_tests(${T_NAME}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ${T_TIMEOUT_PROPERTY} LABELS "${T_LABELS}"
        DISCOVERY_TIMEOUT 60)
endfunction()

# kovarel_bench(NAME name SOURCES ... LIBS ...)
function(kovarel_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# kovarel_fuzzer(NAME fuzz_xxx SOURCES ... LIBS ...): seeds live in fuzz/corpus/xxx.
function(kovarel_fuzzer)
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${F_NAME} ${F_SOURCES})
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
