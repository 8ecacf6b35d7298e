# The test SMTP submission server (aiosmtpd): STARTTLS, implicit TLS and LOGIN-only ports with
# the test CA's certificate, state under ${SOLVANE_PEERS_DIR}/smtp. Fixture 'smtp'.
add_test(NAME peer_smtp_setup
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/python-peer.sh start smtp.py
                 ${SOLVANE_PEERS_DIR}/smtp ${SOLVANE_PEERS_DIR}/ca ports.json)
set_tests_properties(peer_smtp_setup PROPERTIES FIXTURES_SETUP smtp FIXTURES_REQUIRED ca TIMEOUT 60)
add_test(NAME peer_smtp_cleanup
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/python-peer.sh stop ${SOLVANE_PEERS_DIR}/smtp)
set_tests_properties(peer_smtp_cleanup PROPERTIES FIXTURES_CLEANUP smtp TIMEOUT 30)
