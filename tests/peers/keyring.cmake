# The Secret Service for password tests: gnome-keyring in private D-Bus sessions (keyring.sh).
# Tests read $SOLVANE_PEERS/keyring/{unlocked,locked}/env for the bus address to use.
add_test(NAME keyring_start
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/keyring.sh start ${SOLVANE_PEERS_DIR})
add_test(NAME keyring_stop
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/keyring.sh stop ${SOLVANE_PEERS_DIR})
set_tests_properties(keyring_start PROPERTIES FIXTURES_SETUP keyring TIMEOUT 60)
set_tests_properties(keyring_stop PROPERTIES FIXTURES_CLEANUP keyring TIMEOUT 30)
