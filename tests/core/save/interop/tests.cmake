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

  # The same classes built into libraries of other names and versions, as other builds of the game carry
  # them: a short name, and one long enough for two-byte length prefixes. Our reader must read their files.
  string(REPEAT "Quillmoor" 16 QM_LONG_LIBRARY)
  set(QM_FOREIGN_BUILDS "Quillmoor.Desktop|3.0.1.0" "Assembly-CSharp|1.4.0.0" "${QM_LONG_LIBRARY}|0.9.2.1")
  set(QM_FOREIGN_EXES)
  foreach(build IN LISTS QM_FOREIGN_BUILDS)
    string(REPLACE "|" ";" parts "${build}")
    list(GET parts 0 library)
    list(GET parts 1 version)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/interop-${version})
    file(MAKE_DIRECTORY ${dir})
    file(WRITE ${dir}/Version.cs "[assembly: System.Reflection.AssemblyVersion(\"${version}\")]\n")
    add_custom_command(
      OUTPUT ${dir}/${library}.exe
      COMMAND ${QM_MCS} -nologo -out:${dir}/${library}.exe ${CMAKE_CURRENT_LIST_DIR}/Quillmoor.cs ${dir}/Version.cs
      DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Quillmoor.cs
      COMMENT "Building the save-file reference program as ${library} ${version}")
    list(APPEND QM_FOREIGN_EXES ${dir}/${library}.exe)
    list(LENGTH QM_FOREIGN_EXES n)
    add_test(NAME save_interop_other_library_${n}
             COMMAND quillmoor_interop_check --other-library ${QM_MONO} ${dir}/${library}.exe ${dir}
                     $<TARGET_FILE:quillmoor-save>)
  endforeach()
  add_custom_target(quillmoor_interop_other_libraries ALL DEPENDS ${QM_FOREIGN_EXES})
  add_dependencies(quillmoor_interop_check quillmoor_interop_other_libraries)
else()
  message(WARNING "mcs or mono not found: the save interoperability test will fail (run scripts/install-deps.sh)")
  add_test(NAME save_interop_with_binary_formatter COMMAND ${CMAKE_COMMAND} -E false)
endif()
