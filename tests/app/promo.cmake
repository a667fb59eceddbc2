# The promotion tool runs inside the test program's video cases (with clips the tests make), so the tests
# need it built and know where it is.
add_dependencies(quillmoor_tests quillmoor-promo)
target_compile_definitions(quillmoor_tests PRIVATE QM_PROMO_TOOL="$<TARGET_FILE:quillmoor-promo>")
