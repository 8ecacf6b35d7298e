# The test Dovecot (two IMAPS instances on free ports, one hiding MOVE and UIDPLUS); see
# dovecot.sh for the users and peer.env. Tests name the fixture "dovecot".
add_test(NAME peer_dovecot_start COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dovecot.sh start)
set_tests_properties(peer_dovecot_start PROPERTIES FIXTURES_SETUP dovecot FIXTURES_REQUIRED ca
  TIMEOUT 120 ENVIRONMENT "SOLVANE_PEERS=${SOLVANE_PEERS_DIR}")
add_test(NAME peer_dovecot_stop COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dovecot.sh stop)
set_tests_properties(peer_dovecot_stop PROPERTIES FIXTURES_CLEANUP dovecot
  TIMEOUT 60 ENVIRONMENT "SOLVANE_PEERS=${SOLVANE_PEERS_DIR}")
