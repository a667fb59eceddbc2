# quillmoor-promo fetch against the developer's local promotion server (scripts/promo-server.py) on 127.0.0.1.
find_program(QM_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME promo.fetch-local-server
         COMMAND ${QM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/app/promo_fetch_check.py $<TARGET_FILE:quillmoor-promo>
                 ${CMAKE_SOURCE_DIR}/scripts/promo-server.py ${QM_DATA_DIR})
set_tests_properties(promo.fetch-local-server PROPERTIES TIMEOUT 120 ENVIRONMENT "NO_PROXY=*;no_proxy=*")
