# The loopback HTTPS tests run a small Python server (standard library only) that makes its throwaway CA with
# the openssl command line.
find_program(QM_PYTHON3 NAMES python3 REQUIRED)
find_program(QM_OPENSSL NAMES openssl REQUIRED)
target_compile_definitions(quillmoor_tests PRIVATE QM_PYTHON3="${QM_PYTHON3}")
target_compile_definitions(quillmoor_tests PRIVATE QM_DATA_DIR_FOR_TESTS="${QM_DATA_DIR}")
