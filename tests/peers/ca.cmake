# The throwaway test CA and its server certificates (good, expired, not yet valid, wrong host,
# foreign CA) under ${SOLVANE_PEERS_DIR}/ca. Files only: nothing to stop.
add_test(NAME peer_ca_setup COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/ca.sh ${SOLVANE_PEERS_DIR}/ca)
set_tests_properties(peer_ca_setup PROPERTIES FIXTURES_SETUP ca TIMEOUT 120)
