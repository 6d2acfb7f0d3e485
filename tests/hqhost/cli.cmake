# Tests of the command-line host: its OBJ reading and writing, the GoZ inspector, and every
# command run in-process on the bundled examples and on bad input; natively also the program
# itself as a process, the examples against their generator, and in the Windows build hqhost.exe
# under Wine with the Windows quillet.hq.
set(dir ${CMAKE_CURRENT_LIST_DIR})
set(examples ${CMAKE_SOURCE_DIR}/examples)

hq_add_test(hqhost_obj_test
            SOURCES ${dir}/obj_reader_test.cpp ${dir}/obj_writer_test.cpp ${dir}/obj_scene_test.cpp
                    ${dir}/obj_polygon_split_test.cpp
            LIBS hq_host_obj hq_io_testing)
hq_add_test(hqhost_inspect_test SOURCES ${dir}/goz_inspector_test.cpp
            LIBS hq_host_cli hq_io_testing)
hq_add_test(hqhost_cli_test
            SOURCES ${dir}/cli_test.cpp ${dir}/cli_running.cpp ${dir}/progress_display_test.cpp
                    ${dir}/scene_tree_test.cpp ${dir}/save_notes_test.cpp
            LIBS hq_host_cli hq_io_testing)
target_sources(hqhost_cli_test PRIVATE ${dir}/preview_command_test.cpp)
target_link_libraries(hqhost_cli_test PRIVATE hq_stb)
foreach(test hqhost_obj_test hqhost_inspect_test hqhost_cli_test)
  target_compile_definitions(
    ${test} PRIVATE HQ_EXAMPLES_DIR="${examples}" HQ_QUILLET_MODULE="$<TARGET_FILE:quillet>"
                    HQ_FOREIGN_GOZ="${CMAKE_SOURCE_DIR}/tests/quillet/data/loader/wedge_from_another_exporter.GoZ")
  add_dependencies(${test} quillet)
endforeach()

# A build for one label alone (the ThreadSanitizer build) runs none of the tests below.
if(HQ_ONLY_LABEL)
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  # One Wine session test: hqhost.exe runs info, load and save with the Windows quillet.hq.
  add_test(NAME hqhost_windows_program
           COMMAND bash ${dir}/windows_program_check.sh $<TARGET_FILE:hqhost>
                   $<TARGET_FILE:quillet> ${examples})
  # hqhost.exe ended in the middle of a write (a termination request, its console closed) leaves
  # the folder as it was.
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_test(NAME hqhost_windows_interrupted_write
           COMMAND ${Python3_EXECUTABLE} ${dir}/windows_interrupt_check.py $<TARGET_FILE:hqhost>
                   $<TARGET_FILE:quillet>)
else()
  # hqhost as a process: stopped by a signal in the middle of a write, with a standard output
  # that cannot be written, and in a folder of its own given an option without its value.
  hq_add_test(hqhost_process_test
              SOURCES ${dir}/interrupt_test.cpp ${dir}/standard_output_test.cpp
                      ${dir}/option_value_test.cpp ${dir}/cli_running.cpp
              LIBS hq_host_cli hq_io_testing)
  target_compile_definitions(
    hqhost_process_test PRIVATE HQ_EXAMPLES_DIR="${examples}"
                                HQ_QUILLET_MODULE="$<TARGET_FILE:quillet>"
                                HQ_FOREIGN_GOZ="" HQ_HQHOST_PROGRAM="$<TARGET_FILE:hqhost>")
  add_dependencies(hqhost_process_test quillet hqhost)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_test(NAME hqhost_examples_match_their_generator
           COMMAND ${Python3_EXECUTABLE} ${examples}/generate.py --check)
  # The generators' encoder says what it is when asked.
  add_test(NAME goz_encoder_help COMMAND ${Python3_EXECUTABLE}
                                         ${CMAKE_SOURCE_DIR}/scripts/goz_encoder.py --help)
  set_tests_properties(goz_encoder_help PROPERTIES
                       PASS_REGULAR_EXPRESSION "Writes GoZ files block by block.*import goz_encoder")
  # The program as a process: exit statuses, and standard output that holds only the JSON when
  # the scene file goes there (the module's own output line is kept out of it).
  add_test(NAME hqhost_program_help COMMAND hqhost --help)
  set_tests_properties(hqhost_program_help PROPERTIES PASS_REGULAR_EXPRESSION "Subcommands:")
  add_test(NAME hqhost_program_usage_error COMMAND hqhost no-such-command)
  set_tests_properties(hqhost_program_usage_error PROPERTIES WILL_FAIL TRUE)
  # From the examples' folder, where the cube's image names lead to its images.
  add_test(NAME hqhost_program_json_to_standard_output
           COMMAND hqhost load ${examples}/cube.GoZ --json -
           WORKING_DIRECTORY ${examples})
  set_tests_properties(hqhost_program_json_to_standard_output PROPERTIES
                       PASS_REGULAR_EXPRESSION "^{\n  \"items\": \\["
                       FAIL_REGULAR_EXPRESSION "CGoZLoader::Recognize")
  add_test(NAME hqhost_program_missing_file COMMAND hqhost load ${examples}/missing.GoZ)
  set_tests_properties(hqhost_program_missing_file PROPERTIES WILL_FAIL TRUE)
  # A module named without a folder is the file of that name in the current folder.
  add_test(NAME hqhost_program_module_in_the_current_folder
           COMMAND hqhost info --module quillet.hq
           WORKING_DIRECTORY $<TARGET_FILE_DIR:hqhost>)
  set_tests_properties(hqhost_program_module_in_the_current_folder PROPERTIES
                       PASS_REGULAR_EXPRESSION "io_GoZ")
  add_test(NAME hqhost_program_inspect_example COMMAND hqhost inspect ${examples}/cube.GoZ)
  set_tests_properties(hqhost_program_inspect_example PROPERTIES
                       PASS_REGULAR_EXPRESSION "no problems found")
endif()
