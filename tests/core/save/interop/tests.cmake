# Save-file interoperability with the .NET binary formatter, through Mono: a small C# program of ours
# (built by mcs as Quillmoor.exe, so that its classes live in the library the game's save files name) is
# the reference writer and reader.
find_program(QM_MCS mcs)
find_program(QM_MONO mono)

add_executable(quillmoor_interop_check ${CMAKE_CURRENT_LIST_DIR}/interop_check.cpp)
target_link_libraries(quillmoor_interop_check PRIVATE quillmoor_all)

if(QM_MCS AND QM_MONO)
  set(QM_INTEROP_DIR ${CMAKE_CURRENT_BINARY_DIR}/interop)
  add_custom_command(
    OUTPUT ${QM_INTEROP_DIR}/Quillmoor.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_INTEROP_DIR}
    COMMAND ${QM_MCS} -nologo -out:${QM_INTEROP_DIR}/Quillmoor.exe ${CMAKE_CURRENT_LIST_DIR}/Quillmoor.cs
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Quillmoor.cs
    COMMENT "Building the save-file reference program with mcs")
  add_custom_target(quillmoor_interop_reference ALL DEPENDS ${QM_INTEROP_DIR}/Quillmoor.exe)
  add_dependencies(quillmoor_interop_check quillmoor_interop_reference quillmoor-save)
  add_test(NAME save_interop_with_binary_formatter
           COMMAND quillmoor_interop_check ${QM_MONO} ${QM_INTEROP_DIR}/Quillmoor.exe ${QM_INTEROP_DIR}
                   $<TARGET_FILE:quillmoor-save>)
else()
  message(WARNING "mcs or mono not found: the save interoperability test will fail (run scripts/install-deps.sh)")
  add_test(NAME save_interop_with_binary_formatter COMMAND ${CMAKE_COMMAND} -E false)
endif()
