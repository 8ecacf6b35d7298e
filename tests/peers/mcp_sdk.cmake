# The assistant side of the server mode: the official MCP TypeScript SDK client, installed from
# the npm registry (tests/mcp/package.json with its lock file) into a folder of the build tree.
# Fixture "mcp_sdk"; nothing keeps running, so there is nothing to stop afterwards.
set(SOLVANE_SDK_DIR ${PROJECT_BINARY_DIR}/mcp-sdk CACHE INTERNAL "where the SDK client is installed")
find_program(SOLVANE_NODE node)
find_program(SOLVANE_NPM npm)
if(SOLVANE_NODE AND SOLVANE_NPM)
  add_test(NAME mcp_sdk_install
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mcp_sdk.sh ${PROJECT_SOURCE_DIR}/tests/mcp ${SOLVANE_SDK_DIR})
  set_tests_properties(mcp_sdk_install PROPERTIES FIXTURES_SETUP mcp_sdk TIMEOUT 600)
else()
  message(WARNING "node or npm not found: the SDK-driven server-mode tests are not registered")
endif()
