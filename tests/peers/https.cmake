# The test HTTPS server (https.py) for one-click unsubscribe: answers by path, records each
# request exactly, state under ${SOLVANE_PEERS_DIR}/https. Fixture 'https'.
add_test(NAME peer_https_setup
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/https.sh start ${SOLVANE_PEERS_DIR}/https ${SOLVANE_PEERS_DIR}/ca)
set_tests_properties(peer_https_setup PROPERTIES FIXTURES_SETUP https FIXTURES_REQUIRED ca TIMEOUT 60)
add_test(NAME peer_https_cleanup
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/https.sh stop ${SOLVANE_PEERS_DIR}/https)
set_tests_properties(peer_https_cleanup PROPERTIES FIXTURES_CLEANUP https TIMEOUT 30)
